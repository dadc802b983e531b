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

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace ssh {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr int kListenBacklog = 16;
/// How long the thread sleeps when nothing moved; a backstop only, since every source of work is
/// polled. It also bounds how late an opening channel's time-out is noticed.
constexpr int kIdlePollMilliseconds = 250;

using Clock = std::chrono::steady_clock;

struct ChannelDeleter {
  void operator()(ssh_channel channel) const { ssh_channel_free(channel); }
};
using ChannelHandle = std::unique_ptr<ssh_channel_struct, ChannelDeleter>;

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
  if (listener.Get() < 0) throw rtl::EUserError(std::string("Can not create a socket: ") + std::strerror(errno));
  const int on = 1;
  setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, kLoopback, &address.sin_addr);
  if (bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener.Get(), kListenBacklog) != 0)
    throw rtl::EUserError("Can not listen on " + std::string(kLoopback) + ":" + std::to_string(port) + ": " +
                          std::strerror(errno));
  return listener;
}

/// Keeps a session in non-blocking mode while it lives: a call that would wait on the network
/// queues what it sends and returns instead. The socket itself goes non-blocking too: libssh
/// makes it blocking once connected and writes its whole pending output in one send whenever the
/// socket can take any of it, which would wait for a stalled path to take all of it.
class NonBlocking {
public:
  explicit NonBlocking(ssh_session session) : session_(session), socketFlags_(fcntl(ssh_get_fd(session), F_GETFL)) {
    ssh_set_blocking(session_, 0);
    if (socketFlags_ >= 0) fcntl(ssh_get_fd(session_), F_SETFL, socketFlags_ | O_NONBLOCK);
  }
  ~NonBlocking() {
    // A socket the session closed meanwhile has no flags to restore.
    if (socketFlags_ >= 0 && ssh_get_fd(session_) >= 0) fcntl(ssh_get_fd(session_), F_SETFL, socketFlags_);
    ssh_set_blocking(session_, 1);
  }
  NonBlocking(const NonBlocking&) = delete;
  NonBlocking& operator=(const NonBlocking&) = delete;

private:
  ssh_session session_;
  int socketFlags_;
};

} // namespace

/// A local connection whose SSH channel the server has not confirmed yet.
struct OpeningConnection {
  FileDescriptor socket;
  ChannelHandle channel;
  int peerPort = 0;
  Clock::time_point deadline;
};

/// The thread of a running tunnel and everything only it touches.
class Tunnel::Forwarder {
public:
  using ErrorSink = std::function<void(std::string)>;

  Forwarder(ssh_session session, FileDescriptor listener, std::string destHost, int destPort, int timeoutSeconds,
            std::string server, ErrorSink report)
      : session_(session), listener_(std::move(listener)), destHost_(std::move(destHost)), destPort_(destPort),
        openTimeout_(std::chrono::seconds(timeoutSeconds)), server_(std::move(server)), report_(std::move(report)) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0)
      throw rtl::EInternalError(std::string("Can not create a pipe: ") + std::strerror(errno));
    wakeRead_ = FileDescriptor(pipeEnds[0]);
    wakeWrite_ = FileDescriptor(pipeEnds[1]);
    thread_ = std::thread([this] { RunGuarded(); });
  }

  ~Forwarder() {
    const char stop = 1;
    [[maybe_unused]] const auto ignored = write(wakeWrite_.Get(), &stop, 1);
    thread_.join();
  }

  bool Alive() const noexcept { return alive_.load(); }
  /// Why the thread ended on its own; empty when it was asked to stop. Read only once Alive is false.
  const std::string& EndReason() const noexcept { return endReason_; }

