/*
 * Converts between calendar dates and times and TDateTime day counts, and formats such values as
 * text. Encoding turns a date into a day number with DaysFromCivil, shifted by kEpochFromUnix so
 * that 1899-12-30 is day 0, and adds the time of day as a fraction of a day. Decoding goes back
 * through Split, which validates the value and rounds it to whole milliseconds, then through
 * CivilFromDays and TimeOfDay. DateTimeFormatter decodes its value once, then walks the pattern
 * left to right, remembering whether the last field was an hour so that a following "m" means
 * minutes. Now, TickCount and CoarseTickCount read the system clocks.
 */
#include "platform/rtl/DateTime.h"

#include "platform/rtl/Exception.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>

namespace rtl {

namespace {

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr std::int64_t kMsPerHour = 60 * kMsPerMinute;
constexpr std::int64_t kMsPerDay = 24 * kMsPerHour;
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;
/// Day number of 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kEpochFromUnix = -25569;

/// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil calendar algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March so that the leap day falls at the end of the year; January and
  // February belong to the previous year.
  y -= m <= 2;
  // This is floor(y / 400) for negative years too. Each 400-year era has 146097 days.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year counted from March 1. For January, (153 * 10 + 2) / 5 gives 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Trace for 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 -
  // 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

DateParts CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // Months 1 and 2 were counted in the previous March-based year, so they move forward one year
  // again.
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

bool ValidDate(int year, int month, int day) {
  // The month is checked before DaysInMonth is called, because DaysInMonth throws for a month
  // outside 1..12.
  return year >= kMinYear && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

bool ValidTime(int hour, int minute, int second, int milliSecond) {
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && milliSecond >= 0 &&
         milliSecond < 1000;
}

std::int64_t DayNumber(int year, int month, int day) {
  // DaysFromCivil gives -25569 for 1899-12-30, so that date becomes day 0.
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochFromUnix;
}

// These are computed at start-up rather than at compile time, and they bound every value Split
// accepts.
const std::int64_t kMinDayNumber = DayNumber(kMinYear, 1, 1);
const std::int64_t kMaxDayNumber = DayNumber(kMaxYear, 12, 31);

/// A value split into its calendar day and the millisecond of that day, rounded to the nearest
/// millisecond. The fraction counts forward from midnight on both sides of day 0, so -1.25 is
/// 06:00 on the day before 1899-12-30.
struct DayAndTime {
  std::int64_t day;
  std::int64_t ms;
};

DayAndTime Split(TDateTime value) {
  // Rejects NaN, infinity, and values a whole day or more outside the valid range. kMaxDayNumber +
  // 0.5 still passes.
  if (!std::isfinite(value) || value <= static_cast<double>(kMinDayNumber) - 1 ||
      value >= static_cast<double>(kMaxDayNumber) + 1)
    throw EConvertError("Invalid date-time value " + std::to_string(value));
  // trunc rounds toward zero. For -1.25 the whole part is -1 and the fraction 0.25 gives 21600000
  // ms, so 06:00 on day -1.
  const double whole = std::trunc(value);
  auto day = static_cast<std::int64_t>(whole);
  auto ms = static_cast<std::int64_t>(std::llround(std::fabs(value - whole) * static_cast<double>(kMsPerDay)));
  // Rounding can reach a full day. 0.99999999999 gives 86400000 ms and becomes 00:00 of the next
  // day; for -1.99999999999, the whole part -1 becomes day 0.
  if (ms == kMsPerDay) {
    ++day;
    ms = 0;
  }
  // The carry above can push the last valid day past kMaxDayNumber, so the range is checked again.
  if (day < kMinDayNumber || day > kMaxDayNumber)
    throw EConvertError("Invalid date-time value " + std::to_string(value));
  return {day, ms};
}

TimeParts TimeOfDay(std::int64_t ms) {
  // ms must lie in [0, kMsPerDay). For example, 45296789 gives 12:34:56.789.
  return {static_cast<int>(ms / kMsPerHour), static_cast<int>(ms / kMsPerMinute % 60),
          static_cast<int>(ms / kMsPerSecond % 60), static_cast<int>(ms % kMsPerSecond)};
}

/// 0 for Sunday .. 6 for Saturday; day 0 (1899-12-30) was a Saturday.
int WeekDay(std::int64_t day) { return static_cast<int>(((day + 6) % 7 + 7) % 7); }

} // namespace

// Gregorian rule: 1900 is not a leap year, but 2000 is.
bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) throw EConvertError("Invalid month " + std::to_string(month));
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (!ValidDate(year, month, day)) return false;
  result = static_cast<double>(DayNumber(year, month, day));
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int milliSecond, TDateTime& result) {
  if (!ValidTime(hour, minute, second, milliSecond)) return false;
  // The int64 constants widen the int fields before multiplying. For example, 12:00 gives 43200000
  // ms, which is 0.5 of a day.
  const std::int64_t ms = hour * kMsPerHour + minute * kMsPerMinute + second * kMsPerSecond + milliSecond;
  result = static_cast<double>(ms) / static_cast<double>(kMsPerDay);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime result = 0;
  if (!TryEncodeDate(year, month, day, result))
    throw EConvertError("Invalid date " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                        std::to_string(day));
  return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int milliSecond) {
  TDateTime result = 0;
  if (!TryEncodeTime(hour, minute, second, milliSecond, result))
    throw EConvertError("Invalid time " + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                        std::to_string(second) + "." + std::to_string(milliSecond));
  return result;
}

