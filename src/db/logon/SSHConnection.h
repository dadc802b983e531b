#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ssh {
class Client;
class KnownHosts;
struct PublicKey;
class Tunnel;
} // namespace ssh

/// The SSH tunnel of one database logon: an SSH session with password authentication and a local
/// port forward to the database port behind the SSH server. The database connection is then
/// pointed at 127.0.0.1 and LocalPort.
class TSSHConnection {
public:
  static constexpr int kFirstLocalPort = 4217;

  TSSHConnection();
  ~TSSHConnection();
  TSSHConnection(const TSSHConnection&) = delete;
  TSSHConnection& operator=(const TSSHConnection&) = delete;

  std::unique_ptr<ssh::Client> Client;
  /// The local port forward.
  std::unique_ptr<ssh::Tunnel> Channel;
  /// The server keys the user accepted, kept in the per-user settings folder.
  std::unique_ptr<ssh::KnownHosts> KeyStorage;

  std::string Host;
  int Port = 0;
  std::string UserName;
  /// "Password"; any other value asks for public-key authentication.
  std::string AuthenticationKind = "Password";
  std::string Password;
  /// The local listening port; raised by one after every port that could not be listened on and
  /// never lowered, so a later Connect continues from there. Tests may start it elsewhere.
  int LocalPort = kFirstLocalPort;
  /// The database server's port as seen from the SSH server.
  int RemotePort = 0;

  /// Asked with the question text (fingerprint and key length) when the server's key is not
  /// stored yet; true accepts and stores the key. Left empty where no one can answer (a run
  /// without a window): an unknown key then fails the connect with a message that says so.
  std::function<bool(const std::string& question)> OnConfirmServerKey;

  /// Opens the session and the forward, trying three local ports from LocalPort. Raises the
  /// client's error unchanged, or "Can not use SSH tunneling: bind listen port error.".
  void Connect();
  /// Closes the forward, then the session.
  void Disconnect();
  /// True while the forward is open.
  bool IsConnected() const;

private:
  void BeforeConnect();
  void ValidateServerKey(const std::string& host, int port, const ssh::PublicKey& key, bool& accept);
};
