#include "base/ProcessMessages.h"

#include <cstdint>

#include <utility>

namespace {

std::function<void()>& Hook() {
  static std::function<void()> hook;
  return hook;
}

constexpr std::int64_t kPumpIntervalMs = 1000;

} // namespace

void SetProcessMessagesHook(std::function<void()> hook) { Hook() = std::move(hook); }

void ProcessMessages() {
  if (Hook()) Hook()();
}

void ProcessMessagesEverySecond(TClock& clock) {
  static std::int64_t lastPump = 0;
  const std::int64_t now = clock.TickCount();
  // A clock that was set back (another clock installed) does not hold the pump off.
  if (now >= lastPump && now - lastPump < kPumpIntervalMs) return;
  lastPump = now;
  ProcessMessages();
}