TDateTime EncodeDateTime(const DateParts& date, const TimeParts& time) {
  const TDateTime day = EncodeDate(date.Year, date.Month, date.Day);
  const TDateTime fraction = EncodeTime(time.Hour, time.Minute, time.Second, time.MilliSecond);
  // Before 1899-12-30 the fraction is subtracted so that it still counts forward from midnight.
  // For 1899-12-29 06:00 this gives -1 - 0.25 = -1.25, which Split reads back. Day 0 itself adds
  // the fraction.
  return day < 0 ? day - fraction : day + fraction;
}

DateParts DecodeDate(TDateTime value) { return CivilFromDays(Split(value).day + kEpochFromUnix); }

TimeParts DecodeTime(TDateTime value) { return TimeOfDay(Split(value).ms); }

void DecodeDateTime(TDateTime value, DateParts& date, TimeParts& time) {
  const DayAndTime split = Split(value);
  date = CivilFromDays(split.day + kEpochFromUnix);
  time = TimeOfDay(split.ms);
}

TDateTime Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The milliseconds come from the same time point as seconds, so the two parts agree.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  // localtime_r gives local broken-down time, with tm_year counted from 1900 and tm_mon from 0;
  // the encoding call below corrects both.
  localtime_r(&seconds, &local);
  return EncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                        {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms)});
}

std::int64_t TickCount() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  // The steady clock's start is unspecified, so only differences between two readings mean
  // anything.
  return std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
}

std::int64_t CoarseTickCount() {
#ifdef CLOCK_MONOTONIC_COARSE
  // The same clock as steady_clock on Linux, so both ticks count from the same start.
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0)
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
#endif
  // Used when no coarse clock exists or clock_gettime fails.
  return TickCount();
}

namespace {

/// Renders one pattern; the value is decoded once up front.
class DateTimeFormatter {
public:
  // split_ is declared before date_ and time_ because their initializers read it. Split raises
  // EConvertError before any output is made. pattern_ and settings_ are held as a view and a
  // reference, so the formatter must not outlive them; FormatDateTime keeps it as a temporary.
  DateTimeFormatter(std::string_view pattern, TDateTime value, const FormatSettings& settings)
      : pattern_(pattern), settings_(settings), split_(Split(value)), date_(CivilFromDays(split_.day + kEpochFromUnix)),
        time_(TimeOfDay(split_.ms)), twelveHour_(HasHalfDayToken(pattern)) {}

  std::string Run() {
    while (pos_ < pattern_.size()) Step();
    return out_;
  }

private:
  enum class Last { None, Hour, Other };

