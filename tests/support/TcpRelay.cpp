#include "support/TcpRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

namespace testsupport {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
/// What a stalled relay leaves room for in each socket's receive buffer: little, so that a
/// sender's writes soon wait.
constexpr int kStalledBufferBytes = 4096;
/// Written to the wake pipe: to end the thread, or to have it look at its settings again.
constexpr char kWakeToEnd = 0;
constexpr char kWakeToLookAgain = 1;

using Clock = std::chrono::steady_clock;

/// Bytes read from one end, to be sent on to the other end once due.
struct Chunk {
  Clock::time_point due;
  std::string bytes;
};

/// A passed connection: the client's end and the server's end, and for each what was read from
/// it and not yet sent to the other.
struct Link {
  int ends[2] = {-1, -1};
  std::deque<Chunk> held[2];
};

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

int ConnectTo(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) return -1;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool connected = fd >= 0 && connect(fd, found->ai_addr, found->ai_addrlen) == 0;
  freeaddrinfo(found);
  if (connected) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

/// Sends all of data; false when the peer has gone.
bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

/// Sends each write at once, as a wire would pass it: otherwise a held tail waits for the
/// acknowledgement of what went before, which the peer may delay by tens of milliseconds.
void SendAtOnce(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void ShrinkReceiveBuffer(int fd) {
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kStalledBufferBytes, sizeof kStalledBufferBytes);
}

void CloseBoth(int fd) {
  shutdown(fd, SHUT_RDWR);
  close(fd);
}

/// Holds what was read from end side of link until due.
void Hold(Link& link, int side, const std::vector<char>& buffer, std::size_t size, Clock::time_point due) {
  link.held[side].push_back({due, std::string(buffer.data(), size)});
}

/// Sends on what was read from end side of link and is due by now; false when the other end has gone.
bool SendDue(Link& link, int side, Clock::time_point now) {
  std::deque<Chunk>& held = link.held[side];
  for (; !held.empty() && held.front().due <= now; held.pop_front())
    if (!SendAll(link.ends[1 - side], held.front().bytes.data(), held.front().bytes.size())) return false;
  return true;
}

/// How long to wait for the earliest held chunk; none when nothing is held.
std::optional<timespec> TimeToNextDue(const std::vector<Link>& links, Clock::time_point now) {
  std::optional<Clock::time_point> next;
  for (const Link& link : links)
    for (const std::deque<Chunk>& held : link.held)
      if (!held.empty()) next = next ? std::min(*next, held.front().due) : held.front().due;
  if (!next) return std::nullopt;
  const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(*next - now, Clock::duration::zero()));
  return timespec{static_cast<time_t>(wait.count() / 1'000'000'000), static_cast<long>(wait.count() % 1'000'000'000)};
}

} // namespace

TcpRelay::TcpRelay(const std::string& serverHost, int serverPort, std::chrono::microseconds roundTripDelay)
    : serverHost_(serverHost), serverPort_(serverPort), oneWayDelay_(roundTripDelay / 2) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) Fail("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  socklen_t length = sizeof address;
  if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    Fail("listening on 127.0.0.1");
  port_ = ntohs(address.sin_port);
  if (pipe2(wake_, O_CLOEXEC) != 0) Fail("pipe");
  thread_ = std::thread([this] { Run(); });
}

TcpRelay::~TcpRelay() {
  Shutdown();
  close(wake_[0]);
  close(wake_[1]);
}

void TcpRelay::Shutdown() {
  if (!thread_.joinable()) return;
  [[maybe_unused]] const ssize_t written = write(wake_[1], &kWakeToEnd, 1);
  thread_.join();
}

void TcpRelay::SwallowAfter(std::uint64_t bytes) { swallowAt_ = sent_.load() + bytes; }

void TcpRelay::StopReading() {
  stopReading_ = true;
  [[maybe_unused]] const ssize_t written = write(wake_[1], &kWakeToLookAgain, 1);
}

void TcpRelay::Run() {
  std::vector<Link> links;
  std::vector<char> buffer(kChunk);
  for (;;) {
    // A stalled relay leaves every end out of the poll (-1 keeps the places), so nothing is read.
    const bool reading = !stopReading_.load();
    std::vector<pollfd> watched = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const Link& link : links)
      for (const int fd : link.ends) watched.push_back({reading ? fd : -1, POLLIN, 0});
    const std::optional<timespec> timeout = TimeToNextDue(links, Clock::now());
    if (ppoll(watched.data(), watched.size(), timeout ? &*timeout : nullptr, nullptr) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (watched[0].revents != 0) {
      char wake = kWakeToEnd;
      if (read(wake_[0], &wake, 1) != 1 || wake == kWakeToEnd) break;
      for (const Link& link : links)
        for (const int fd : link.ends) ShrinkReceiveBuffer(fd);
    }
    // What arrives now is due after the one-way delay; without one it is sent on at once. A link
    // whose either end has ended or failed is closed whole, with what it held.
    const Clock::time_point now = Clock::now();
    std::vector<Link> open;
    for (std::size_t i = 0; i < links.size(); ++i) {
      Link& link = links[i];
      bool alive = true;
      for (int side = 0; side < 2 && alive; ++side) {
        if (watched[2 + 2 * i + static_cast<std::size_t>(side)].revents != 0) {
          const ssize_t got = recv(link.ends[side], buffer.data(), buffer.size(), 0);
          if (got > 0 && side == 0) sent_ += static_cast<std::uint64_t>(got);
          alive = got > 0;
          if (alive && !Swallowing()) Hold(link, side, buffer, static_cast<std::size_t>(got), now + oneWayDelay_);
        }
        alive = alive && SendDue(link, side, now);
      }
      if (alive) {
        open.push_back(std::move(link));
      } else {
        CloseBoth(link.ends[0]);
        CloseBoth(link.ends[1]);
      }
    }
    links = std::move(open);
    if (watched[1].revents & POLLIN) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) ++accepted_;
      const int server = client < 0 ? -1 : ConnectTo(serverHost_, serverPort_);
      if (server >= 0) {
        SendAtOnce(client);
        SendAtOnce(server);
        if (!reading) {
          ShrinkReceiveBuffer(client);
          ShrinkReceiveBuffer(server);
        }
        links.push_back(Link{{client, server}, {}});
      } else if (client >= 0) {
        CloseBoth(client);
      }
    }
  }
  for (const Link& link : links)
    for (const int fd : link.ends) CloseBoth(fd);
  close(listener_);
}

} // namespace testsupport
