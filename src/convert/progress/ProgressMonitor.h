#pragma once

#include "base/log/Clock.h"

#include <cstdint>
#include <string>

/// A progress display: a bar or line that follows the rows done of a total, with a status text
/// and a message. Redraws happen only every FInterval rows.
class TProgressMonitor {
public:
  /// Elapsed times are read from clock (not owned), which outlives the monitor.
  explicit TProgressMonitor(TClock& clock) : FClock(&clock) {}
  virtual ~TProgressMonitor() = default;

  /// -1: the total is not known.
  virtual void SetTotal(std::int64_t total) = 0;
  /// Redraws when done is a multiple of the interval.
  virtual void Progress(std::int64_t done) = 0;
  virtual void Complete(std::int64_t done) = 0;
  virtual void Reset() = 0;
  virtual void SetMessage(const std::string& text) = 0;
  virtual void SetStatusText(const std::string& text) = 0;

  /// 0 counts as 1.
  void SetInterval(std::int64_t interval) noexcept { FInterval = interval == 0 ? 1 : interval; }
  void SetEstimated(bool estimated) noexcept { FIsEstimated = estimated; }
  void SetUnit(std::string unit) { FUnit = std::move(unit); }
  /// Elapsed times count from now.
  void StartClock();

protected:
  /// Milliseconds since StartClock.
  std::int64_t Elapsed() const;
  /// done + " " + unit + " / " + the total text + " " + unit + "    Elapsed: " + elapsed +
  /// "    Remaining: " + the estimate; an unknown total reads "> " + done.
  std::string StatusText(std::int64_t done, std::int64_t total) const;

  TClock* FClock;
  std::int64_t FStartTick = 0;
  std::int64_t FInterval = 1;
  std::string FUnit;
  bool FIsEstimated = false;
};

/// Progress displays redraw at least every this many rows.
inline constexpr std::int64_t kMaxProgressInterval = 1000;

/// Rows between redraws for a total: 1 below 100 (an unknown total too), 10 below 1000, 100 up
/// to 9999, else a hundredth of the total rounded up; never more than kMaxProgressInterval.
std::int64_t ProgressIntervalFor(std::int64_t total);
/// done × 100 / total as a whole percent, such as "42 %".
std::string PercentText(std::int64_t done, std::int64_t total);
