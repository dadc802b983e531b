#pragma once

#include <filesystem>
#include <string>

/// An sshd of the test's own, on a free port of 127.0.0.1, with its own host key in a folder of
/// the test, accepting the given account by password. For tests that change the server's key,
/// which the shared test server must keep.
class SshdProcess {
public:
  SshdProcess(std::filesystem::path folder, std::string user);
  ~SshdProcess();
  SshdProcess(const SshdProcess&) = delete;
  SshdProcess& operator=(const SshdProcess&) = delete;

  int Port() const noexcept { return port_; }
  std::string PublicKeyFile() const;

  /// Stops the server, replaces its host key with a new one and starts it again on the same port.
  void RegenerateKey();
  /// Kills the processes serving the open sessions, as a dropped network would end them; the
  /// server itself keeps listening.
  void DropSessions();

private:
  void GenerateKey();
  void Start();
  void Stop();

  std::filesystem::path folder_;
  std::string user_;
  int port_;
};