  static bool StartsWithNoCase(std::string_view text, std::size_t pos, std::string_view prefix) {
    // Only text is lowered, so prefix must be lowercase. pos must not exceed text.size().
    if (text.size() - pos < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[pos + i])) != prefix[i]) return false;
    return true;
  }

  /// "ampm", "am/pm" or "a/p" anywhere outside quotes switches hours to the 12-hour clock.
  static bool HasHalfDayToken(std::string_view pattern) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      const char c = pattern[i];
      if (c == '"' || c == '\'') {
        const std::size_t close = pattern.find(c, i + 1);
        // An unclosed quote makes the rest of the pattern literal, so no half-day token can follow
        // it.
        if (close == std::string_view::npos) return false;
        i = close;
      } else if (HalfDayTokenLength(pattern, i) > 0) {
        return true;
      }
    }
    return false;
  }

  static std::size_t HalfDayTokenLength(std::string_view pattern, std::size_t pos) {
    if (StartsWithNoCase(pattern, pos, "ampm")) return 4;
    if (StartsWithNoCase(pattern, pos, "am/pm")) return 5;
    if (StartsWithNoCase(pattern, pos, "a/p")) return 3;
    return 0;
  }

  std::size_t RunLength(char lower) const {
    std::size_t n = 0;
    while (pos_ + n < pattern_.size() && std::tolower(static_cast<unsigned char>(pattern_[pos_ + n])) == lower) ++n;
    return n;
  }

  void Number(int value, int width) {
    std::string digits = std::to_string(value);
    // Pads with zeros but never cuts digits. Year 5 with "yyyy" gives "0005", and minute 7 with
    // "nn" gives "07".
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    out_ += digits;
  }

  void Step() {
    const char c = pattern_[pos_];
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c == '"' || c == '\'') return Literal(c);
    if (c == '/') return Copy(settings_.DateSeparator);
    if (c == ':') return Copy(settings_.TimeSeparator);
    // An 'a' that starts no half-day token falls through to the default case and is copied.
    if (lower == 'a' && HalfDayTokenLength(pattern_, pos_) > 0) return HalfDay();
    const std::size_t n = RunLength(lower);
    switch (lower) {
    case 'y':
      // "y" and "yy" give the year modulo 100 in two digits. Three or more y's give the full year
      // padded to four digits.
      Number(n <= 2 ? date_.Year % 100 : date_.Year, n <= 2 ? 2 : 4);
      break;
    case 'm':
      Month(n);
      break;
    case 'd':
      Day(n);
      break;
    case 'h':
      Number(Hour(), n == 1 ? 1 : 2);
      break;
    case 'n':
      Number(time_.Minute, n == 1 ? 1 : 2);
      break;
    case 's':
      Number(time_.Second, n == 1 ? 1 : 2);
      break;
    case 'z':
      // "z" and "zz" give unpadded milliseconds; "zzz" and longer give three digits.
      Number(time_.MilliSecond, n <= 2 ? 1 : 3);
      break;
    default:
      // Copy advances pos_ and returns before last_ is updated, so copied characters keep last_ as
      // it was. Literal and HalfDay do the same, which is why "hh:mm" and "hh mm" both give
      // minutes.
      return Copy(c);
    }
    // Any other field resets last_ to Other, so in "hh dd mm" the "mm" is the month again.
    last_ = lower == 'h' ? Last::Hour : Last::Other;
    pos_ += n;
  }

  void Month(std::size_t n) {
    // "m"/"mm" right after an hour are minutes ("hh:mm"), as the platform's patterns have it.
    if (n <= 2 && last_ == Last::Hour) return Number(time_.Minute, static_cast<int>(n));
    if (n <= 2) return Number(date_.Month, static_cast<int>(n));
    // Four or more m's give the long name. The name arrays are indexed by Month - 1.
    out_ += n == 3 ? settings_.ShortMonthNames[date_.Month - 1] : settings_.LongMonthNames[date_.Month - 1];
  }

  void Day(std::size_t n) {
    if (n <= 2) return Number(date_.Day, static_cast<int>(n));
    // Gives 0 for Sunday, which indexes the day-name arrays.
    const int weekDay = WeekDay(split_.day);
    out_ += n == 3 ? settings_.ShortDayNames[weekDay] : settings_.LongDayNames[weekDay];
  }

  int Hour() const {
    if (!twelveHour_) return time_.Hour;
    // 0 gives 12, 13 gives 1, and 12 stays 12.
    const int hour = time_.Hour % 12;
    return hour == 0 ? 12 : hour;
  }

  /// "ampm" gives the settings' texts; "am/pm" and "a/p" give the pattern's own letters in its case.
  void HalfDay() {
    const std::size_t length = HalfDayTokenLength(pattern_, pos_);
    const bool pm = time_.Hour >= 12;
    if (length == 4)
      out_ += pm ? settings_.TimePMString : settings_.TimeAMString;
    else if (length == 5)
      out_ += pattern_.substr(pos_ + (pm ? 3 : 0), 2);
    else
      out_ += pattern_[pos_ + (pm ? 2 : 0)];
    pos_ += length;
  }

  void Literal(char quote) {
    const std::size_t close = pattern_.find(quote, pos_ + 1);
    const std::size_t end = close == std::string_view::npos ? pattern_.size() : close;
    out_ += pattern_.substr(pos_ + 1, end - pos_ - 1);
    // Only the same quote character closes the literal. The closing quote is skipped but not
    // copied.
    pos_ = close == std::string_view::npos ? end : end + 1;
  }

  void Copy(char c) {
    out_ += c;
    ++pos_;
  }

  std::string_view pattern_;
  const FormatSettings& settings_;
  DayAndTime split_;
  DateParts date_;
  TimeParts time_;
  bool twelveHour_;
  std::size_t pos_ = 0;
  Last last_ = Last::None;
  std::string out_;
};

} // namespace

std::string FormatDateTime(std::string_view pattern, TDateTime value, const FormatSettings& settings) {
  return DateTimeFormatter(pattern, value, settings).Run();
}

} // namespace rtl
