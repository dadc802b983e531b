#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ssh {

class Client;

/// A local port forward over a client's session: connections to 127.0.0.1:SourcePort are carried
/// through the SSH session to DestHost:DestPort as the SSH server sees it. The port listens on the
/// loopback address only, so the forwarded service is not exposed to the network.
///
/// A tunnel belongs to its client (Client::AddTunnel), which stops it before its session closes or
/// changes. One thread, started by Connect and joined by Disconnect, is the only user of the session
/// while the tunnel runs: it accepts connections, opens their channels without waiting for one
/// another and moves the bytes of every forwarded connection. Whatever fails on that thread closes
/// the connections concerned and is reported through TakeErrors, never raised.
class Tunnel {
public:
  ~Tunnel();
  Tunnel(const Tunnel&) = delete;
  Tunnel& operator=(const Tunnel&) = delete;

  int SourcePort = 0;
  std::string DestHost;
  int DestPort = 0;
  /// How long a forwarded connection may wait for its SSH channel to open before it is closed.
  int TimeoutSeconds = 15;

  /// Raises rtl::Exception when the client is not connected, when another tunnel of the client
  /// runs (one thread per session), or when the port cannot be listened on.
  void Connect();
  /// Stops listening, closes every forwarded connection and joins the thread. Waits for nothing
  /// from the network: a stalled path to the SSH server does not hold it up.
  void Disconnect();
  /// True while listening over a live session.
  bool Connected() const noexcept;
  /// Why the tunnel stopped on its own (the SSH session ended, the thread failed); empty while it
  /// runs, after Disconnect and before Connect. Known before any forwarded connection is closed
  /// for that reason, so the program on the local side can ask when it sees its connection end.
  std::string EndReason() const;

  /// What went wrong on the tunnel's thread since the last call, oldest first: a forwarded
  /// connection whose channel could not be opened, the end of the SSH session, any unexpected
  /// failure of the thread. Safe to call while the tunnel runs.
  std::vector<std::string> TakeErrors();

private:
  friend class Client;
  class Forwarder;

  explicit Tunnel(Client& client);
  void Report(std::string error);

  Client& client_;
  std::mutex errorsMutex_;
  std::vector<std::string> errors_;
  std::unique_ptr<Forwarder> forwarder_;
};

} // namespace ssh
