#include "platform/ssh/Tunnel.h"

#include "platform/rtl/Exception.h"
#include "platform/ssh/Client.h"
#include "platform/ssh/ForwardedConnection.h"

#include <libssh/libssh.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace ssh {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr int kListenBacklog = 16;
/// How long the thread sleeps when nothing moved; a backstop only, since every source of work is polled.
constexpr int kIdlePollMilliseconds = 250;

class FileDescriptor {
public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { Reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.Release();
    }
    return *this;
  }

  int Get() const noexcept { return fd_; }
  int Release() noexcept { return std::exchange(fd_, -1); }
  void Reset() noexcept {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

private:
  int fd_;
};

FileDescriptor ListenOnLoopback(int port) {
  FileDescriptor listener(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (listener.Get() < 0) throw rtl::Exception(std::string("Can not create a socket: ") + std::strerror(errno));
  const int on = 1;
  setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, kLoopback, &address.sin_addr);
  if (bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener.Get(), kListenBacklog) != 0)
    throw rtl::Exception("Can not listen on " + std::string(kLoopback) + ":" + std::to_string(port) + ": " +
                         std::strerror(errno));
  return listener;
}

} // namespace

/// The thread of a running tunnel and everything only it touches.
class Tunnel::Forwarder {
public:
  Forwarder(ssh_session session, FileDescriptor listener, std::string destHost, int destPort)
      : session_(session), listener_(std::move(listener)), destHost_(std::move(destHost)), destPort_(destPort) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0)
      throw rtl::Exception(std::string("Can not create a pipe: ") + std::strerror(errno));
    wakeRead_ = FileDescriptor(pipeEnds[0]);
    wakeWrite_ = FileDescriptor(pipeEnds[1]);
    thread_ = std::thread([this] { Run(); });
  }

  ~Forwarder() {
    const char stop = 1;
    [[maybe_unused]] const auto ignored = write(wakeWrite_.Get(), &stop, 1);
    thread_.join();
  }

  bool Alive() const noexcept { return alive_.load(); }

private:
  void Run() {
    ssh_event event = ssh_event_new();
    if (!event || ssh_event_add_session(event, session_) != SSH_OK) {
      if (event) ssh_event_free(event);
      alive_ = false;
      listener_.Reset();
      return;
    }
    for (;;) {
      bool moved = false;
      for (auto& connection : connections_) moved |= connection->Pump();
      std::erase_if(connections_, [](const auto& connection) { return connection->Finished(); });
      if (!ssh_is_connected(session_)) break;
      std::vector<pollfd> polled = PollSet();
      poll(polled.data(), polled.size(), moved ? 0 : kIdlePollMilliseconds);
      if (polled[0].revents != 0) break;
      if (polled[2].revents != 0) ssh_event_dopoll(event, 0);
      if (polled[1].revents != 0) AcceptAll();
    }
    alive_ = false;
    connections_.clear();
    listener_.Reset();
    ssh_event_remove_session(event, session_);
    ssh_event_free(event);
  }

  /// The wake pipe, the listener and the session come first, in that order.
  std::vector<pollfd> PollSet() const {
    std::vector<pollfd> fds{
        {wakeRead_.Get(), POLLIN, 0}, {listener_.Get(), POLLIN, 0}, {ssh_get_fd(session_), POLLIN, 0}};
    for (const auto& connection : connections_) {
      const short events = connection->SocketEvents();
      // A socket with nothing to wait for stays out: a hung-up one would wake poll at once, forever.
      fds.push_back({events != 0 ? connection->Socket() : -1, events, 0});
    }
    return fds;
  }

  void AcceptAll() {
    for (;;) {
      sockaddr_in peer{};
      socklen_t length = sizeof peer;
      FileDescriptor socket(
          accept4(listener_.Get(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC));
      if (socket.Get() < 0) return;
      ssh_channel channel = ssh_channel_new(session_);
      if (!channel) continue;
      if (ssh_channel_open_forward(channel, destHost_.c_str(), destPort_, kLoopback, ntohs(peer.sin_port)) != SSH_OK) {
        // The local side sees its connection closed, as it would with the server unreachable.
        ssh_channel_free(channel);
        continue;
      }
      connections_.push_back(std::make_unique<ForwardedConnection>(socket.Release(), channel));
    }
  }

  ssh_session session_;
  FileDescriptor listener_;
  std::string destHost_;
  int destPort_;
  FileDescriptor wakeRead_;
  FileDescriptor wakeWrite_;
  std::vector<std::unique_ptr<ForwardedConnection>> connections_;
  std::atomic<bool> alive_{true};
  std::thread thread_;
};

Tunnel::Tunnel(Client& client) : client_(client) {}

Tunnel::~Tunnel() { Disconnect(); }

void Tunnel::Connect() {
  Disconnect();
  if (!client_.Connected()) throw rtl::Exception("The SSH session is not connected.");
  FileDescriptor listener = ListenOnLoopback(SourcePort);
  const long timeout = TimeoutSeconds;
  ssh_options_set(client_.Handle(), SSH_OPTIONS_TIMEOUT, &timeout);
  forwarder_ = std::make_unique<Forwarder>(client_.Handle(), std::move(listener), DestHost, DestPort);
}

void Tunnel::Disconnect() { forwarder_.reset(); }

bool Tunnel::Connected() const noexcept { return forwarder_ && forwarder_->Alive(); }

} // namespace ssh
