#include "platform/ssh/Tunnel.h"

#include "platform/ssh/Client.h"
#include "support/LocalSockets.h"
#include "support/SshdProcess.h"
#include "support/TcpRelay.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using testing::HasSubstr;

namespace {

constexpr std::size_t kPayloadSize = 4 * 1024 * 1024;
constexpr int kConnections = 3;
/// Every helper socket gives up after this long, so a helper thread never outlives a failed test.
constexpr int kSocketTimeoutSeconds = 20;
/// How often waiting helpers look at their stop flag.
constexpr int kHelperPollMilliseconds = 50;

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

void BoundSocket(int fd) {
  const timeval timeout{kSocketTimeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

int ListenOnFreePort(int& port, int backlog) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(fd, backlog);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

/// A connection to 127.0.0.1:port whose reads and writes give up after the socket time-out; -1
/// when nothing listens.
int ConnectTo(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  BoundSocket(fd);
  const sockaddr_in address = Loopback(port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  close(fd);
  return -1;
}

/// The destination behind the tunnel. It serves every accepted connection on a thread of its own
/// until it is destroyed; destruction shuts every socket down, so no thread of it outlives a test.
class TestServer {
public:
  enum class Mode {
    Echo,  ///< sends every byte back, half-closes when its peer does
    Stream ///< sends bytes without end until its peer goes away
  };

  explicit TestServer(Mode mode, int backlog = kConnections)
      : mode_(mode), listener_(ListenOnFreePort(port_, backlog)) {
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }

  ~TestServer() {
    StopAccepting();
    CloseListener();
    {
      std::lock_guard lock(mutex_);
      for (const int fd : sockets_) shutdown(fd, SHUT_RDWR);
    }
    for (auto& handler : handlers_) handler.join();
    for (const int fd : sockets_) close(fd);
  }

  int Port() const { return port_; }
  int Accepted() const { return accepted_.load(); }

  /// Takes no more connections: the next ones wait in the listen queue and, once it is full, are
  /// not even answered, so a connect to this port then waits.
  void StopAccepting() {
    stopAccepting_ = true;
    if (acceptor_.joinable()) acceptor_.join();
  }

  /// Connections to the port are refused from now on.
  void CloseListener() {
    StopAccepting();
    if (listener_ >= 0) close(listener_);
    listener_ = -1;
  }

private:
  void AcceptLoop() {
    while (!stopAccepting_) {
      pollfd polled{listener_, POLLIN, 0};
      if (poll(&polled, 1, kHelperPollMilliseconds) <= 0) continue;
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      BoundSocket(fd);
      std::lock_guard lock(mutex_);
      sockets_.push_back(fd);
      handlers_.emplace_back([this, fd] { mode_ == Mode::Echo ? Echo(fd) : Stream(fd); });
      ++accepted_;
    }
  }

  static void Echo(int fd) {
    char buffer[16384];
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
      for (ssize_t sent = 0, m = 0; sent < n; sent += m)
        if ((m = send(fd, buffer + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL)) <= 0) return;
    shutdown(fd, SHUT_WR);
  }

  static void Stream(int fd) {
    const std::string chunk(16384, 'x');
    while (send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0) {}
  }

  Mode mode_;
  int port_ = 0;
  int listener_;
  std::atomic<bool> stopAccepting_{false};
  std::atomic<int> accepted_{0};
  std::mutex mutex_;
  std::vector<int> sockets_;
  std::vector<std::thread> handlers_;
  std::thread acceptor_;
};

/// Sends the payload, half-closes, and returns everything that comes back until the end.
std::string Exchange(int fd, const std::string& payload) {
  std::thread writer([&] {
    for (std::size_t sent = 0; sent < payload.size();) {
      const ssize_t n = send(fd, payload.data() + sent, payload.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    shutdown(fd, SHUT_WR);
  });
  std::string received;
  char buffer[65536];
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) received.append(buffer, static_cast<std::size_t>(n));
  writer.join();
  return received;
}

std::string RoundTrip(int port, const std::string& payload) {
  const int fd = ConnectTo(port);
  if (fd < 0) return "cannot connect";
  std::string received = Exchange(fd, payload);
  close(fd);
  return received;
}

/// One small message there and back on an open connection; "" when it did not come back.
std::string Ping(int fd, const std::string& message) {
  if (send(fd, message.data(), message.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(message.size())) return {};
  std::string received(message.size(), '\0');
  return recv(fd, received.data(), received.size(), MSG_WAITALL) == static_cast<ssize_t>(message.size())
             ? received
             : std::string();
}

/// Whether the tunnel has closed this local connection (end of stream or reset), without waiting.
bool ClosedByTunnel(int fd) {
  char byte = 0;
  const ssize_t n = recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

/// Waits for a condition that another thread brings about, giving up after the socket time-out.
bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSocketTimeoutSeconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kHelperPollMilliseconds));
  }
  return true;
}

/// Sends to a connection until a send has waited this long without the peer taking a byte.
constexpr int kBlockedSendSeconds = 1;

/// Sends to fd until the other end stops taking data (or goes away).
void SendUntilBlocked(int fd) {
  const timeval timeout{kBlockedSendSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  const std::string chunk(65536, 'y');
  while (send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0) {}
}

/// A connected client to the shared test sshd (or another one), accepting its key.
std::unique_ptr<ssh::Client> ConnectClient(int sshPort = testsupport::Ssh().port, int timeoutSeconds = 30) {
  const auto server = testsupport::Ssh();
  auto client = std::make_unique<ssh::Client>();
  client->HostName = server.host;
  client->Port = sshPort;
  client->User = server.user;
  client->Password = server.password;
  client->TimeoutSeconds = timeoutSeconds;
  client->OnServerKeyValidate = [](const std::string&, int, const ssh::PublicKey&, bool& accept) { accept = true; };
  client->Connect();
  return client;
}

ssh::Tunnel& OpenTunnel(ssh::Client& client, int destPort, int timeoutSeconds = 15) {
  int localPort = 0;
  close(ListenOnFreePort(localPort, 1));
  ssh::Tunnel& tunnel = client.AddTunnel();
  tunnel.SourcePort = localPort;
  tunnel.DestHost = "127.0.0.1";
  tunnel.DestPort = destPort;
  tunnel.TimeoutSeconds = timeoutSeconds;
  tunnel.Connect();
  return tunnel;
}

} // namespace

TEST(Tunnel, CarriesLargeStreamsBothWaysOnSeveralConnectionsAtOnce) {
  TestServer echo(TestServer::Mode::Echo);
  auto client = ConnectClient();
  ssh::Tunnel& tunnel = OpenTunnel(*client, echo.Port());
  ASSERT_TRUE(tunnel.Connected());

  std::vector<std::string> payloads, results(kConnections);
  for (int i = 0; i < kConnections; ++i) {
    std::string payload(kPayloadSize + static_cast<std::size_t>(i) * 1001, '\0');
    for (std::size_t j = 0; j < payload.size(); ++j)
      payload[j] = static_cast<char>((j * 7 + static_cast<std::size_t>(i)) % 251);
    payloads.push_back(std::move(payload));
  }
  std::vector<std::thread> clients;
  for (int i = 0; i < kConnections; ++i)
    clients.emplace_back([&, i] { results[i] = RoundTrip(tunnel.SourcePort, payloads[i]); });
  for (auto& c : clients) c.join();
  for (int i = 0; i < kConnections; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(results[i].size(), payloads[i].size());
    EXPECT_TRUE(results[i] == payloads[i]);
  }

  tunnel.Disconnect();
  EXPECT_FALSE(tunnel.Connected());
  EXPECT_TRUE(tunnel.TakeErrors().empty());
}

// Whichever way the tunnel is ended while data flows, its thread stops before the session goes,
// and every local connection sees its end instead of hanging.
TEST(Tunnel, EndingItWhileThreeConnectionsCarryDataClosesThemCleanly) {
  enum class End { TunnelDisconnect, ClientDisconnect, ClientDestroyed };
  const struct {
    const char* name;
    End end;
  } cases[] = {{"Tunnel::Disconnect", End::TunnelDisconnect},
               {"Client::Disconnect", End::ClientDisconnect},
               {"client destroyed", End::ClientDestroyed}};
  constexpr std::size_t kFlowing = 1024 * 1024;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer source(TestServer::Mode::Stream);
    auto client = ConnectClient();
    ssh::Tunnel& tunnel = OpenTunnel(*client, source.Port());
    const int localPort = tunnel.SourcePort;

    std::vector<std::atomic<std::size_t>> received(kConnections);
    std::vector<int> endings(kConnections, 1); // what the last recv returned: 0 is the end, -1 an error
    std::vector<std::thread> readers;
    for (int i = 0; i < kConnections; ++i)
      readers.emplace_back([&, i] {
        const int fd = ConnectTo(localPort);
        if (fd < 0) return;
        char buffer[65536];
        ssize_t n = 0;
        while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) received[i] += static_cast<std::size_t>(n);
        endings[i] = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? 1 : 0;
        close(fd);
      });
    const bool flowing = Eventually([&] {
      for (const auto& r : received)
        if (r.load() < kFlowing) return false;
      return true;
    });

    if (c.end == End::TunnelDisconnect) tunnel.Disconnect();
    if (c.end == End::ClientDisconnect) client->Disconnect();
    if (c.end == End::ClientDestroyed) client.reset();
    for (auto& reader : readers) reader.join();

    EXPECT_TRUE(flowing);
    // 0: the reader saw the end of its stream or a reset, not its own time-out.
    EXPECT_EQ(endings, std::vector<int>(kConnections, 0));
    EXPECT_FALSE(localsockets::CanConnect("127.0.0.1", localPort));
    if (client) {
      EXPECT_FALSE(tunnel.Connected());
    }
  }
}

// Ending a tunnel waits for nothing from the network. The path to the SSH server stops taking
// data while every forwarded connection sends, so the session's output piles up behind it; the
// tunnel still ends while the path is stalled, long before the session's time-out would let a
// waiting write give up, and its local connections see their ends.
TEST(Tunnel, EndingItOverAStalledPathWaitsForNothing) {
  enum class End { TunnelDisconnect, ClientDestroyed };
  const struct {
    const char* name;
    End end;
  } cases[] = {{"Tunnel::Disconnect", End::TunnelDisconnect}, {"client destroyed", End::ClientDestroyed}};
  // Far longer than the test waits for the tunnel to end.
  constexpr int kSessionTimeoutSeconds = 6 * kSocketTimeoutSeconds;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer echo(TestServer::Mode::Echo);
    testsupport::TcpRelay path(testsupport::Ssh().host, testsupport::Ssh().port);
    auto client = ConnectClient(path.Port(), kSessionTimeoutSeconds);
    ssh::Tunnel& tunnel = OpenTunnel(*client, echo.Port());
    std::vector<int> locals;
    for (int i = 0; i < kConnections; ++i) {
      locals.push_back(ConnectTo(tunnel.SourcePort));
      ASSERT_EQ(Ping(locals.back(), "open"), "open");
    }

    path.StopReading();
    // Each sender stops once the tunnel takes no more of its data: its channel's window is used up
    // or the tunnel's thread waits for the session's output to leave.
    std::vector<std::thread> senders;
    for (const int fd : locals) senders.emplace_back([fd] { SendUntilBlocked(fd); });
    for (auto& sender : senders) sender.join();

    std::promise<void> ended;
    std::thread ender([&] {
      if (c.end == End::TunnelDisconnect) tunnel.Disconnect();
      if (c.end == End::ClientDestroyed) client.reset();
      ended.set_value();
    });
    const bool endedWhileStalled =
        ended.get_future().wait_for(std::chrono::seconds(kSocketTimeoutSeconds)) == std::future_status::ready;
    // Closing the path ends any wait on it, so the test ends either way.
    path.Shutdown();
    ender.join();

    EXPECT_TRUE(endedWhileStalled) << "ending the tunnel waited on the stalled path";
    for (const int fd : locals) {
      EXPECT_TRUE(ClosedByTunnel(fd));
      close(fd);
    }
  }
}

