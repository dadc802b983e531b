#pragma once

#include "platform/rtl/DateTime.h"

#include <cstdint>

/// The two times the engine reads: a steady millisecond tick for elapsed times and the
/// message-pump rhythm (64-bit, so it never wraps), and the local wall-clock time that
/// log lines are stamped with. The process-wide source can be replaced, so that a test
/// can move time on by hand.
class TClock {
public:
  virtual ~TClock() = default;
  /// Milliseconds since an arbitrary start; never goes back.
  virtual std::int64_t TickCount() = 0;
  virtual rtl::TDateTime Now() = 0;
};

/// The machine's clock: the steady tick and the local time. Engine classes take a clock in their
/// constructors and use this one when their caller gives none.
TClock& SystemClock();

/// Milliseconds on the process-wide clock.
std::int64_t GetTickCount64();
/// Local wall-clock time on the process-wide clock.
rtl::TDateTime GetLocalNow();

/// Installs clock as the process-wide source for its lifetime; the previous one comes back after.
class TScopedClock {
public:
  explicit TScopedClock(TClock& clock);
  ~TScopedClock();
  TScopedClock(const TScopedClock&) = delete;
  TScopedClock& operator=(const TScopedClock&) = delete;

private:
  TClock* FPrevious;
};
