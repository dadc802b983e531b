/*
 * Checks the rtl date and time routines, where a TDateTime is a double that counts days since
 * 1899-12-30, with the fraction of a day as the time of day. Encoding turns year, month, day and
 * time parts into that serial and refuses parts that name no real date or time. Decoding turns a
 * serial back into parts, rounding to the nearest millisecond, and refuses serials outside years 1
 * to 9999. FormatDateTime decodes the same way and then expands a pattern, taking separators,
 * names and AM/PM strings from an explicit FormatSettings or from the one in force. The TimeZone
 * helper changes the process time zone only for the clock test.
 */
#include "platform/rtl/DateTime.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using rtl::DateParts;
using rtl::TDateTime;
using rtl::TimeParts;

// Milliseconds in one day, 24 × 3600 × 1000, so a time of T ms is T / kMsPerDay days.
constexpr double kMsPerDay = 86400000.0;

// Fixed-width text lets one string comparison check every field, and a failure shows the whole
// moment; passing {} for the time gives 00:00:00.000.
std::string Text(const DateParts& d, const TimeParts& t) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.Year, d.Month, d.Day, t.Hour, t.Minute,
                t.Second, t.MilliSecond);
  return buffer;
}

// Each case that uses this helper also checks that the date-only and time-only decoders agree with
// DecodeDateTime.
std::string Decoded(TDateTime value) {
  DateParts date;
  TimeParts time;
  rtl::DecodeDateTime(value, date, time);
  EXPECT_EQ(rtl::DecodeDate(value), date);
  EXPECT_EQ(rtl::DecodeTime(value), time);
  return Text(date, time);
}

struct DayCase {
  DateParts date;
  double serial;
};

// Day 0 is 1899-12-30, so 1899-12-31 is day 1, 1900-01-01 is day 2, and 1970-01-01 lies 25569 days
// later. Each case is checked in both directions, including the first and last supported days.
TEST(DateTime, DatesAreDaysSinceTheLastDayOf1899) {
  const std::vector<DayCase> cases = {
      {{1899, 12, 30}, 0},   {{1899, 12, 29}, -1},      {{1900, 1, 1}, 2},
      {{1970, 1, 1}, 25569}, {{2000, 1, 1}, 36526},     {{2024, 2, 29}, 45351},
      {{1, 1, 1}, -693593},  {{9999, 12, 31}, 2958465}, {{1600, 3, 1}, -109511},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Text(c.date, {}));
    EXPECT_EQ(rtl::EncodeDate(c.date.Year, c.date.Month, c.date.Day), c.serial);
    EXPECT_EQ(rtl::DecodeDate(c.serial), c.date);
  }
}

struct LeapCase {
  int year;
  bool leap;
};

