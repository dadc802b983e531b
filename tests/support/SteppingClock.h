#pragma once

#include "base/log/Clock.h"

#include <cstdint>

namespace testsupport {

/// A clock whose ticks move a second and a bit at every reading, so that every "once a second"
/// check lets the window's events through.
class SteppingClock : public TClock {
public:
  std::int64_t TickCount() override { return ticks_ += 1001; }
  rtl::TDateTime Now() override { return 45000; }

private:
  std::int64_t ticks_ = 0;
};

} // namespace testsupport
