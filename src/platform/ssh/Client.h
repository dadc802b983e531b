#pragma once

#include "platform/ssh/PublicKey.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ssh_session_struct;

namespace ssh {

class KnownHosts;
class Tunnel;

enum class Authentication { Password, PublicKey };

/// An SSH client session: connects, checks the server's key, authenticates. It owns the tunnels
/// that run over its session and stops them before the session closes: Connect, Disconnect and
/// destruction stop every tunnel first, so no tunnel thread ever uses a session that is gone.
class Client {
public:
  Client();
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  std::string HostName;
  int Port = 22;
  std::string User;
  std::string Password;
  Authentication AuthenticationKind = Authentication::Password;
  /// Timeout of every blocking network operation of the session.
  int TimeoutSeconds = 30;
  /// The keys the client trusts (not owned); the server's key is looked up here.
  KnownHosts* KeyStorage = nullptr;

  /// Runs first in Connect, before anything is read from the settings above.
  std::function<void()> BeforeConnect;
  /// Called with the server's key once the connection stands and before credentials are sent.
  /// accept arrives true only when the key storage holds this very key for the server; the
  /// handler may set it. The connection is refused when it is false afterwards.
  std::function<void(const std::string& host, int port, const PublicKey& key, bool& accept)> OnServerKeyValidate;

  /// Raises rtl::Exception with the reason on any failure; the password never appears in it.
  void Connect();
  /// Stops every tunnel, then closes the session.
  void Disconnect();
  bool Connected() const noexcept { return session_ != nullptr; }

  /// A new local port forward over this client's session. The client owns it: the tunnel lives as
  /// long as the client and is stopped whenever the session closes.
  Tunnel& AddTunnel();

private:
  friend class Tunnel;
  struct SessionDeleter {
    void operator()(ssh_session_struct* session) const;
  };

  ssh_session_struct* Handle() const noexcept { return session_.get(); }
  void CheckServerKey();
  void Authenticate();
  std::string ServerText() const;
  /// Whether a tunnel other than this one runs over the session.
  bool OtherTunnelRuns(const Tunnel& tunnel) const noexcept;

  std::unique_ptr<ssh_session_struct, SessionDeleter> session_;
  std::vector<std::unique_ptr<Tunnel>> tunnels_;
};

} // namespace ssh
