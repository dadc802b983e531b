#pragma once

#include "platform/rtl/DateTime.h"

#include <cstdint>

/// The two times the engine reads: a steady millisecond tick for elapsed times and the
/// message-pump rhythm (64-bit, so it never wraps), and the local wall-clock time that
/// log lines are stamped with. Whoever reads the time is given the clock to read, so that a
/// test can give one it moves on by hand.
class TClock {
public:
  virtual ~TClock() = default;
  /// Milliseconds since an arbitrary start; never goes back.
  virtual std::int64_t TickCount() = 0;
  /// TickCount, where reading it often must cost little and a few milliseconds off do not
  /// matter (the message-pump rhythm of a loop over rows).
  virtual std::int64_t CoarseTickCount() { return TickCount(); }
  virtual rtl::TDateTime Now() = 0;
};

/// The machine's clock: the steady tick and the local time. It cannot be replaced; a caller
/// that wants another time passes its own clock.
TClock& SystemClock();
