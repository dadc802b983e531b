#include "support/TcpRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace testsupport {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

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

void CloseBoth(int fd) {
  shutdown(fd, SHUT_RDWR);
  close(fd);
}

} // namespace

TcpRelay::TcpRelay(const std::string& serverHost, int serverPort) : serverHost_(serverHost), serverPort_(serverPort) {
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
  const char stop = 0;
  [[maybe_unused]] const ssize_t written = write(wake_[1], &stop, 1);
  thread_.join();
}

void TcpRelay::SwallowAfter(std::uint64_t bytes) { swallowAt_ = sent_.load() + bytes; }

void TcpRelay::Run() {
  // Pairs of sockets: at an even index the client's end, after it the server's.
  std::vector<int> ends;
  std::vector<char> buffer(kChunk);
  for (;;) {
    std::vector<pollfd> watched = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const int fd : ends) watched.push_back({fd, POLLIN, 0});
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (watched[0].revents != 0) break;
    // A pair whose either end has ended or failed is closed whole.
    std::vector<int> open;
    for (std::size_t i = 0; i < ends.size(); i += 2) {
      bool alive = true;
      for (std::size_t side = 0; side < 2 && alive; ++side) {
        if (watched[2 + i + side].revents == 0) continue;
        const ssize_t got = recv(ends[i + side], buffer.data(), buffer.size(), 0);
        if (got > 0 && side == 0) sent_ += static_cast<std::uint64_t>(got);
        alive = got > 0 && (Swallowing() || SendAll(ends[i + 1 - side], buffer.data(), static_cast<std::size_t>(got)));
      }
      if (alive) {
        open.push_back(ends[i]);
        open.push_back(ends[i + 1]);
      } else {
        CloseBoth(ends[i]);
        CloseBoth(ends[i + 1]);
      }
    }
    ends = std::move(open);
    if (watched[1].revents & POLLIN) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      const int server = client < 0 ? -1 : ConnectTo(serverHost_, serverPort_);
      if (server >= 0) {
        ends.push_back(client);
        ends.push_back(server);
      } else if (client >= 0) {
        CloseBoth(client);
      }
    }
  }
  for (const int fd : ends) CloseBoth(fd);
  close(listener_);
}

} // namespace testsupport
