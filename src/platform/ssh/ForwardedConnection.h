#pragma once

#include <string>

struct ssh_channel_struct;

namespace ssh {

/// One accepted local connection and the SSH channel that carries it. Moves bytes both ways
/// without blocking; half-closes are passed on in both directions. The channel's session is in
/// non-blocking mode whenever a connection is used or destroyed, so that nothing here waits on
/// the network.
class ForwardedConnection {
public:
  /// Takes ownership of the socket and the open channel.
  ForwardedConnection(int socket, ssh_channel_struct* channel);
  ~ForwardedConnection();
  ForwardedConnection(const ForwardedConnection&) = delete;
  ForwardedConnection& operator=(const ForwardedConnection&) = delete;

  int Socket() const noexcept { return socket_; }
  /// Moves what can move now; true when anything moved.
  bool Pump();
  /// The poll events the socket waits for.
  short SocketEvents() const;
  bool Finished() const;

private:
  bool SocketToChannel();
  /// Reads what the channel's window lets in; true when anything (data or the end) arrived.
  bool ReceiveFromSocket();
  bool ChannelToSocket();
  bool FlushToSocket();

  int socket_;
  ssh_channel_struct* channel_;
  std::string toSocket_;
  /// Read from the socket and not yet taken by the session.
  std::string toChannel_;
  bool socketEof_ = false;
  bool channelEof_ = false;
  bool socketShutDown_ = false;
  bool failed_ = false;
};

} // namespace ssh
