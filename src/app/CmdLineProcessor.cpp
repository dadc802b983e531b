/*
 * Runs one unattended command-line job and keeps its exit code. Execute starts watching stop
 * signals, then ParseParams copies the process arguments into FParams and blanks password values
 * in the process's command line. It then checks the log file against the subclass's
 * LogFileConflict, opens it and attaches a file appender to the "cmdline" logger, and only then
 * does Process run. Error writes to stderr and the logger and sets the code to 1, and
 * NoteFailedItems only lifts a success code to 2.
 */
#include "app/CmdLineProcessor.h"

#include "app/ProcessArgs.h"
#include "app/StopSignals.h"
#include "base/log/FileLogAppender.h"
#include "base/log/Log.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

constexpr std::string_view kLoggerName = "cmdline";
/// Parameters whose values are blanked in the process's command line once read.
constexpr std::array<std::string_view, 3> kPasswordParams = {"mysql_password", "sqlite_password", "password"};

bool IsPasswordParam(std::string_view param) {
  // For "password=x" the name is "password"; a parameter without '=' makes find return npos, so
  // the whole text is the name and a bare "password" matches too.
  const std::string_view name = param.substr(0, param.find('='));
  for (const std::string_view password : kPasswordParams)
    if (rtl::SameText(name, password)) return true;
  return false;
}

} // namespace

TCmdLineProcessor::TCmdLineProcessor() = default;

TCmdLineProcessor::~TCmdLineProcessor() {
  // The logger holds a reference to the appender, so it is removed before the unique_ptr frees it.
  if (FLogAppender) Logger().RemoveAppender(*FLogAppender);
}

bool TCmdLineProcessor::Execute() {
  WatchStopSignals();
  bool result = false;
  try {
    // Process runs only when ParseParams returned true; an exception from either becomes an error
    // line and result stays false.
    result = ParseParams() && Process();
  } catch (const std::exception& e) {
    Error(e.what());
  }
  // A signal received at any point of the run overrides a true result, and its error line sets the
  // exit code to 1.
  if (const int signal = StopSignal(); signal != 0) {
    Error(StopSignalText(signal) + ".");
    return false;
  }
  return result;
}

bool TCmdLineProcessor::ParseParams() {
  if (ParamCount() == 0) {
    Error("No parameters.");
    return false;
  }
  // Argument i lands at FParams index i-1, the mapping BlankPasswords relies on.
  for (int i = 1; i <= ParamCount(); ++i) FParams.Add(ParamStr(i));
  // Runs after the copy, so the values are already in FParams when they are blanked.
  BlankPasswords();
  FLogFileName = Param("logfile");
  // Checked before the file is opened for appending, so the append never touches a file the run
  // reads.
  if (const std::string conflict = LogFileConflict(); !conflict.empty()) {
    Error("Can not use log file " + FLogFileName + ": it is the " + conflict + ".");
    return false;
  }
  if (!OpenLogFile()) return false;
  FLogAppender = std::make_unique<TFileLogAppender>(FLogFileName);
  FLogAppender->SetLevelInfo();
  Logger().AddAppender(*FLogAppender);
  return true;
}

void TCmdLineProcessor::BlankPasswords() const {
  for (int i = 1; i <= ParamCount(); ++i)
    if (IsPasswordParam(FParams[i - 1])) BlankParamValue(i);
}

bool TCmdLineProcessor::OpenLogFile() {
  if (FLogFileName.empty()) return true;
  // Opened for appending before anything runs, so a log that cannot be written stops the run
  // before it changes a database.
  std::FILE* file = std::fopen(FLogFileName.c_str(), "ab");
  // A failing fclose counts as well, so a file that opens but cannot be flushed also stops the
  // run.
  if (file == nullptr || std::fclose(file) != 0) {
    Error("Can not write log file " + FLogFileName + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

std::string TCmdLineProcessor::Param(std::string_view name) const { return rtl::Trim(FParams.Values(name)); }

TSessionObjectFactory& TCmdLineProcessor::SessionObjectFactory() const {
  if (FSessionObjectFactory == nullptr) throw rtl::EUsageError("TCmdLineProcessor", "no session object factory.");
  return *FSessionObjectFactory;
}

TLogger& TCmdLineProcessor::Logger() const { return TLog::GetLogger(kLoggerName); }

void TCmdLineProcessor::Info(const std::string& text) { Logger().Info(text); }

void TCmdLineProcessor::Error(const std::string& text) {
  // The exit code is set before any output, so it is 1 even if both writes fail.
  FExitCode = kExitFailed;
  std::cerr << text << std::endl;
  try {
    Logger().Error(text);
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
  }
}

void TCmdLineProcessor::NoteFailedItems(int count) {
  // A code of 1 is kept; a count of zero or less changes nothing.
  if (count > 0 && FExitCode == kExitSuccess) FExitCode = kExitItemsFailed;
}
