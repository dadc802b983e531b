/*
 * Checks the three names of a batch job and writes a POSIX sh script that changes to the program's
 * folder and runs it with the session and log files as quoted absolute paths. Validate stops at
 * the first failing check and leaves its message in ErrorText; CreateBatchFile writes the text
 * from BatchFileText. DeriveFileNames proposes the log and script names for a session name, and
 * RunningProgramPath finds the program the script calls when ProgramPath is empty.
 */
#include "convert/session/BatchOptions.h"

#include "base/text/SameFile.h"
#include "convert/options/ConvertTypeOptions.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

/// The text in single quotes, each "'" in it written as '\'' so that sh passes it unchanged.
std::string ShellQuote(const std::string& text) {
  // sh single quotes cannot hold a quote, so each one closes the quote, adds an escaped quote and
  // reopens it: it's becomes 'it'\''s'.
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

// The script changes directory before running, so relative names must be made absolute here or
// they would resolve against the program's folder.
std::string Absolute(const std::string& name) { return fs::absolute(name).lexically_normal().string(); }

} // namespace

bool TBatchOptions::Validate() {
  // Checks run from cheapest to costliest: empty names first, then whether the session file
  // exists, then its contents, then whether any two of the three names reach one file.
  if (SessionFile.empty())
    ErrorText = "Please enter sessoin file name.";
  else if (LogFile.empty())
    ErrorText = "Please enter log file name.";
  else if (BatchFile.empty())
    ErrorText = std::string("Please enter ") + "batch" + " file name.";
  else if (!rtl::FileExists(SessionFile))
    ErrorText = "session file: " + SessionFile + " not exists.";
  else if (TConvertTypeOptions::DetectSection(SessionFile).empty())
    ErrorText = "invalid session file: " + SessionFile;
  else if (IsSameFile(SessionFile, LogFile) || IsSameFile(SessionFile, BatchFile) || IsSameFile(LogFile, BatchFile))
    ErrorText = "Session file, log file and batch file must be different files.";
  else
    return true;
  return false;
}

std::string TBatchOptions::BatchFileText() const {
  // An empty ProgramPath falls back to RunningProgramPath, which can raise rtl::EIOError before
  // anything is written.
  const fs::path program(ProgramPath.empty() ? RunningProgramPath() : ProgramPath);
  // For program /opt/x/prog and session file s.uld in /w, the script reads cd '/opt/x' || exit 1,
  // then './prog' 'session=/w/s.uld' 'logfile=/w/s.log'; the exit stops the run when the folder
  // cannot be entered.
  return "#!/bin/sh\n" + std::string("cd ") + ShellQuote(program.parent_path().string()) + " || exit 1\n" +
         ShellQuote("./" + program.filename().string()) + " " + ShellQuote(Key + "=" + Absolute(SessionFile)) + " " +
         ShellQuote("logfile=" + Absolute(LogFile)) + "\n";
}

void TBatchOptions::CreateBatchFile() {
  rtl::WriteFileAtomically(BatchFile, BatchFileText(), 0700);
  // Whatever mode the write left, replace sets exactly owner read, write and execute, with no
  // group or other bits.
  fs::permissions(BatchFile, fs::perms(0700), fs::perm_options::replace);
}

void DeriveFileNames(const std::string& sessionFile, std::string& logFile, std::string& batchFile) {
  const std::string ext = rtl::ExtractFileExt(sessionFile);
  // For /w/s.uld the extension is .uld and the stem /w/s, giving /w/s.log and /w/s.sh; an empty
  // extension leaves the whole name as the stem.
  const std::string stem = sessionFile.substr(0, sessionFile.size() - ext.size());
  logFile = stem + ".log";
  batchFile = stem + ".sh";
}

std::string RunningProgramPath() {
  // A non-empty handed-over path wins; an unset or empty variable falls back to the running
  // program's own file.
  if (const char* handedOver = std::getenv(kCommandLineProgramVariable); handedOver && *handedOver) return handedOver;
  std::error_code error;
  std::string path = rtl::RunningProgramFile(error);
  // A lookup error raises rtl::EIOError carrying the system message, so no empty path reaches a
  // script.
  if (error) throw rtl::EIOError("Cannot tell the running program's path: " + error.message());
  return path;
}
