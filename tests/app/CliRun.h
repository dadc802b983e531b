#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace clitest {

/// How the program is started: as a scheduler would, without a display and with stdin closed.
struct CliOptions {
  /// XDG_CONFIG_HOME of the run (the per-user settings folder lies below it); required.
  std::string configHome;
  /// Further environment values; an empty value removes the variable.
  std::map<std::string, std::string> env;
  /// The program to start instead of the built one (a shell running a batch file).
  std::string program;
  /// The folder the program starts in; the caller's when empty.
  std::string workingDir;
  /// RLIMIT_FSIZE in bytes when not 0; SIGXFSZ is ignored, so a write past it fails with EFBIG.
  long fileSizeLimit = 0;
  /// Signals the program starts with ignored, as nohup or a shell's background job leaves them.
  std::vector<int> ignoredSignals;
};

struct CliResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  /// The program's peak resident memory in KiB.
  long maxRssKb = 0;
};

/// The built program, started with args as its own argv (no shell in between).
class CliProcess {
public:
  CliProcess(const std::vector<std::string>& args, const CliOptions& options);
  ~CliProcess();
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  pid_t Pid() const { return pid_; }
  /// Waits for the end of the program.
  CliResult Wait();

private:
  pid_t pid_ = -1;
  std::string outFile_;
  std::string errFile_;
  bool waited_ = false;
};

/// Starts the program and waits for its end.
CliResult RunCli(const std::vector<std::string>& args, const CliOptions& options);
/// The whole content of a file; empty when it does not exist.
std::string FileText(const std::string& path);
/// The lines of a log file without their time stamps ("[yyyy-mm-dd hh.nn.ss.zzz] ").
std::vector<std::string> LogLines(const std::string& path);

} // namespace clitest
