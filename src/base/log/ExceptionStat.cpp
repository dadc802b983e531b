/*
 * Keeps the error log in a function-local process-wide memory log of error level capped at 1024
 * bytes, plus one stored report handler. ReportIfErrors checks for logged text, calls the handler
 * when one is set, then clears the log.
 */
#include "base/log/ExceptionStat.h"

#include "base/log/ProcessWideMemoryLog.h"

#include <utility>

namespace {

constexpr std::int32_t kErrorLogMaxLength = 1024;

TProcessWideMemoryLog& ErrorLog() {
  static TProcessWideMemoryLog log;
  return log;
}

TExceptionStat::TReportHandler& ReportHandler() {
  static TExceptionStat::TReportHandler handler;
  return handler;
}

} // namespace

void TExceptionStat::Init() { ErrorLog().Init(TLogLevel::Error, kErrorLogMaxLength); }

void TExceptionStat::Done() { ErrorLog().Done(); }

bool TExceptionStat::HasErrors() { return !ErrorLog().GetText().empty(); }

std::string TExceptionStat::GetText() { return ErrorLog().GetText(); }

void TExceptionStat::Clear() { ErrorLog().Clear(); }

void TExceptionStat::ReportIfErrors(const std::string& title) {
  if (!HasErrors()) return;
  if (ReportHandler()) ReportHandler()(title);
  // Clears even when no handler is set, so those errors are dropped unreported and the next report
  // starts empty.
  Clear();
}

void TExceptionStat::SetReportHandler(TReportHandler handler) { ReportHandler() = std::move(handler); }
