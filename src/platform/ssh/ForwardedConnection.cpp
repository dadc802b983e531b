#include "platform/ssh/ForwardedConnection.h"

#include <libssh/libssh.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <poll.h>

namespace ssh {
namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

bool WouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

} // namespace

ForwardedConnection::ForwardedConnection(int socket, ssh_channel_struct* channel)
    : socket_(socket), channel_(channel) {}

ForwardedConnection::~ForwardedConnection() {
  // With the session non-blocking this queues the channel's end and close, and waits for neither.
  ssh_channel_close(channel_);
  ssh_channel_free(channel_);
  close(socket_);
}

bool ForwardedConnection::Pump() {
  const bool sent = SocketToChannel();
  const bool received = ChannelToSocket();
  const bool flushed = FlushToSocket();
  if (channelEof_ && toSocket_.empty() && !socketShutDown_) {
    shutdown(socket_, SHUT_WR);
    socketShutDown_ = true;
  }
  return sent || received || flushed;
}

bool ForwardedConnection::SocketToChannel() {
  if (failed_) return false;
  const bool received = toChannel_.empty() && ReceiveFromSocket();
  if (toChannel_.empty()) return received;
  // The session takes what it can now: all of it, as it is within the channel's window, or
  // nothing while keys are being exchanged again; the rest is written on a later turn.
  const int written = ssh_channel_write(channel_, toChannel_.data(), static_cast<std::uint32_t>(toChannel_.size()));
  if (written < 0) {
    failed_ = true;
    return false;
  }
  toChannel_.erase(0, static_cast<std::size_t>(written));
  return received || written > 0;
}

bool ForwardedConnection::ReceiveFromSocket() {
  if (socketEof_) return false;
  const std::size_t window = ssh_channel_window_size(channel_);
  if (window == 0) return false;
  char buffer[kChunkSize];
  const ssize_t count = recv(socket_, buffer, std::min(window, kChunkSize), MSG_DONTWAIT);
  if (count < 0) {
    failed_ = !WouldBlock();
    return false;
  }
  if (count == 0) {
    socketEof_ = true;
    ssh_channel_send_eof(channel_);
    return true;
  }
  toChannel_.assign(buffer, static_cast<std::size_t>(count));
  return true;
}

bool ForwardedConnection::ChannelToSocket() {
  if (channelEof_ || failed_ || toSocket_.size() >= kChunkSize) return false;
  const int available = ssh_channel_poll(channel_, 0);
  if (available == SSH_ERROR) {
    failed_ = true;
    return false;
  }
  if (available == SSH_EOF || (available == 0 && ssh_channel_is_closed(channel_))) {
    // A channel closed with its session is cut off, not ended: the local side is not told "end
    // of data" by a half-close, it is closed once the tunnel has recorded why.
    if (!ssh_is_connected(ssh_channel_get_session(channel_))) {
      failed_ = true;
      return false;
    }
    channelEof_ = true;
    return true;
  }
  if (available == 0) return false;
  char buffer[kChunkSize];
  const int count = ssh_channel_read_nonblocking(
      channel_, buffer, static_cast<std::uint32_t>(std::min<std::size_t>(available, kChunkSize)), 0);
  if (count == SSH_ERROR) {
    failed_ = true;
    return false;
  }
  toSocket_.append(buffer, static_cast<std::size_t>(std::max(count, 0)));
  return count > 0;
}

bool ForwardedConnection::FlushToSocket() {
  if (toSocket_.empty() || failed_) return false;
  const ssize_t count = send(socket_, toSocket_.data(), toSocket_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  if (count < 0) {
    failed_ = !WouldBlock();
    return false;
  }
  toSocket_.erase(0, static_cast<std::size_t>(count));
  return count > 0;
}

short ForwardedConnection::SocketEvents() const {
  short events = 0;
  if (!socketEof_ && toChannel_.empty() && ssh_channel_window_size(channel_) > 0) events |= POLLIN;
  if (!toSocket_.empty()) events |= POLLOUT;
  return events;
}

bool ForwardedConnection::Finished() const {
  if (failed_) return true;
  if (!channelEof_ || !toSocket_.empty()) return false;
  // The server side has ended; the local side may still be sending only while the channel is open.
  return (socketEof_ && toChannel_.empty()) || ssh_channel_is_closed(channel_);
}

} // namespace ssh