// A connection whose channel the server is slow to open waits on its own: the others keep
// moving data meanwhile. A destination that refuses fails only the connection concerned, and the
// owner learns why.
TEST(Tunnel, AConnectionThatCannotOpenYetOrAtAllLeavesTheOthersRunning) {
  TestServer echo(TestServer::Mode::Echo, /*backlog=*/1);
  auto client = ConnectClient();
  // Far longer than the pings below may take: a tunnel that waits for one channel stalls them.
  ssh::Tunnel& tunnel = OpenTunnel(*client, echo.Port(), /*timeoutSeconds=*/120);
  std::vector<int> running;
  for (int i = 0; i < kConnections; ++i) running.push_back(ConnectTo(tunnel.SourcePort));
  for (int i = 0; i < kConnections; ++i)
    ASSERT_EQ(Ping(running[i], "hello " + std::to_string(i)), "hello " + std::to_string(i));
  ASSERT_EQ(echo.Accepted(), kConnections);

  // The destination accepts no more: two connections fill its listen queue, and the SSH server's
  // connect for the next ones goes unanswered, so their channels stay opening.
  echo.StopAccepting();
  std::vector<int> waiting;
  for (int i = 0; i < 4; ++i) waiting.push_back(ConnectTo(tunnel.SourcePort));
  std::this_thread::sleep_for(std::chrono::milliseconds(500)); // lets the tunnel take them up
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < kConnections; ++i) {
      SCOPED_TRACE("round " + std::to_string(round) + ", connection " + std::to_string(i));
      EXPECT_EQ(Ping(running[i], "still here"), "still here");
    }
  EXPECT_FALSE(ClosedByTunnel(waiting.back())) << "the channel of the last connection should still be opening";

  // Nothing listens at the destination any more: a new connection is refused and closed.
  echo.CloseListener();
  const int refused = ConnectTo(tunnel.SourcePort);
  ASSERT_GE(refused, 0);
  char byte = 0;
  EXPECT_LE(recv(refused, &byte, 1, 0), 0) << "the refused connection should be closed by the tunnel";
  std::vector<std::string> errors;
  ASSERT_TRUE(Eventually([&] {
    for (auto& error : tunnel.TakeErrors()) errors.push_back(error);
    return !errors.empty();
  }));
  EXPECT_THAT(errors.front(), HasSubstr("Can not forward a connection to 127.0.0.1:" + std::to_string(echo.Port())));
  EXPECT_THAT(errors.front(), HasSubstr("refused"));
  for (int i = 0; i < kConnections; ++i) EXPECT_EQ(Ping(running[i], "after"), "after");
  EXPECT_TRUE(tunnel.Connected());

  for (const int fd : running) close(fd);
  for (const int fd : waiting) close(fd);
  close(refused);
}

