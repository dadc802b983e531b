/*
 * Runs a minimal HTTP/1.1 server for tests on a background thread: ListenOnLoopback binds a free
 * loopback port, ServeConnections polls and accepts one connection at a time, and Answer reads the
 * request head, picks the route for its path and writes a response shaped by the route's flags.
 * Short poll timeouts let the loops notice stopping_, so the destructor can join the thread. The
 * mutex guards routes_ and requests_, shared by the test thread and the server thread; the
 * counters are atomics read without it.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace testsupport {
namespace {

// Bounds how long a loop takes to notice stopping, and so how long the destructor waits.
constexpr int kPollMilliseconds = 50;

/// False when the client went away before all was sent.
bool SendAll(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // MSG_NOSIGNAL makes sending to a closed peer return an error instead of raising SIGPIPE,
    // which would end the test process.
    const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

/// Waits until the client closes the connection (true) or the server stops (false).
bool HoldUntilClosed(int fd, const std::atomic<bool>& stopping) {
  while (!stopping) {
    pollfd waiting{fd, POLLIN, 0};
    // A timeout or error just loops back to check stopping again.
    if (poll(&waiting, 1, kPollMilliseconds) <= 0) continue;
    char byte = 0;
    // 0 (orderly close) or an error ends the wait; a byte the client sends is dropped.
    if (recv(fd, &byte, 1, 0) <= 0) return true;
  }
  return false;
}

std::string ChunkOf(std::string_view piece) {
  char size[32];
  // The chunk size is hex: a 65536-byte piece starts with "10000\r\n".
  const int length = std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
  return std::string(size, static_cast<std::size_t>(length)) + std::string(piece) + "\r\n";
}

/// The request head up to its blank line, or "" when the client closed first.
std::string ReadHead(int fd) {
  std::string head;
  char ch = 0;
  // One byte at a time, so nothing past the blank line is consumed; request bodies are never read.
  while (!head.ends_with("\r\n\r\n")) {
    if (recv(fd, &ch, 1, 0) != 1) return {};
    head += ch;
  }
  return head;
}

std::string ReasonOf(int status) {
  switch (status) {
  case 200:
    return "OK";
  case 404:
    return "Not Found";
  default:
    // Any other 3xx gets a generic reason phrase.
    return status >= 300 && status < 400 ? "Redirect" : "Status";
  }
}

} // namespace

int ListenOnLoopback(int& port) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port 0 lets the kernel pick a free port; getsockname then reads which.
  address.sin_port = 0;
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  socklen_t length = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 8) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(listener);
    throw std::runtime_error("the test server cannot listen on 127.0.0.1");
  }
  port = ntohs(address.sin_port);
  return listener;
}

void ServeConnections(int listener, const std::atomic<bool>& stopping, std::atomic<int>& connections,
                      const std::function<void(int fd)>& answer) {
  while (!stopping) {
    pollfd waiting{listener, POLLIN, 0};
    if (poll(&waiting, 1, kPollMilliseconds) <= 0) continue;
    const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections;
    // answer runs on the serving thread, so a second client waits until this connection is closed.
    answer(fd);
    close(fd);
  }
}

LocalHttpServer::LocalHttpServer() {
  listener_ = ListenOnLoopback(port_);
  // Started last, once listener_ and port_ are set.
  thread_ = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  // The listener closes only after the join, so the thread never polls a closed descriptor.
  stopping_ = true;
  thread_.join();
  close(listener_);
}

void LocalHttpServer::SetRoute(const std::string& path, HttpRoute route) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(route);
}

std::string LocalHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LocalHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LocalHttpServer::Serve() {
  ServeConnections(listener_, stopping_, connections_, [this](int fd) { Answer(fd); });
}

void LocalHttpServer::Answer(int fd) {
  const std::string head = ReadHead(fd);
  if (head.empty()) return;
  const std::string requestLine = head.substr(0, head.find("\r\n"));
  // For "GET /a HTTP/1.1" pathStart is 4 and path is "/a"; a query string stays in the path, so
  // route keys must include it.
  const std::size_t pathStart = requestLine.find(' ') + 1;
  const std::string path = requestLine.substr(pathStart, requestLine.find(' ', pathStart) - pathStart);
  HttpRoute route{404, "not found", {}, -1};
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(requestLine);
    // The route is copied under the lock, so a SetRoute during this answer does not change it.
    if (const auto found = routes_.find(path); found != routes_.end()) route = found->second;
  }
  const bool isHead = requestLine.starts_with("HEAD ");
  const int status = isHead && route.HeadStatus != 0 ? route.HeadStatus : route.Status;
  std::string response = "HTTP/1.1 " + std::to_string(status) + " " + ReasonOf(status) + "\r\n";
  // Chunked wins over Unannounced; with neither, Content-Length announces the whole body even when
  // SendOnly cuts it short.
  if (route.Chunked)
    response += "Transfer-Encoding: chunked\r\n";
  else if (!route.Unannounced)
    response += "Content-Length: " + std::to_string(route.Body.size()) + "\r\n";
  response += "Connection: close\r\n";
  for (const std::string& line : route.Headers) response += line + "\r\n";
  response += "\r\n";
  bool delivered = SendAll(fd, response);
  if (!isHead) {
    const std::size_t sent = route.SendOnly < 0 ? route.Body.size() : static_cast<std::size_t>(route.SendOnly);
    const std::string_view body(route.Body.data(), sent);
    // A 150000-byte body goes as 65536, 65536 and 18928 bytes, each after the pause, stopping at
    // the first failed send.
    for (std::size_t done = 0; delivered && done < body.size(); done += HttpRoute::kPieceBytes) {
      if (route.PieceMilliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(route.PieceMilliseconds));
      const std::string_view piece = body.substr(done, HttpRoute::kPieceBytes);
      delivered = route.Chunked ? SendAll(fd, ChunkOf(piece)) : SendAll(fd, piece);
    }
    // The closing zero-size chunk is sent only after a whole body, so a cut chunked body ends
    // without it.
    if (delivered && route.Chunked && route.SendOnly < 0) delivered = SendAll(fd, "0\r\n\r\n");
  }
  // A stall counts as abandoned only when the client closed; a stop of the server returns false
  // and is not counted.
  if (!delivered || (!isHead && route.Stall && HoldUntilClosed(fd, stopping_))) ++abandoned_;
  // The socket is closed by ServeConnections after Answer returns, and that close sends the reset.
  if (!isHead && route.Reset) {
    // A zero linger time makes the close send a reset.
    const linger abort{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  }
}

} // namespace testsupport
