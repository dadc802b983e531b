#pragma once

#include <string>

/// Severity of a log line. Appenders compare the numeric values, so the order matters.
enum class TLogLevel : int { Debug = 0, Info = 1, Warn = 2, Error = 3, Fatal = 4 };

/// A sink of fully formatted logger lines that accepts lines of its level and above.
/// Whoever creates an appender owns it and must take it off every logger before freeing it.
class TLogAppender {
public:
  TLogAppender() = default;
  virtual ~TLogAppender() = default;
  TLogAppender(const TLogAppender&) = delete;
  TLogAppender& operator=(const TLogAppender&) = delete;

  virtual void Append(const std::string& line) = 0;

  TLogLevel GetLevel() const noexcept { return FLevel; }
  TLogAppender& SetLevel(TLogLevel level) noexcept;
  TLogAppender& SetLevelDebug() noexcept;
  TLogAppender& SetLevelInfo() noexcept;
  TLogAppender& SetLevelError() noexcept;

private:
  TLogLevel FLevel = TLogLevel::Debug;
};