TEST(Tunnel, ADroppedSessionEndsTheTunnelAndTellsItsOwner) {
  testsupport::TempDir folder;
  SshdProcess sshd(folder.Path(), testsupport::Ssh().user);
  TestServer echo(TestServer::Mode::Echo);
  auto client = ConnectClient(sshd.Port());
  ssh::Tunnel& tunnel = OpenTunnel(*client, echo.Port());
  const int open = ConnectTo(tunnel.SourcePort);
  ASSERT_EQ(Ping(open, "before"), "before");

  sshd.DropSessions();
  ASSERT_TRUE(Eventually([&] { return !tunnel.Connected(); }));
  const auto errors = tunnel.TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("The SSH session to 127.0.0.1:" + std::to_string(sshd.Port()) + " ended"));
  // The tunnel tells that it ended before it closes its listener and connections.
  EXPECT_TRUE(Eventually([&] { return ClosedByTunnel(open); }));
  EXPECT_TRUE(Eventually([&] { return !localsockets::CanConnect("127.0.0.1", tunnel.SourcePort); }));
  close(open);
}

TEST(Tunnel, OneTunnelAtATimeRunsOverASession) {
  TestServer echo(TestServer::Mode::Echo);
  auto client = ConnectClient();
  ssh::Tunnel& first = OpenTunnel(*client, echo.Port());
  try {
    OpenTunnel(*client, echo.Port());
    FAIL() << "a second tunnel ran over the same session";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Another tunnel runs over this SSH session already; stop it first.");
  }
  EXPECT_TRUE(first.Connected());
  EXPECT_EQ(RoundTrip(first.SourcePort, "one"), "one");
}
