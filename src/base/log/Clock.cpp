#include "base/log/Clock.h"

#include <chrono>

namespace {

class TSystemClock final : public TClock {
public:
  std::int64_t TickCount() override {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
  }
  rtl::TDateTime Now() override { return rtl::Now(); }
};

} // namespace

TClock& SystemClock() {
  static TSystemClock systemClock;
  return systemClock;
}
