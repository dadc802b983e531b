/*
 * Reads and writes the databases' date texts as TDateValue, for a picker that needs separate
 * numbers but must write back the same spelling. ParseDateValue accepts only the three fixed
 * layouts and valid dates of the years 100 to 9999, and keeps the fraction digits as text.
 * DateValueText writes them back with zero padding. WithPickedTime puts a picker's values into a
 * parsed value without changing its form, and keeps the fraction digits while the time of day is
 * unchanged.
 */
#include "ui/data/DateValueText.h"

#include <cstdio>

namespace {

constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;
constexpr std::size_t kMaxFraction = 6;
// The picker holds milliseconds, so three digits.
constexpr std::size_t kPickerFraction = 3;

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  // Fails when the run would pass the end; value is then left as it was.
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

bool ValidDate(int year, int month, int day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < kMinYear || year > kMaxYear || month < 1 || month > 12 || day < 1) return false;
  // Gregorian leap rule: for example 1900 is not a leap year, while 2000 is.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

/// "hh:nn:ss" with an optional fraction at text[at..]; true when it is all of the rest.
bool ReadTime(std::string_view text, std::size_t at, TDateValue& value) {
  // Each digit run is bounds-checked by Digits, and the separators are read only after the size
  // check shows eight characters from at.
  if (!Digits(text, at, 2, value.hour) || text.size() < at + 8 || text[at + 2] != ':' ||
      !Digits(text, at + 3, 2, value.minute) || text[at + 5] != ':' || !Digits(text, at + 6, 2, value.second))
    return false;
  if (value.hour > 23 || value.minute > 59 || value.second > 59) return false;
  std::size_t end = at + 8;
  // Only a '.' followed by 1 to 6 digits may follow the seconds; "12:00:00.", seven digits or a
  // trailing letter fail.
  if (end < text.size()) {
    if (text[end] != '.') return false;
    value.fraction = std::string(text.substr(end + 1));
    int ignored = 0;
    if (value.fraction.empty() || value.fraction.size() > kMaxFraction ||
        !Digits(value.fraction, 0, value.fraction.size(), ignored))
      return false;
  }
  return true;
}

std::string Padded(int value, int width) {
  char buffer[16];
  // Zero-pads to width, for example year 100 with width 4 gives "0100".
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  return buffer;
}

} // namespace

int TDateValue::Milliseconds() const {
  // Example: fraction "5" gives "500", which is 500 ms, and "123456" gives "123", which is 123 ms;
  // an empty fraction gives "000", which is 0.
  std::string digits = fraction.substr(0, kPickerFraction);
  digits.resize(kPickerFraction, '0');
  return std::stoi(digits);
}

std::optional<TDateValue> ParseDateValue(std::string_view text) {
  TDateValue value;
  // Only a time has ':' as its third character, so "12:30:00" is read as a time, while a date
  // starts with four year digits.
  if (text.size() >= 8 && text[2] == ':') {
    value.form = TDateValue::Form::Time;
    if (!ReadTime(text, 0, value)) return std::nullopt;
    return value;
  }
  if (text.size() < 10 || !Digits(text, 0, 4, value.year) || text[4] != '-' || !Digits(text, 5, 2, value.month) ||
      text[7] != '-' || !Digits(text, 8, 2, value.day) || !ValidDate(value.year, value.month, value.day))
    return std::nullopt;
  // Exactly ten characters is a plain date; anything longer must be a space and then a full time.
  if (text.size() == 10) {
    value.form = TDateValue::Form::Date;
    return value;
  }
  if (text[10] != ' ' || !ReadTime(text, 11, value)) return std::nullopt;
  value.form = TDateValue::Form::DateTime;
  return value;
}

std::string DateValueText(const TDateValue& value) {
  const std::string date = Padded(value.year, 4) + "-" + Padded(value.month, 2) + "-" + Padded(value.day, 2);
  std::string time = Padded(value.hour, 2) + ":" + Padded(value.minute, 2) + ":" + Padded(value.second, 2);
  if (!value.fraction.empty()) time += "." + value.fraction;
  switch (value.form) {
  case TDateValue::Form::Date:
    return date;
  case TDateValue::Form::Time:
    return time;
  case TDateValue::Form::DateTime:
    break;
  }
  return date + " " + time;
}

TDateValue WithPickedTime(const TDateValue& value, int year, int month, int day, int hour, int minute, int second,
                          int milliseconds) {
  TDateValue picked = value;
  picked.year = year;
  picked.month = month;
  picked.day = day;
  // Compares at millisecond precision, so digits beyond the third count as unchanged when the
  // picker still shows the same time.
  const bool sameTime =
      hour == value.hour && minute == value.minute && second == value.second && milliseconds == value.Milliseconds();
  picked.hour = hour;
  picked.minute = minute;
  picked.second = second;
  if (!sameTime) {
    std::string digits = Padded(milliseconds, 3);
    // Example: the fraction "123456" with a picked 500 ms becomes "500000". An empty fraction with
    // 250 ms becomes "250", and with 0 ms it stays empty. The fraction "5" with 750 ms is cut to
    // "7".
    const std::size_t width =
        value.fraction.empty() ? (milliseconds == 0 ? 0 : kPickerFraction) : value.fraction.size();
    digits.resize(width, '0');
    picked.fraction = digits;
  }
  return picked;
}
