/*
 * Each level setter stores the level and returns the appender itself, so setting a level can be
 * chained with further calls.
 */
#include "base/log/LogAppender.h"

TLogAppender& TLogAppender::SetLevel(TLogLevel level) noexcept {
  FLevel = level;
  return *this;
}

TLogAppender& TLogAppender::SetLevelDebug() noexcept { return SetLevel(TLogLevel::Debug); }

TLogAppender& TLogAppender::SetLevelInfo() noexcept { return SetLevel(TLogLevel::Info); }

TLogAppender& TLogAppender::SetLevelError() noexcept { return SetLevel(TLogLevel::Error); }
