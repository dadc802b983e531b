/*
 * Owns at most one memory appender and keeps it attached to the default logger while it exists;
 * each call checks for it first, so calls before Init or after Done do nothing or give empty text.
 */
#include "base/log/ProcessWideMemoryLog.h"

#include "base/log/Log.h"

void TProcessWideMemoryLog::Init(TLogLevel level, std::int32_t maxLength) {
  if (FAppender) return;
  FAppender = std::make_unique<TMemoryLogAppender>();
  FAppender->SetLevel(level);
  FAppender->SetMaxLength(maxLength);
  TLog::GetDefaultLogger().AddAppender(*FAppender);
}

void TProcessWideMemoryLog::Done() {
  if (!FAppender) return;
  TLog::GetDefaultLogger().RemoveAppender(*FAppender);
  FAppender.reset();
}

std::string TProcessWideMemoryLog::GetText() const { return FAppender ? FAppender->GetText() : std::string(); }

void TProcessWideMemoryLog::Clear() {
  if (FAppender) FAppender->Clear();
}
