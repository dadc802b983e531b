/*
 * Tests elapsed-time formatting, remaining-time estimates, date macros in file names, and the
 * fixed date and time patterns, using a fake clock and scoped format settings.
 */
#include "base/text/DateTimeTexts.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct ElapsedCase {
  double Milliseconds;
  bool WithMillis;
  const char* Expected;
};

TEST(DateTimeTexts, FormatElapsedSplitsRoundsAndCarries) {
  // 3723004 ms is 1 h 2 min 3 s 4 ms. Hours are neither wrapped at 24 nor held to two digits:
  // 360000000 ms shows as 100 h.
  const ElapsedCase cases[] = {
      {3723004, false, "01:02:03"},
      {3723004, true, "01:02:03.004"},
      {0, false, "00:00:00"},
      {0, true, "00:00:00.000"},
      {360000000, false, "100:00:00"},
      {59600, true, "00:00:59.600"},
      // a rounded-up last unit carries into the next one instead of printing 60 or 1000
      {59600, false, "00:01:00"},
      {59999.6, true, "00:01:00.000"},
      {3599500, false, "01:00:00"},
      // whole seconds round half to even
      {2500, false, "00:00:02"},
      {3500, false, "00:00:04"},
      {1.5, true, "00:00:00.002"},
      {2.5, true, "00:00:00.002"},
      // an estimate that overshot its total shows no negative time
      {-5000, false, "00:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Milliseconds) + (c.WithMillis ? " with ms" : ""));
    EXPECT_EQ(FormatElapsed(c.Milliseconds, c.WithMillis), c.Expected);
  }
}

// The remaining time is elapsed × (total − done) / done, so 10000 × 750 / 250 = 30000. No work
// done, all work done, or a total of 0 or below each give 0.
TEST(DateTimeTexts, EstimateRemainingExtrapolatesOnlyFromAKnownPositiveTotal) {
  struct Case {
    double Elapsed;
    std::int64_t Done, Total;
    double Expected;
  };
  const Case cases[] = {
      {10000, 250, 1000, 30000},
      {10000, 0, 1000, 0},
      {10000, 1000, 1000, 0},
      {10000, 250, -1, 0},
      {10000, 250, 0, 0},
      // Counts past 32 bits.
      {10000, 3000000000, 12000000000, 30000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Done) + " of " + std::to_string(c.Total));
    EXPECT_DOUBLE_EQ(EstimateRemaining(c.Elapsed, c.Done, c.Total), c.Expected);
  }
}

TEST(DateTimeTexts, ExpandDateMacrosReplacesEveryMacroIgnoringCase) {
  const rtl::TDateTime now = rtl::EncodeDateTime({2014, 3, 5}, {17, 8, 9, 600});
  // #mm# is the month and #Mi# the minutes. A name between hashes that is not a macro, such as #b#
  // or #mon#, stays as written.
  const struct {
    const char* Text;
    const char* Expected;
  } cases[] = {
      {"export_#YYYY##mm#.csv", "export_201403.csv"},
      {"#dd#-#HH#-#Mi#-#sS#", "05-17-08-09"},
      {"#yyyy#/#yyyy#", "2014/2014"},
      {"a#b#.csv", "a#b#.csv"},
      {"#mon#.csv", "#mon#.csv"},
      {"plain.csv", "plain.csv"},
      {"", ""},
  };
  // The clock overload must use the clock's current time, which is set here to the same instant as
  // now.
  testsupport::FakeClock clock(now);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ExpandDateMacros(c.Text, now), c.Expected);
    EXPECT_EQ(ExpandDateMacros(c.Text, clock), c.Expected) << "the current time of the given clock";
  }
}

// The date is always joined with '-' whatever DateSeparator says, while the time takes the
// run-time TimeSeparator, here '.'.
TEST(DateTimeTexts, FixedPatternsUseTheDefaultTimeSeparatorOnly) {
  const rtl::TDateTime value = rtl::EncodeDateTime({2014, 3, 5}, {17, 8, 9, 0});
  EXPECT_EQ(FormatFileStamp(value), "2014_03_05_17_08_09");
  EXPECT_EQ(FormatDateText(value), "2014-03-05");
  EXPECT_EQ(FormatTimeText(value), "17:08:09");
  EXPECT_EQ(FormatDateTimeText(value), "2014-03-05 17:08:09");

  rtl::FormatSettings dotted;
  dotted.TimeSeparator = '.';
  dotted.DateSeparator = '/';
  rtl::ScopedFormatSettings scoped(dotted);
  EXPECT_EQ(FormatDateText(value), "2014-03-05");
  EXPECT_EQ(FormatTimeText(value), "17.08.09");
  EXPECT_EQ(FormatDateTimeText(value), "2014-03-05 17.08.09");
}

} // namespace
