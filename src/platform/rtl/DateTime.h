#pragma once

#include "platform/rtl/FormatSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

/// Days since 1899-12-30 00:00; the fraction is the time of day. Before that day the whole part
/// is negative and the fraction still counts forward from midnight: -1.25 is 1899-12-29 06:00.
/// Valid values lie from 0001-01-01 to 9999-12-31; decoding anything else raises EConvertError.
using TDateTime = double;

struct DateParts {
  int Year = 0, Month = 0, Day = 0;
  bool operator==(const DateParts&) const = default;
};
struct TimeParts {
  int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
  bool operator==(const TimeParts&) const = default;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

/// Raise EConvertError for a date or time that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int milliSecond);
TDateTime EncodeDateTime(const DateParts& date, const TimeParts& time);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int milliSecond, TDateTime& result);

/// Decoding rounds to the nearest millisecond (23:59:59.9996 decodes as the next day's 00:00:00.000).
DateParts DecodeDate(TDateTime value);
TimeParts DecodeTime(TDateTime value);
void DecodeDateTime(TDateTime value, DateParts& date, TimeParts& time);

/// Local wall-clock time now.
TDateTime Now();

/// Milliseconds since an arbitrary start; never goes back.
std::int64_t TickCount();
/// TickCount read at the system's coarse resolution (a few milliseconds) where it has one,
/// which costs a fraction of a precise read: for a rhythm checked once per row, not for an
/// elapsed time that is shown.
std::int64_t CoarseTickCount();

/// Formats with the platform's patterns: "yyyy", "yy", "m", "mm", "mmm", "mmmm", "d", "dd",
/// "ddd", "dddd", "h", "hh", "n", "nn", "s", "ss", "z", "zzz", "ampm", "am/pm", "a/p";
/// "m"/"mm" right after "h"/"hh" are minutes; "/" and ":" give the settings' date and time
/// separators; text in quotes is literal; other characters are copied.
std::string FormatDateTime(std::string_view pattern, TDateTime value,
                           const FormatSettings& settings = DefaultFormatSettings());

} // namespace rtl
