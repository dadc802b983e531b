#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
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
  /// Once clients have sent bytes more bytes through it (counted from now, over all connections),
  /// the relay stalls as a dropped network path does: it keeps every connection open, accepts
  /// new ones, and reads and drops whatever either side sends from then on.
  void SwallowAfter(std::uint64_t bytes);
  /// Whether it swallows already.
  bool Swallowing() const { return sent_.load() >= swallowAt_.load(); }
  /// From now on the relay reads nothing from either side, as a path that stopped taking data
  /// does: every connection stays open, what each side sends fills the buffers on the way, which
  /// it makes small, and the sender's writes then wait.
  void StopReading();
  /// The connections it accepted so far.
  int Accepted() const { return accepted_.load(); }

private:
  void Run();

  std::string serverHost_;
  int serverPort_;
  std::chrono::microseconds oneWayDelay_;
  int listener_ = -1;
  int port_ = 0;
  /// Written to end the thread.
  int wake_[2] = {-1, -1};
  /// Bytes the clients sent on; the relay swallows from swallowAt_ on.
  std::atomic<std::uint64_t> sent_{0};
  std::atomic<std::uint64_t> swallowAt_{std::numeric_limits<std::uint64_t>::max()};
  std::atomic<int> accepted_{0};
  std::atomic<bool> stopReading_{false};
  std::thread thread_;
};

} // namespace testsupport
