#pragma once

#include "base/log/Clock.h"

#include <cstdint>

namespace testsupport {

/// A clock that moves only when the test moves it; the test gives it to what it tests.
class FakeClock : public TClock {
public:
  explicit FakeClock(rtl::TDateTime now = 0) : now_(now) {}

  std::int64_t TickCount() override { return ticks_; }
  rtl::TDateTime Now() override { return now_; }

  void Advance(std::int64_t milliseconds) { ticks_ += milliseconds; }
  void SetNow(rtl::TDateTime now) { now_ = now; }

private:
  std::int64_t ticks_ = 0;
  rtl::TDateTime now_;
};

} // namespace testsupport
