#pragma once

#include <string>
#include <vector>

/// The three names of a batch file that runs a session unattended: the session file, the run's
/// log file and the batch file itself, which is a POSIX sh script calling this program with
/// "session=" and "logfile=".
class TBatchOptions {
public:
  virtual ~TBatchOptions() = default;

  /// False with ErrorText set when a name is missing, the session file is missing or holds no
  /// task, or two names lead to one file.
  virtual bool Validate();
  /// Writes the batch file (mode 0700), replacing any file of that name. Raises rtl::EIOError.
  virtual void CreateBatchFile();

  /// The sides ("Source DB", "Target DB") whose logon the script cannot make for want of a saved
  /// password; none here.
  virtual std::vector<std::string> SidesWithoutSavedPassword() const { return {}; }
  /// Has those sides' passwords saved with the session by CreateBatchFile.
  virtual void SavePasswords() {}

  /// The text of the batch file.
  std::string BatchFileText() const;

  /// The command-line parameter that carries the session file.
  std::string Key = "session";
  std::string SessionFile;
  std::string LogFile;
  std::string BatchFile;
  std::string ErrorText;
  /// The program the batch file runs; the running program unless set.
  std::string ProgramPath;
};

/// The names proposed for a session file: the log file and the batch file are the session
/// file's name with its final suffix replaced by ".log" and ".sh", or with these appended when
/// it has none.
void DeriveFileNames(const std::string& sessionFile, std::string& logFile, std::string& batchFile);

/// Where the command-line program that handed the process over to the windowed program said it
/// lies (its full path), for the windows' batch files to run that one.
constexpr const char* kCommandLineProgramVariable = "LITHOMERE_PROGRAM";

/// The full path of the program that runs sessions from the command line: the running program,
/// or the command-line program that handed over to it (kCommandLineProgramVariable).
std::string RunningProgramPath();
