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
/// pointed at 127.0.0.1 and LocalPort. The client owns the forward; neither is handed out to be
/// replaced or reset behind the connection's back.
class TSSHConnection {
public:
  static constexpr int kFirstLocalPort = 4217;

  TSSHConnection();
  ~TSSHConnection();
  TSSHConnection(const TSSHConnection&) = delete;
  TSSHConnection& operator=(const TSSHConnection&) = delete;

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
  /// The connection's network time limit in seconds (0: none); the SSH session's steps wait 30
  /// seconds at most, or this when it is less.
  int NetworkTimeout = 600;

  /// Asked with the question text (fingerprint and key length) when the server's key is stored
  /// neither in the own known-hosts file nor in the user's ~/.ssh/known_hosts; true accepts and stores the key. Left empty where no one can answer (a run
  /// without a window): an unknown key then fails the connect with a message that says so.
  std::function<bool(const std::string& question)> OnConfirmServerKey;

  /// Opens the session and the forward, trying three local ports from LocalPort. Raises the
  /// client's error unchanged, or "Can not use SSH tunneling: bind listen port error.".
  void Connect();
  /// Closes the forward, then the session; what went wrong on the forward meanwhile is logged.
  void Disconnect();
  /// True while the forward is open.
  bool IsConnected() const;
  /// "The SSH connection to host:port ended: <reason>" once the tunnel has stopped on its own (the
  /// session dropped); empty while it runs, after Disconnect and when it was never opened. Set
  /// before the tunnel closes the connections it carried, so whoever sees one end can ask here.
  std::string EndText() const;
  const ssh::Client& GetClient() const noexcept { return *FClient; }

private:
  void BeforeConnect();
  void ValidateServerKey(const std::string& host, int port, const ssh::PublicKey& key, bool& accept);
  void LogTunnelErrors();

  /// The server keys the user accepted, kept in the per-user settings folder, and those of the
  /// user's ~/.ssh/known_hosts (read only). Declared first, so that it outlives the client that
  /// looks keys up in it.
  std::unique_ptr<ssh::KnownHosts> FKeyStorage;
  std::unique_ptr<ssh::Client> FClient;
  /// The local port forward, owned by the client.
  ssh::Tunnel* FChannel = nullptr;
};
