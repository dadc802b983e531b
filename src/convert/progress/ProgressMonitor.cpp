/*
 * Timing and text helpers for progress displays: elapsed time runs from StartClock's tick, and the
 * status, interval and percent texts are what the displays redraw.
 */
#include "convert/progress/ProgressMonitor.h"

#include "base/text/DateTimeTexts.h"

#include <algorithm>
#include <cstdio>

void TProgressMonitor::StartClock() { FStartTick = FClock->TickCount(); }

std::int64_t TProgressMonitor::Elapsed() const { return FClock->TickCount() - FStartTick; }

std::string TProgressMonitor::StatusText(std::int64_t done, std::int64_t total) const {
  // An unknown or zero total reads as "> done"; "(estimated)" is added only to a known total.
  std::string totalText = total < 1 ? "> " + std::to_string(done) : std::to_string(total);
  if (total >= 1 && FIsEstimated) totalText += " (estimated)";
  const auto elapsed = static_cast<double>(Elapsed());
  const double remaining = EstimateRemaining(elapsed, done, total);
  return std::to_string(done) + " " + FUnit + " / " + totalText + " " + FUnit +
         "    Elapsed: " + FormatElapsed(elapsed, false) + "    Remaining: " + FormatElapsed(remaining, false);
}

std::int64_t ProgressIntervalFor(std::int64_t total) {
  std::int64_t interval = 0;
  if (total < 100)
    interval = 1;
  else if (total < 1000)
    interval = 10;
  else if (total <= 9999)
    interval = 100;
  else
    interval = (total + 99) / 100;
  // For example, 12345 rows gives (12345 + 99) / 100 = 124, while a million gives 10000, which is
  // capped to 1000.
  return std::min(interval, kMaxProgressInterval);
}

std::string PercentText(std::int64_t done, std::int64_t total) {
  char text[48];
  std::snprintf(text, sizeof text, "%.0f %%", static_cast<double>(done) * 100.0 / static_cast<double>(total));
  return text;
}
