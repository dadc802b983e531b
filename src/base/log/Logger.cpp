/*
 * Hands formatted lines to a logger's appenders, or diverts them into a hold. TLogHold swaps its
 * own vector into the logger and restores the previous one when destroyed, so holds nest and must
 * end in reverse order of creation.
 */
#include "base/log/Logger.h"

#include <algorithm>

void TLogger::AddAppender(TLogAppender& appender) { FAppenders.push_back(&appender); }

void TLogger::RemoveAppender(const TLogAppender& appender) { std::erase(FAppenders, &appender); }

void TLogger::Log(TLogLevel level, std::string_view text) {
  if (FHeld) {
    FHeld->emplace_back(level, std::string(text));
    return;
  }
  for (TLogAppender* appender : FAppenders)
    if (appender->GetLevel() <= level) appender->Append(FormatLine(level, text));
}

void TLogger::Debug(std::string_view text) { Log(TLogLevel::Debug, text); }

void TLogger::Info(std::string_view text) { Log(TLogLevel::Info, text); }

void TLogger::Error(std::string_view text) { Log(TLogLevel::Error, text); }

std::string TLogger::FormatLine(TLogLevel level, std::string_view text) {
  std::string_view prefix = "[debug]\t";
  switch (level) {
  case TLogLevel::Info:
    prefix = "[info]\t";
    break;
  case TLogLevel::Warn:
    prefix = "[warn]\t";
    break;
  case TLogLevel::Error:
    prefix = "[error]\t";
    break;
  case TLogLevel::Fatal:
    prefix = "[fatal]\t";
    break;
  default:
    break;
  }
  std::string line(prefix);
  line += text;
  return line;
}

TLogHold::TLogHold(TLogger& logger) : FLogger(logger), FOuter(std::exchange(logger.FHeld, &FLines)) {}

TLogHold::~TLogHold() { FLogger.FHeld = FOuter; }

void TLogHold::Write(TLogger& logger, const std::vector<THeldLogLine>& lines) {
  // Goes through Log, so lines written while another hold is active are held again by that hold.
  for (const auto& [level, text] : lines) logger.Log(level, text);
}
