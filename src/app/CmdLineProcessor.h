#pragma once

#include "platform/rtl/StringList.h"

#include <memory>
#include <string>
#include <string_view>

class TSessionObjectFactory;
class TFileLogAppender;
class TLogger;

/// The generic part of an unattended run: the name=value parameters, the log file that the
/// "cmdline" logger writes into, the error guard and the run's exit code. Every error line also
/// goes to stderr, so a run without a log file still says why it failed.
class TCmdLineProcessor {
public:
  /// Exit codes of a run.
  static constexpr int kExitSuccess = 0;
  static constexpr int kExitFailed = 1;
  static constexpr int kExitItemsFailed = 2;

  TCmdLineProcessor();
  virtual ~TCmdLineProcessor();
  TCmdLineProcessor(const TCmdLineProcessor&) = delete;
  TCmdLineProcessor& operator=(const TCmdLineProcessor&) = delete;

  /// Not owned; it makes the sessions, executors and outputers of the run.
  void SetSessionObjectFactory(TSessionObjectFactory* factory) { FSessionObjectFactory = factory; }
  /// Parses the parameters, then Process; false when there are none, when Process returns
  /// false, or when an exception escaped (its message is then an error line). SIGINT, SIGTERM
  /// and SIGHUP stop the run meanwhile (see WatchStopSignals); a stopped run ends with the error
  /// line "Stopped by signal " and the signal's name.
  bool Execute();
  /// 0 when everything ran and succeeded, 2 when only items failed, 1 otherwise.
  int GetExitCode() const noexcept { return FExitCode; }

protected:
  virtual bool Process() { return false; }
  /// A description of the file the log file must not be ("session file x"), or empty.
  virtual std::string LogFileConflict() const { return {}; }

  /// The trimmed value of the first parameter of that name (names match ignoring case).
  std::string Param(std::string_view name) const;
  const rtl::StringList& Params() const noexcept { return FParams; }
  const std::string& GetLogFileName() const noexcept { return FLogFileName; }
  TSessionObjectFactory& SessionObjectFactory() const;
  TLogger& Logger() const;

  /// An info line on "cmdline"; a log that cannot be written raises.
  void Info(const std::string& text);
  /// An error line on "cmdline" and stderr; the run's exit code becomes 1.
  void Error(const std::string& text);
  /// Items ended "Failed" or "Partly": the exit code becomes 2 unless the run already failed.
  void NoteFailedItems(int count);

private:
  bool ParseParams();
  void BlankPasswords() const;
  bool OpenLogFile();

  rtl::StringList FParams;
  std::string FLogFileName;
  TSessionObjectFactory* FSessionObjectFactory = nullptr;
  std::unique_ptr<TFileLogAppender> FLogAppender;
  int FExitCode = kExitSuccess;
};
