#pragma once

#include <optional>
#include <string>

/// Socket helpers for tests of the forwarded port, all on this host.
namespace localsockets {

/// The first of count consecutive ports that can all be listened on at 127.0.0.1 right now.
int FreePortRun(int count);

/// Keeps a port taken by listening on it at 127.0.0.1 for the life of the object.
class PortHolder {
public:
  explicit PortHolder(int port);
  ~PortHolder();
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;

private:
  int fd_;
};

bool CanConnect(const std::string& address, int port);

/// An IPv4 address of this host outside 127.0.0.0/8, when it has one.
std::optional<std::string> NonLoopbackAddress();

/// Connects and reads the first packet a MySQL or MariaDB server sends, and returns the server
/// version text of that greeting. Raises std::runtime_error when no greeting arrives.
std::string ReadMysqlGreeting(const std::string& address, int port);

} // namespace localsockets
