#pragma once

#include <optional>
#include <string>
#include <string_view>

/// A date, time or date-time value in the text form the databases give and take:
/// "yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss" or "hh:nn:ss", each time with up to six fraction digits.
struct TDateValue {
  enum class Form { Date, DateTime, Time };
  Form form = Form::DateTime;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  /// The fraction digits as written, "" for none.
  std::string fraction;

  /// The first three fraction digits as milliseconds.
  int Milliseconds() const;
};

/// The value when a date picker can hold it: one of the three forms, a valid date of the years
/// 100 to 9999, a time of day below 24 hours. Nothing for anything else (zero dates, TIME beyond
/// 24 hours, other spellings), which the picker shows as read-only text instead.
std::optional<TDateValue> ParseDateValue(std::string_view text);
std::string DateValueText(const TDateValue& value);
/// The value with the picker's date and time put in: its form kept, its fraction digits kept
/// while the time stays, else the picker's milliseconds written with as many digits as before.
TDateValue WithPickedTime(const TDateValue& value, int year, int month, int day, int hour, int minute, int second,
                          int milliseconds);