private:
  /// Nothing may leave the thread: an escaping exception would end the process. Whatever ends
  /// the loop closes every connection and the listener, so local clients see their ends at once;
  /// why it ended is known before that, so a client that sees its connection end can ask.
  /// The thread never waits on the network, so stopping it is never held up by a stalled path:
  /// the session stays non-blocking until every channel is closed, its output leaves as the
  /// socket takes it, and closing a channel only queues its end.
  void RunGuarded() noexcept {
    const NonBlocking nonBlocking(session_);
    std::string reason;
    try {
      reason = Run();
    } catch (const std::exception& e) {
      reason = e.what();
      Report("The SSH tunnel stopped: " + reason);
    } catch (...) {
      reason = "unknown error";
      Report("The SSH tunnel stopped on an unknown error.");
    }
    endReason_ = std::move(reason);
    alive_ = false;
    CloseAll();
  }

  void Report(std::string error) noexcept {
    try {
      report_(std::move(error));
    } catch (...) {
      // Out of memory while reporting: the tunnel's state still tells that it ended.
    }
  }

  /// Serves until asked to stop (the result is then empty) or until the session ends (the
  /// result says why).
  std::string Run() {
    std::unique_ptr<ssh_event_struct, void (*)(ssh_event)> event(ssh_event_new(), ssh_event_free);
    if (!event || ssh_event_add_session(event.get(), session_) != SSH_OK) {
      Report("The SSH tunnel could not watch its session.");
      return "the SSH tunnel could not watch its session";
    }
    struct RemoveSession {
      ssh_event event;
      ssh_session session;
      ~RemoveSession() { ssh_event_remove_session(event, session); }
    } remove{event.get(), session_};
    for (;;) {
      bool moved = false;
      for (auto& connection : connections_) moved |= connection->Pump();
      // Before any connection is closed: a session that ended fails them all, and says why first.
      if (!ssh_is_connected(session_)) {
        std::string reason = ssh_get_error(session_);
        if (reason.empty()) reason = "the SSH server closed the session";
        Report("The SSH session to " + server_ + " ended: " + reason);
        return reason;
      }
      std::erase_if(connections_, [](const auto& connection) { return connection->Finished(); });
      moved |= OpenChannels();
      std::vector<pollfd> polled = PollSet();
      poll(polled.data(), polled.size(), moved ? 0 : kIdlePollMilliseconds);
      if (polled[0].revents != 0) return {};
      if (polled[2].revents != 0) ssh_event_dopoll(event.get(), 0);
      if (polled[1].revents != 0) AcceptAll();
    }
  }

  /// The listener first: once a local client sees its connection end, no new one is accepted.
  void CloseAll() noexcept {
    listener_.Reset();
    opening_.clear();
    connections_.clear();
  }

  /// The wake pipe, the listener and the session come first, in that order. The session is
  /// waited for to take output while it holds some.
  std::vector<pollfd> PollSet() const {
    const short sessionEvents = (ssh_get_poll_flags(session_) & SSH_WRITE_PENDING) != 0 ? POLLIN | POLLOUT : POLLIN;
    std::vector<pollfd> fds{
        {wakeRead_.Get(), POLLIN, 0}, {listener_.Get(), POLLIN, 0}, {ssh_get_fd(session_), sessionEvents, 0}};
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
      ChannelHandle channel(ssh_channel_new(session_));
      if (!channel) {
        Report("Can not create an SSH channel: " + std::string(ssh_get_error(session_)));
        continue;
      }
      opening_.push_back({std::move(socket), std::move(channel), ntohs(peer.sin_port), Clock::now() + openTimeout_});
    }
  }

  /// Asks once more for every channel still opening, without waiting: a channel the server is
  /// slow to confirm holds up no other connection. True when a channel opened or failed.
  bool OpenChannels() {
    if (opening_.empty()) return false;
    bool changed = false;
    const auto now = Clock::now();
    for (auto it = opening_.begin(); it != opening_.end();) {
      const int result =
          ssh_channel_open_forward(it->channel.get(), destHost_.c_str(), destPort_, kLoopback, it->peerPort);
      if (result == SSH_AGAIN && now < it->deadline) {
        ++it;
        continue;
      }
      changed = true;
      if (result == SSH_OK) {
        connections_.push_back(std::make_unique<ForwardedConnection>(it->socket.Release(), it->channel.release()));
      } else {
        // The local side sees its connection closed, as it would with the destination unreachable.
        Report("Can not forward a connection to " + destHost_ + ":" + std::to_string(destPort_) + ": " +
               (result == SSH_AGAIN ? "the SSH server did not open the channel in time"
                                    : std::string(ssh_get_error(session_))));
      }
      it = opening_.erase(it);
    }
    return changed;
  }

  ssh_session session_;
  FileDescriptor listener_;
  std::string destHost_;
  int destPort_;
  Clock::duration openTimeout_;
  std::string server_;
  ErrorSink report_;
  FileDescriptor wakeRead_;
  FileDescriptor wakeWrite_;
  std::vector<OpeningConnection> opening_;
  std::vector<std::unique_ptr<ForwardedConnection>> connections_;
  std::string endReason_;
  std::atomic<bool> alive_{true};
  std::thread thread_;
};

Tunnel::Tunnel(Client& client) : client_(client) {}

Tunnel::~Tunnel() { Disconnect(); }

void Tunnel::Connect() {
  Disconnect();
  if (!client_.Connected()) throw rtl::EInternalError("The SSH session is not connected.");
  if (client_.OtherTunnelRuns(*this))
    throw rtl::EInternalError("Another tunnel runs over this SSH session already; stop it first.");
  FileDescriptor listener = ListenOnLoopback(SourcePort);
  forwarder_ =
      std::make_unique<Forwarder>(client_.Handle(), std::move(listener), DestHost, DestPort, TimeoutSeconds,
                                  client_.ServerText(), [this](std::string error) { Report(std::move(error)); });
}

void Tunnel::Disconnect() { forwarder_.reset(); }

bool Tunnel::Connected() const noexcept { return forwarder_ && forwarder_->Alive(); }

std::string Tunnel::EndReason() const {
  return forwarder_ && !forwarder_->Alive() ? forwarder_->EndReason() : std::string();
}

std::vector<std::string> Tunnel::TakeErrors() {
  std::lock_guard lock(errorsMutex_);
  return std::exchange(errors_, {});
}

void Tunnel::Report(std::string error) {
  std::lock_guard lock(errorsMutex_);
  errors_.push_back(std::move(error));
}

} // namespace ssh
