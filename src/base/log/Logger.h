#pragma once

#include "base/log/LogAppender.h"

#include <string>
#include <string_view>
#include <vector>

/// One named log: hands each line to its appenders in the order they were added. It does not
/// own them; an appender's owner detaches it before freeing it.
class TLogger {
public:
  TLogger() = default;
  TLogger(const TLogger&) = delete;
  TLogger& operator=(const TLogger&) = delete;

  /// No duplicate check: an appender added twice receives every line twice.
  void AddAppender(TLogAppender& appender);
  /// Takes every occurrence of appender off this logger; unknown appenders are ignored.
  void RemoveAppender(const TLogAppender& appender);

  void Log(TLogLevel level, std::string_view text);
  void Debug(std::string_view text);
  void Info(std::string_view text);
  void Error(std::string_view text);

  /// The level's bracketed prefix and a TAB, then text; an unknown level gets the debug prefix.
  static std::string FormatLine(TLogLevel level, std::string_view text);

private:
  std::vector<TLogAppender*> FAppenders;
};
