/*
 * Starts the built program as a child process with fork and execve, without a shell, and collects
 * its exit code, stdout, stderr and peak memory. The environment is copied from the test process,
 * the display variables are removed, and the run's settings home and overrides are applied. Stdout
 * and stderr go to temporary files, which Wait reads after reaping the child and the destructor
 * deletes. FileText and LogLines read those files and the program's log files afterwards.
 */
#include "CliRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Declares the process environment array. ChildEnvironment reads it to start from the test's own
// variables.
extern char** environ;

namespace clitest {

namespace {

/// Variables that would give the program a display or choose a Qt platform.
const char* const kDisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

// Collects the environment in a std::map, so a later value for a name replaces an earlier one and
// the child gets the variables sorted by name. An entry without '=' is skipped.
std::vector<std::string> ChildEnvironment(const CliOptions& options) {
  std::map<std::string, std::string> values;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    if (equals != std::string::npos) values[text.substr(0, equals)] = text.substr(equals + 1);
  }
  // Display variables are always removed. A test that wants a display must set one again through
  // options.env, which is applied after this.
  for (const char* name : kDisplayVariables) values.erase(name);
  values["XDG_CONFIG_HOME"] = options.configHome;
  // An override with an empty value erases the variable. Because the map is filled first, this can
  // also remove XDG_CONFIG_HOME or inherited variables.
  for (const auto& [name, value] : options.env) {
    if (value.empty())
      values.erase(name);
    else
      values[name] = value;
  }
  std::vector<std::string> result;
  for (const auto& [name, value] : values) result.push_back(name + "=" + value);
  return result;
}

// The pointers point into the strings of texts, so texts must stay alive and unchanged until
// execve. The trailing nullptr ends the list as execve requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

} // namespace

CliProcess::CliProcess(const std::vector<std::string>& args, const CliOptions& options) {
  // Without configHome the run would use the real settings folder of the user running the tests,
  // so it is refused before anything is created.
  if (options.configHome.empty()) throw std::logic_error("CliOptions.configHome is required");
  // Output goes to files rather than pipes, so the child never blocks on a full pipe while the
  // parent only waits. mkstemp replaces the XXXXXX in the array in place.
  char pattern[] = "/tmp/lithomere-cli-XXXXXX";
  const int outFd = mkstemp(pattern);
  outFile_ = pattern;
  char errPattern[] = "/tmp/lithomere-cli-XXXXXX";
  const int errFd = mkstemp(errPattern);
  errFile_ = errPattern;
  // argv[0] is the program path itself. LITHOMERE_EXE comes from the build definitions.
  std::vector<std::string> argv{options.program.empty() ? std::string(LITHOMERE_EXE) : options.program};
  argv.insert(argv.end(), args.begin(), args.end());
  // Both arrays are built before fork, so the child only calls close, dup2, chdir, signal,
  // setrlimit and execve.
  std::vector<std::string> env = ChildEnvironment(options);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envPointers = Pointers(env);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    close(STDIN_FILENO);
    dup2(outFd, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    // If chdir fails, the child exits with 126. The parent then sees exit code 126 with no program
    // output.
    if (!options.workingDir.empty() && chdir(options.workingDir.c_str()) != 0) _exit(126);
    for (const int ignored : options.ignoredSignals) signal(ignored, SIG_IGN);
    if (options.fileSizeLimit > 0) {
      // With SIGXFSZ ignored, a write past the limit fails with an error the program can report,
      // instead of killing it.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execve(argvPointers[0], argvPointers.data(), envPointers.data());
    // execve returns only on failure, and the child then ends with 127. _exit skips the test
    // process's exit handlers and buffers that the child inherited.
    _exit(127);
  }
  // The parent closes its copies of the descriptors. Wait reopens the files by name.
  close(outFd);
  close(errFd);
}

CliProcess::~CliProcess() {
  // Reaps the child before its output files are deleted, so no zombie process is left behind.
  if (!waited_) Wait();
  unlink(outFile_.c_str());
  unlink(errFile_.c_str());
}

CliResult CliProcess::Wait() {
  CliResult result;
  int status = 0;
  rusage usage{};
  if (wait4(pid_, &status, 0, &usage) == pid_) {
    // A run killed by a signal reports 128 plus the signal number. If wait4 fails, exitCode stays
    // -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.maxRssKb = usage.ru_maxrss;
  }
  waited_ = true;
  result.out = FileText(outFile_);
  result.err = FileText(errFile_);
  return result;
}

CliResult RunCli(const std::vector<std::string>& args, const CliOptions& options) {
  CliProcess process(args, options);
  return process.Wait();
}

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> LogLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream text(FileText(path));
  for (std::string line; std::getline(text, line);) {
    const auto stamp = line.find("] ");
    lines.push_back(!line.empty() && line.front() == '[' && stamp != std::string::npos ? line.substr(stamp + 2) : line);
  }
  return lines;
}

} // namespace clitest
