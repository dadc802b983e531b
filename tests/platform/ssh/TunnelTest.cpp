#include "platform/ssh/Tunnel.h"

#include "platform/ssh/Client.h"
#include "support/TestServices.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constexpr std::size_t kPayloadSize = 4 * 1024 * 1024;
constexpr int kConnections = 3;
constexpr int kReceiveTimeoutSeconds = 30;

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

int ListenOnFreePort(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(fd, kConnections);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

/// Echoes every byte of each accepted connection back and half-closes when its peer does.
class EchoServer {
public:
  EchoServer() : listener_(ListenOnFreePort(port_)) {
    thread_ = std::thread([this] {
      std::vector<std::thread> echoes;
      for (int i = 0; i < kConnections; ++i) {
        const int fd = accept(listener_, nullptr, nullptr);
        echoes.emplace_back([fd] {
          char buffer[16384];
          for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            for (ssize_t sent = 0; sent < n;) sent += send(fd, buffer + sent, static_cast<std::size_t>(n - sent), 0);
          shutdown(fd, SHUT_WR);
          close(fd);
        });
      }
      for (auto& echo : echoes) echo.join();
    });
  }
  ~EchoServer() {
    thread_.join();
    close(listener_);
  }
  int Port() const { return port_; }

private:
  int port_ = 0;
  int listener_;
  std::thread thread_;
};

/// Sends the payload, half-closes, and returns everything that comes back until the end.
std::string RoundTrip(int port, const std::string& payload) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = Loopback(port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return "cannot connect";
  // A lost end-of-stream shows as a short result instead of a test that never ends.
  const timeval timeout{kReceiveTimeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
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
  close(fd);
  return received;
}

} // namespace

TEST(Tunnel, CarriesLargeStreamsBothWaysOnSeveralConnectionsAtOnce) {
  const auto server = testsupport::Ssh();
  EchoServer echo;
  ssh::Client client;
  client.HostName = server.host;
  client.Port = server.port;
  client.User = server.user;
  client.Password = server.password;
  client.OnServerKeyValidate = [](const std::string&, int, const ssh::PublicKey&, bool& accept) { accept = true; };
  client.Connect();

  int localPort = 0;
  close(ListenOnFreePort(localPort));
  ssh::Tunnel tunnel(client);
  tunnel.SourcePort = localPort;
  tunnel.DestHost = "127.0.0.1";
  tunnel.DestPort = echo.Port();
  tunnel.Connect();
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
    clients.emplace_back([&, i] { results[i] = RoundTrip(localPort, payloads[i]); });
  for (auto& c : clients) c.join();
  for (int i = 0; i < kConnections; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(results[i].size(), payloads[i].size());
    EXPECT_TRUE(results[i] == payloads[i]);
  }

  tunnel.Disconnect();
  EXPECT_FALSE(tunnel.Connected());
  client.Disconnect();
}
