#pragma once

#include "base/log/LogAppender.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// A line logged while its logger's lines were held: its level and text.
using THeldLogLine = std::pair<TLogLevel, std::string>;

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
  friend class TLogHold;
  std::vector<TLogAppender*> FAppenders;
  /// Where lines go instead of the appenders while a hold lives.
  std::vector<THeldLogLine>* FHeld = nullptr;
};

/// While it lives, the lines logged to one logger are kept instead of written: work done ahead
/// of its turn has them written in its turn (Write), or never when it is given up.
class TLogHold {
public:
  explicit TLogHold(TLogger& logger);
  ~TLogHold();
  TLogHold(const TLogHold&) = delete;
  TLogHold& operator=(const TLogHold&) = delete;

  /// The lines held so far, taken.
  std::vector<THeldLogLine> Take() { return std::exchange(FLines, {}); }
  /// Writes held lines to logger, in their order.
  static void Write(TLogger& logger, const std::vector<THeldLogLine>& lines);

private:
  TLogger& FLogger;
  std::vector<THeldLogLine>* FOuter;
  std::vector<THeldLogLine> FLines;
};
