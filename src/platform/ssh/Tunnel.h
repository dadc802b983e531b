#pragma once

#include <memory>
#include <string>

namespace ssh {

class Client;

/// A local port forward over a connected client: connections to 127.0.0.1:SourcePort are carried
/// through the SSH session to DestHost:DestPort as the SSH server sees it. The port listens on the
/// loopback address only, so the forwarded service is not exposed to the network.
///
/// One thread, started by Connect and joined by Disconnect, owns the session while the tunnel runs:
/// it accepts connections and moves the bytes of every forwarded connection. It shares no data with
/// the rest of the program.
class Tunnel {
public:
  explicit Tunnel(Client& client);
  ~Tunnel();
  Tunnel(const Tunnel&) = delete;
  Tunnel& operator=(const Tunnel&) = delete;

  int SourcePort = 0;
  std::string DestHost;
  int DestPort = 0;
  /// Timeout of opening the SSH channel of a forwarded connection.
  int TimeoutSeconds = 15;

  /// Raises rtl::Exception when the client is not connected or the port cannot be listened on.
  void Connect();
  /// Stops listening, closes every forwarded connection and joins the thread.
  void Disconnect();
  /// True while listening over a live session.
  bool Connected() const noexcept;

private:
  class Forwarder;

  Client& client_;
  std::unique_ptr<Forwarder> forwarder_;
};

} // namespace ssh
