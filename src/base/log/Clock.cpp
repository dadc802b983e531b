/*
 * Supplies the machine clock as one function-local static that forwards each reading to the
 * runtime library, shared by every caller.
 */
#include "base/log/Clock.h"

namespace {

class TSystemClock final : public TClock {
public:
  std::int64_t TickCount() override { return rtl::TickCount(); }
  std::int64_t CoarseTickCount() override { return rtl::CoarseTickCount(); }
  rtl::TDateTime Now() override { return rtl::Now(); }
};

} // namespace

TClock& SystemClock() {
  static TSystemClock systemClock;
  return systemClock;
}
