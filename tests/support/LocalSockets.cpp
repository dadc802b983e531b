/*
 * IPv4 socket helpers for tests on this host: they find and hold free loopback ports, check
 * whether a port accepts connections, find a non-loopback address and read a MySQL-protocol
 * greeting. The internal Listen and Connect return a descriptor, or close the socket and return
 * -1. Every public function except PortHolder closes the sockets it opens before returning;
 * PortHolder keeps its socket until it is destroyed.
 */
#include "support/LocalSockets.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>
#include <stdexcept>
#include <vector>

namespace localsockets {
namespace {

// Run starts are drawn from this range; a run can reach up to count - 1 ports past the upper
// bound.
constexpr int kLowestPort = 20000;
constexpr int kHighestPort = 60000;
constexpr int kReceiveTimeoutSeconds = 20;
constexpr unsigned char kProtocolVersion = 10;

sockaddr_in Address(const std::string& address, int port) {
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &result.sin_addr);
  return result;
}

int Listen(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Address("127.0.0.1", port);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && listen(fd, 4) == 0) return fd;
  close(fd);
  return -1;
}

int Connect(const std::string& address, int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in peer = Address(address, port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return fd;
  close(fd);
  return -1;
}

// Loops because recv may return fewer bytes than asked for; a close, an error or the receive
// timeout throws.
std::string ReceiveExactly(int fd, std::size_t count) {
  std::string data(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = recv(fd, data.data() + done, count - done, 0);
    if (n <= 0) throw std::runtime_error("the connection ended before the server greeting was complete");
    done += static_cast<std::size_t>(n);
  }
  return data;
}

} // namespace

// Tries up to 100 random starts, each testing count consecutive ports and stopping at the first
// one taken. For example, count 3 from 41000 needs 41000, 41001 and 41002 all to listen. The ports
// are released before returning, so they are only known to be free at that moment.
int FreePortRun(int count) {
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> base(kLowestPort, kHighestPort);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int first = base(random);
    std::vector<int> held;
    for (int port = first; port < first + count; ++port) {
      const int fd = Listen(port);
      if (fd < 0) break;
      held.push_back(fd);
    }
    const bool allFree = static_cast<int>(held.size()) == count;
    for (const int fd : held) close(fd);
    if (allFree) return first;
  }
  throw std::runtime_error("no run of free ports found");
}

PortHolder::PortHolder(int port) : fd_(Listen(port)) {
  if (fd_ < 0) throw std::runtime_error("port " + std::to_string(port) + " cannot be taken");
}

PortHolder::~PortHolder() { close(fd_); }

bool CanConnect(const std::string& address, int port) {
  const int fd = Connect(address, port);
  if (fd < 0) return false;
  close(fd);
  return true;
}

std::optional<std::string> NonLoopbackAddress() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return std::nullopt;
  std::optional<std::string> found;
  for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if ((ntohl(address->sin_addr.s_addr) >> 24) == 127) continue;
    char text[INET_ADDRSTRLEN];
    found = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
  }
  freeifaddrs(list);
  return found;
}

// Throws if the connection fails, if the greeting is cut short or takes longer than the 20-second
// receive limit, or if the first payload byte is not the protocol version.
std::string ReadMysqlGreeting(const std::string& address, int port) {
  const int fd = Connect(address, port);
  if (fd < 0) throw std::runtime_error("cannot connect to " + address + ":" + std::to_string(port));
  const timeval timeout{kReceiveTimeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  // A packet is a 3-byte little-endian length and a sequence number, then the payload: the
  // greeting's payload starts with the protocol version and the NUL-terminated server version.
  std::string payload;
  try {
    const std::string header = ReceiveExactly(fd, 4);
    // The three length bytes are little-endian, so 4a 00 00 gives 74; the fourth header byte, the
    // sequence number, is ignored.
    const std::size_t length = static_cast<unsigned char>(header[0]) | static_cast<unsigned char>(header[1]) << 8 |
                               static_cast<unsigned char>(header[2]) << 16;
    payload = ReceiveExactly(fd, length);
  } catch (...) {
    close(fd);
    throw;
  }
  close(fd);
  if (payload.empty() || static_cast<unsigned char>(payload[0]) != kProtocolVersion)
    throw std::runtime_error("the first packet is not a server greeting");
  // The version runs from byte 1 to the first NUL: payload 10, "abc", NUL gives "abc".
  return payload.substr(1, payload.find('\0', 1) - 1);
}

} // namespace localsockets
