/*
 * Runs a private sshd for tests from a folder of its own, limited to loopback and password logins
 * of one user. Start and Stop work through the pid file the daemon writes and by polling its port,
 * since the daemon detaches and cannot be waited for as a child. DropSessions kills the daemon's
 * descendant processes and leaves the listener running. RegenerateKey restarts it with a fresh
 * host key.
 */
#include "support/SshdProcess.h"

#include "support/LocalSockets.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

constexpr const char* kSshd = "/usr/sbin/sshd";
constexpr auto kWaitStep = std::chrono::milliseconds(50);
// Each wait polls 400 times at 50 ms, so it gives up after 20 seconds.
constexpr int kWaitSteps = 400;

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("command failed: " + command);
}

template <typename Condition>
void WaitFor(Condition condition, const std::string& what) {
  for (int step = 0; step < kWaitSteps; ++step) {
    if (condition()) return;
    std::this_thread::sleep_for(kWaitStep);
  }
  throw std::runtime_error("timed out waiting for " + what);
}

/// The parent of a process, from the field after the command name in /proc/<pid>/stat.
pid_t ParentOf(const std::filesystem::path& procEntry) {
  std::ifstream stat(procEntry / "stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name may itself hold ')' or spaces, so the last ')' ends it: "45 (a) b) S 12 ..."
  // leaves " S 12", so state S and parent 12.
  const auto nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) return 0;
  char state = 0;
  pid_t parent = 0;
  std::istringstream(text.substr(nameEnd + 1)) >> state >> parent;
  return parent;
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Only numeric entries under /proc are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (ParentOf(entry.path()) == parent) children.push_back(static_cast<pid_t>(std::stoi(name)));
  }
  return children;
}

void KillDescendants(pid_t parent) {
  for (const pid_t child : ChildrenOf(parent)) {
    // Grandchildren go first, while they are still found under their parent; killing a parent
    // first would reparent its children out of reach.
    KillDescendants(child);
    kill(child, SIGKILL);
  }
}

} // namespace

SshdProcess::SshdProcess(std::filesystem::path folder, std::string user)
    : folder_(std::move(folder)), user_(std::move(user)), port_(localsockets::FreePortRun(1)) {
  std::filesystem::create_directories("/run/sshd");
  GenerateKey();
  // StrictModes is off so the permissions of the test folder are not checked.
  std::ofstream(folder_ / "sshd_config") << "Port " << port_ << "\n"
                                         << "ListenAddress 127.0.0.1\n"
                                         << "HostKey " << (folder_ / "host_key").string() << "\n"
                                         << "PidFile " << (folder_ / "sshd.pid").string() << "\n"
                                         << "PasswordAuthentication yes\n"
                                         << "KbdInteractiveAuthentication no\n"
                                         << "PubkeyAuthentication no\n"
                                         << "UsePAM no\n"
                                         << "PermitRootLogin no\n"
                                         << "AllowUsers " << user_ << "\n"
                                         << "AllowTcpForwarding yes\n"
                                         << "StrictModes no\n";
  Start();
}

SshdProcess::~SshdProcess() {
  try {
    Stop();
  } catch (const std::exception&) {
    // The folder is removed with the test's temporary folder; a stray server ends with the machine.
  }
}

std::string SshdProcess::PublicKeyFile() const { return (folder_ / "host_key.pub").string(); }

void SshdProcess::RegenerateKey() {
  // The daemon is stopped first so the key files are replaced before it reads them again.
  Stop();
  GenerateKey();
  Start();
}

void SshdProcess::DropSessions() {
  pid_t pid = 0;
  if (!(std::ifstream(folder_ / "sshd.pid") >> pid) || pid <= 0) throw std::runtime_error("sshd is not running");
  KillDescendants(pid);
}

void SshdProcess::GenerateKey() {
  const auto key = folder_ / "host_key";
  // Old key files are removed so ssh-keygen writes without asking to overwrite.
  std::filesystem::remove(key);
  std::filesystem::remove(PublicKeyFile());
  Run("ssh-keygen -q -t rsa -b 2048 -N '' -f '" + key.string() + "'");
}

void SshdProcess::Start() {
  const auto pidFile = folder_ / "sshd.pid";
  // A stale pid file would satisfy the wait below before the new daemon wrote its own.
  std::filesystem::remove(pidFile);
  Run(std::string(kSshd) + " -f '" + (folder_ / "sshd_config").string() + "' -E '" + (folder_ / "sshd.log").string() +
      "'");
  // The size check covers the moment the file exists but holds no pid yet.
  WaitFor([&] { return std::filesystem::exists(pidFile) && std::filesystem::file_size(pidFile) > 0; }, "sshd to start");
  WaitFor([&] { return localsockets::CanConnect("127.0.0.1", port_); }, "sshd to listen");
}

void SshdProcess::Stop() {
  const auto pidFile = folder_ / "sshd.pid";
  pid_t pid = 0;
  // Without a pid there is nothing to stop, so a second Stop does nothing.
  if (!(std::ifstream(pidFile) >> pid) || pid <= 0) return;
  kill(pid, SIGTERM);
  // The daemon is not our child, so its end shows as its port closing.
  WaitFor([&] { return !localsockets::CanConnect("127.0.0.1", port_); }, "sshd to stop");
  std::filesystem::remove(pidFile);
}
