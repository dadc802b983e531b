/*
 * Keeps the debug log in one function-local process-wide memory log and forwards each static call
 * to it; Init attaches it at debug level, capped at 524288 bytes.
 */
#include "base/log/DebugHelper.h"

#include "base/log/ProcessWideMemoryLog.h"

namespace {

constexpr std::int32_t kDebugLogMaxLength = 524288;

TProcessWideMemoryLog& DebugLog() {
  static TProcessWideMemoryLog log;
  return log;
}

} // namespace

void TDebugHelper::Init() { DebugLog().Init(TLogLevel::Debug, kDebugLogMaxLength); }

void TDebugHelper::Done() { DebugLog().Done(); }

std::string TDebugHelper::GetText() { return DebugLog().GetText(); }

void TDebugHelper::Clear() { DebugLog().Clear(); }
