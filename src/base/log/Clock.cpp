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

TClock*& CurrentClock() {
  static TSystemClock systemClock;
  static TClock* current = &systemClock;
  return current;
}

} // namespace

TClock& SystemClock() { return *CurrentClock(); }

std::int64_t GetTickCount64() { return CurrentClock()->TickCount(); }

rtl::TDateTime GetLocalNow() { return CurrentClock()->Now(); }

TScopedClock::TScopedClock(TClock& clock) : FPrevious(CurrentClock()) { CurrentClock() = &clock; }

TScopedClock::~TScopedClock() { CurrentClock() = FPrevious; }
