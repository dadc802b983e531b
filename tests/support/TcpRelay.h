#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

/// Passes TCP connections made to a port of its own on 127.0.0.1 through to a server, on a
/// thread of its own, until it is shut down. Shutting it down drops every connection it passes
/// and refuses new ones, as a server that stopped would, while the server itself runs on for
/// everyone else. With a round-trip delay it holds what it passes for half of it in each
/// direction, as a network farther away would.
class TcpRelay {
public:
  TcpRelay(const std::string& serverHost, int serverPort,
           std::chrono::microseconds roundTripDelay = std::chrono::microseconds::zero());
  /// Shuts down.
  ~TcpRelay();
  TcpRelay(const TcpRelay&) = delete;
  TcpRelay& operator=(const TcpRelay&) = delete;

  /// The port on 127.0.0.1 to connect to instead of the server's.
  int Port() const { return port_; }
  /// Closes the listening socket and every connection, both sides; waits for the thread to end.
  void Shutdown();

private:
  void Run();

  std::string serverHost_;
  int serverPort_;
  std::chrono::microseconds oneWayDelay_;
  int listener_ = -1;
  int port_ = 0;
  /// Written to end the thread.
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

} // namespace testsupport