TEST(DateTime, LeapYearsFollowTheGregorianRule) {
  const std::vector<LeapCase> cases = {{1900, false}, {2000, true}, {2023, false}, {2024, true}, {2100, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(rtl::IsLeapYear(c.year), c.leap);
    EXPECT_EQ(rtl::DaysInMonth(c.year, 2), c.leap ? 29 : 28);
  }
  EXPECT_EQ(rtl::DaysInMonth(2023, 4), 30);
  EXPECT_EQ(rtl::DaysInMonth(2023, 12), 31);
}

TEST(DateTime, DatesThatDoNotExistAreRefused) {
  const std::vector<DateParts> invalid = {{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1}, {2024, 0, 1},
                                          {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}, {2024, 1, 32}};
  for (const auto& d : invalid) {
    SCOPED_TRACE(Text(d, {}));
    // The output starts at a marker, so the test can see that a refused date leaves it untouched.
    TDateTime result = 123;
    EXPECT_FALSE(rtl::TryEncodeDate(d.Year, d.Month, d.Day, result));
    EXPECT_EQ(result, 123);
    // The throwing forms raise EConvertError for the same parts, and EncodeDateTime refuses a bad
    // date even when paired with a valid time.
    EXPECT_THROW(rtl::EncodeDate(d.Year, d.Month, d.Day), rtl::EConvertError);
    EXPECT_THROW(rtl::EncodeDateTime(d, {}), rtl::EConvertError);
  }
  TDateTime leapDay = 0;
  EXPECT_TRUE(rtl::TryEncodeDate(2000, 2, 29, leapDay));
  // 2000-01-01 is 36526; adding the 31 days of January and 28 more gives 36585 for February 29.
  EXPECT_EQ(leapDay, 36585);
}

// Hours run 0 to 23, minutes and seconds 0 to 59 and milliseconds 0 to 999; each value just
// outside these ranges is refused by all three encoders.
TEST(DateTime, TimesThatDoNotExistAreRefused) {
  const std::vector<TimeParts> invalid = {{24, 0, 0, 0},   {0, 60, 0, 0}, {0, 0, 60, 0},
                                          {0, 0, 0, 1000}, {-1, 0, 0, 0}, {0, 0, 0, -1}};
  for (const auto& t : invalid) {
    SCOPED_TRACE(Text({}, t));
    TDateTime result = 0;
    EXPECT_FALSE(rtl::TryEncodeTime(t.Hour, t.Minute, t.Second, t.MilliSecond, result));
    EXPECT_THROW(rtl::EncodeTime(t.Hour, t.Minute, t.Second, t.MilliSecond), rtl::EConvertError);
    EXPECT_THROW(rtl::EncodeDateTime({2024, 1, 1}, t), rtl::EConvertError);
  }
  // 12:00 is exactly 0.5 of a day and 06:00 is 0.25; both are exact in binary, which is why
  // EXPECT_EQ can compare them.
  EXPECT_EQ(rtl::EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_EQ(rtl::EncodeTime(6, 0, 0, 0), 0.25);
}

struct DecodeCase {
  std::string label;
  TDateTime value;
  std::string expected;
};

TEST(DateTime, DecodingRoundsToTheNearestMillisecond) {
  const double lastDay2023 = rtl::EncodeDate(2023, 12, 31);
  // 0.4 ms short of midnight, which rounds up to 00:00 of the next day.
  const double almostMidnight = (kMsPerDay - 0.4) / kMsPerDay; // 23:59:59.9996
  // 0.6 ms short of midnight, which rounds down to 23:59:59.999 on the same day.
  const double justBefore = (kMsPerDay - 0.6) / kMsPerDay;     // 23:59:59.9994
  // The whole part picks the day, and the fraction counts forward from that day's midnight even
  // when the serial is negative. So -1.25 is day -1 plus 0.25 (06:00), -0.25 is day 0 plus 0.25,
  // and -1 - almostMidnight is day -1 at 23:59:59.9996, which rounds to the start of day 0.
  // Carries into the next month are checked in both a leap February and a common one.
  const std::vector<DecodeCase> cases = {
      {"new year", lastDay2023 + almostMidnight, "2024-01-01 00:00:00.000"},
      {"last millisecond", lastDay2023 + justBefore, "2023-12-31 23:59:59.999"},
      {"into a leap day", rtl::EncodeDate(2024, 2, 28) + almostMidnight, "2024-02-29 00:00:00.000"},
      {"over a common February", rtl::EncodeDate(2023, 2, 28) + almostMidnight, "2023-03-01 00:00:00.000"},
      {"rounding up", rtl::EncodeDate(2024, 3, 3) + 1.7 / kMsPerDay, "2024-03-03 00:00:00.002"},
      {"noon of day 0", 0.5, "1899-12-30 12:00:00.000"},
      {"before day 0, time counts forward", -1.25, "1899-12-29 06:00:00.000"},
      {"between -1 and 0", -0.25, "1899-12-30 06:00:00.000"},
      {"before day 0, rolling over", -1 - almostMidnight, "1899-12-30 00:00:00.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Decoded(c.value), c.expected);
  }
}

TEST(DateTime, EncodedPartsDecodeToThemselves) {
  const std::vector<std::pair<DateParts, TimeParts>> cases = {
      {{2024, 3, 3}, {14, 5, 9, 123}}, {{2024, 2, 29}, {23, 59, 59, 999}},  {{1899, 12, 29}, {6, 0, 0, 0}},
      {{1, 1, 1}, {0, 0, 0, 1}},       {{9999, 12, 31}, {23, 59, 59, 999}}, {{1753, 1, 1}, {12, 34, 56, 789}},
  };
  for (const auto& [date, time] : cases) {
    SCOPED_TRACE(Text(date, time));
    EXPECT_EQ(Decoded(rtl::EncodeDateTime(date, time)), Text(date, time));
  }
  // Day -1 plus 06:00 is -1 + 0.25 = -1.25, not -0.75, which matches how negative serials decode.
  EXPECT_EQ(rtl::EncodeDateTime({1899, 12, 29}, {6, 0, 0, 0}), -1.25);
}

// -693594 is one day before 0001-01-01 (-693593). 2958465 plus 0.4 ms short of a day rounds into
// year 10000, which the calendar does not hold.
TEST(DateTime, ValuesOutsideTheCalendarRaise) {
  const std::vector<TDateTime> values = {std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(), 1e10, -693594,
                                         2958465 + (kMsPerDay - 0.4) / kMsPerDay};
  for (const TDateTime v : values) {
    SCOPED_TRACE(v);
    EXPECT_THROW(rtl::DecodeDate(v), rtl::EConvertError);
    EXPECT_THROW(rtl::FormatDateTime("yyyy", v), rtl::EConvertError);
  }
}

struct FormatCase {
  std::string pattern;
  std::string expected;
};

// Pattern letters match without regard to case. "mm" right after an hour means minutes, otherwise
// months; three and four letters give short and long names, and single letters drop the leading
// zero. Quoted text and letters with no meaning are copied as they stand. "/" and ":" print the
// settings' separators. An AM/PM token switches hours to the 12-hour clock and prints its
// designator in the case written.
TEST(DateTime, FormatsThePatternsTheSystemWrites) {
  // A Sunday afternoon, with milliseconds.
  const TDateTime value = rtl::EncodeDateTime({2024, 3, 3}, {14, 5, 9, 123});
  const std::vector<FormatCase> cases = {
      {"yyyy-mm-dd hh:nn:ss", "2024-03-03 14:05:09"},
      {"yyyy-mm-dd hh:mm:ss:zzz", "2024-03-03 14:05:09:123"},
      {"yyyy-mm-dd hh.nn.ss.zzz", "2024-03-03 14.05.09.123"},
      {"yyyy_mm_dd_hh_nn_ss", "2024_03_03_14_05_09"},
      {"yyyymmdd", "20240303"},
      {"yyyy-mm-dd", "2024-03-03"},
      {"hh:nn:ss", "14:05:09"},
      {"hh", "14"},
      {"nn", "05"},
      {"mm", "03"},
      {"ss", "09"},
      {"mmm", "Mar"},
      {"mmmm", "March"},
      {"ddd", "Sun"},
      {"dddd", "Sunday"},
      {"yy/m/d h:n:s.z", "24-3-3 14:5:9.123"},
      {"YYYY-MM-DD HH:NN", "2024-03-03 14:05"},
      {"'at' hh\"h\"nn", "at 14h05"},
      {"yyyy'mm:dd'", "2024mm:dd"},
      {"ampm", "PM"},
      {"h ampm", "2 PM"},
      {"hh:nn am/pm", "02:05 pm"},
      {"hh:nn AM/PM", "02:05 PM"},
      {"h a/p", "2 p"},
      {"week: dddd", "week: Sunday"},
  };
  // The expected strings show that these default settings use "-" as the date separator, ":" as
  // the time separator, and English names.
  const rtl::FormatSettings invariant;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(rtl::FormatDateTime(c.pattern, value, invariant), c.expected);
  }
}

struct ClockCase {
  TimeParts time;
  std::string pattern;
  std::string expected;
};

// With an AM/PM token, hour 0 prints as 12 AM and hour 12 as 12 PM, and 11:59:59.999 is still AM;
// without one, "hh" stays on the 24-hour clock, so midnight prints as "00".
TEST(DateTime, TwelveHourClockShowsMidnightAndNoonAsTwelve) {
  const std::vector<ClockCase> cases = {
      {{0, 0, 0, 0}, "hh:nn ampm", "12:00 AM"},
      {{12, 0, 0, 0}, "hh:nn ampm", "12:00 PM"},
      {{0, 30, 0, 0}, "h:nn a/p", "12:30 a"},
      {{11, 0, 0, 0}, "ampm", "AM"},
      {{13, 0, 0, 0}, "ampm", "PM"},
      {{23, 59, 0, 0}, "hh:nn AM/PM", "11:59 PM"},
      {{11, 59, 59, 999}, "h am/pm", "11 am"},
      {{0, 0, 0, 0}, "hh", "00"},
      {{12, 0, 0, 0}, "h", "12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern + " " + Text({2024, 1, 1}, c.time));
    EXPECT_EQ(rtl::FormatDateTime(c.pattern, rtl::EncodeDateTime({2024, 1, 1}, c.time)), c.expected);
  }
}

TEST(DateTime, ShortMonthNamesComeFromTheSettings) {
  const std::vector<std::string> names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // With no settings passed, names come from the settings in force; each month's first day checks
  // one entry of that table.
  for (int month = 1; month <= 12; ++month)
    EXPECT_EQ(rtl::FormatDateTime("mmm", rtl::EncodeDate(2014, month, 1)), names[month - 1]);
}

TEST(DateTime, SeparatorsAndDesignatorsComeFromTheSettingsInUse) {
  rtl::FormatSettings german;
  german.DateSeparator = '.';
  german.TimeSeparator = '.';
  german.TimeAMString = "vorm.";
  german.TimePMString = "nachm.";
  german.ShortMonthNames[2] = "Mrz";
  const TDateTime value = rtl::EncodeDateTime({2024, 3, 3}, {14, 5, 9, 123});
  // The "/" and ":" in the pattern are replaced by the settings' separators rather than printed as
  // written.
  EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy hh:nn ampm", value, german), "03.03.2024 02.05 nachm.");
  EXPECT_EQ(rtl::FormatDateTime("d mmm", value, german), "3 Mrz");

  // ScopedFormatSettings puts german in force for calls that pass no settings, so the time
  // separator becomes "." here too.
  rtl::ScopedFormatSettings scoped(german);
  EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd hh:mm:ss:zzz", value), "2024-03-03 14.05.09.123");
}

TEST(DateTime, FormattingRoundsAtTheEndOfTheDay) {
  // Formatting rounds the way decoding does, so 0.4 ms before the end of 2023 prints as the first
  // moment of 2024.
  const TDateTime value = rtl::EncodeDate(2023, 12, 31) + (kMsPerDay - 0.4) / kMsPerDay;
  EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", value), "2024-01-01 00:00:00.000");
}

/// Sets TZ for the test's lifetime and restores it afterwards.
class TimeZone {
public:
  // The old TZ, if any, is saved for the destructor; tzset makes the C library reread TZ, and
  // without it local-time conversions would keep the old zone.
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // Puts TZ back, or removes it if there was none, then calls tzset again so later tests see the
  // original zone.
  ~TimeZone() {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

private:
  // Empty when TZ was unset, which tells the destructor to unset it rather than set it.
  std::optional<std::string> saved_;
};

TEST(DateTime, NowIsLocalWallClockTime) {
  // In POSIX TZ syntax the offset is what is added to local time to reach UTC, so a negative
  // offset puts the zone ahead of UTC.
  const TimeZone zone("XYZ-05:30"); // 5 h 30 min east of UTC, no daylight saving
  const auto utc = std::chrono::system_clock::now().time_since_epoch();
  // The Unix epoch is serial 25569, so UTC now in serial days is 25569 plus the elapsed seconds
  // divided by 86400.
  const double utcDays = 25569 + std::chrono::duration<double>(utc).count() / 86400;
  const TDateTime now = rtl::Now();
  // Local minus UTC should be 5.5/24 days, within one minute (1/1440 day) to allow for the time
  // between the two clock reads.
  EXPECT_NEAR(now - utcDays, 5.5 / 24, 1.0 / 1440);
  const double ms = (now - std::floor(now)) * kMsPerDay;
  // The time part must lie within 0.01 ms of a whole number, so Now yields whole milliseconds.
  EXPECT_NEAR(ms, std::round(ms), 0.01);
}

} // namespace
