#pragma once

#include <functional>

namespace dac {
class Connection;
} // namespace dac

/// Keeps a window alive while it runs statements on a connection: while one of them waits for
/// the engine, and between two of them, messages pass; meanwhile every other statement on the
/// connection raises the busy error. Set for the time of a run; the hook the connection had
/// before comes back when it ends.
class ConnectionPump {
public:
  explicit ConnectionPump(dac::Connection& connection);
  ~ConnectionPump();
  ConnectionPump(const ConnectionPump&) = delete;
  ConnectionPump& operator=(const ConnectionPump&) = delete;

  /// Lets pending messages pass now, with the connection busy.
  void Pump();

private:
  dac::Connection& connection_;
  std::function<void()> previous_;
};
