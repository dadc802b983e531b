#pragma once

#include <functional>
#include <vector>

namespace dac {
class Connection;
} // namespace dac

struct TDBSides;

/// For the length of a run, the connections of the task's database sides keep the window (or, on the
/// command line, the signal watch) answering while they wait on the network, and give a wait
/// up once the run is stopped: a stopped run then ends at once, not when the time limit runs out.
/// What each connection had before comes back when the watch ends.
class TRunNetworkWatch {
public:
  /// stopped tells whether the run was stopped.
  TRunNetworkWatch(const TDBSides& sides, std::function<bool()> stopped);
  ~TRunNetworkWatch();
  TRunNetworkWatch(const TRunNetworkWatch&) = delete;
  TRunNetworkWatch& operator=(const TRunNetworkWatch&) = delete;

private:
  struct TWatched {
    dac::Connection* Connection;
    std::function<void()> PreviousHook;
  };
  std::vector<TWatched> FWatched;
};
