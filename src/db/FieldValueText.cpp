/*
 * Turns a query field's value into text, rewriting date, time and date-time values into fixed
 * patterns, and builds number display formats from field definitions. Dates are parsed by hand
 * from the engine's text at fixed positions; any malformed part raises EConvertError, and the
 * parsed value is then formatted again.
 */
#include "db/FieldValueText.h"

#include "platform/dac/Query.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <string_view>

using dac::FieldType;

namespace {

constexpr std::string_view DatePattern = "yyyy-mm-dd";
constexpr std::string_view TimePattern = "hh:nn:ss";
constexpr std::string_view DateTimePattern = "yyyy-mm-dd hh:nn:ss";
constexpr std::string_view WholeNumberFormat = "#0";
constexpr std::string_view FractionFormatHead = "#0.";

[[noreturn]] void RaiseNotADate(std::string_view text) {
  throw rtl::EConvertError("\"" + std::string(text) + "\" is not a valid date and time");
}

/// The digits of text[from, from + count) as a number.
int Digits(std::string_view text, std::size_t from, std::size_t count) {
  if (from + count > text.size()) RaiseNotADate(text);
  const auto value = rtl::TryStrToInt(text.substr(from, count));
  // The sign check is needed because a signed number such as "+1" would parse even though it is
  // not all digits.
  if (!value || text[from] == '-' || text[from] == '+') RaiseNotADate(text);
  return *value;
}

void Expect(std::string_view text, std::size_t at, std::string_view separators) {
  if (at >= text.size() || separators.find(text[at]) == std::string_view::npos) RaiseNotADate(text);
}

/// The milliseconds of a fraction of a second written with any number of digits.
int Milliseconds(std::string_view text, std::string_view digits) {
  // Example: "7" pads to 700 milliseconds and "123456" is cut to 123; an empty or non-digit
  // fraction raises.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) RaiseNotADate(text);
  std::string first3(digits.substr(0, 3));
  first3.resize(3, '0');
  return rtl::StrToInt(first3);
}

/// "hh:nn[:ss[.fraction]]" starting at from; the fraction is cut to milliseconds.
rtl::TDateTime ParseTime(std::string_view text, std::size_t from) {
  const int hour = Digits(text, from, 2);
  Expect(text, from + 2, ":");
  const int minute = Digits(text, from + 3, 2);
  int second = 0;
  int milliSecond = 0;
  // Example: "12:34" ends after the minutes and gives 0 seconds; "12:34:56.7" gives 56 seconds and
  // 700 milliseconds. Anything after the seconds other than a dot raises.
  if (const std::size_t at = from + 5; at < text.size()) {
    Expect(text, at, ":");
    second = Digits(text, at + 1, 2);
    if (at + 3 < text.size()) {
      Expect(text, at + 3, ".");
      milliSecond = Milliseconds(text, text.substr(at + 4));
    }
  }
  rtl::TDateTime result = 0;
  // Parts out of range, such as minute 61, fail to encode and raise.
  if (!rtl::TryEncodeTime(hour, minute, second, milliSecond, result)) RaiseNotADate(text);
  return result;
}

/// The date-time value of an engine's date text: "yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss" (also with
/// "T" and a fraction) or a time of day alone.
rtl::TDateTime ParseDateTime(std::string_view text) {
  // A colon at index 2 marks a time of day alone, read from the start of the text.
  if (text.size() >= 3 && text[2] == ':') return ParseTime(text, 0);
  const int year = Digits(text, 0, 4);
  Expect(text, 4, "-");
  const int month = Digits(text, 5, 2);
  Expect(text, 7, "-");
  const int day = Digits(text, 8, 2);
  rtl::TDateTime date = 0;
  if (!rtl::TryEncodeDate(year, month, day, date)) RaiseNotADate(text);
  // Exactly ten characters is a bare date; otherwise a space or T must follow it, and a time
  // starts at index 11.
  if (text.size() == 10) return date;
  Expect(text, 10, " T");
  return date + ParseTime(text, 11);
}

std::string_view StandardPattern(FieldType type) {
  switch (type) {
  case FieldType::ftDate:
    return DatePattern;
  case FieldType::ftTime:
    return TimePattern;
  case FieldType::ftDateTime:
    return DateTimePattern;
  default:
    return {};
  }
}

std::string NumberDisplayFormat(const dac::FieldDef& field) {
  switch (field.DataType) {
  case FieldType::ftSmallint:
  case FieldType::ftInteger:
  case FieldType::ftWord:
  case FieldType::ftAutoInc:
    return std::string(WholeNumberFormat);
  case FieldType::ftFloat:
    // Example: a float with Precision 3 gives "#0.###"; a negative Precision or Scale counts as 0,
    // which gives "#0.".
    return std::string(FractionFormatHead) + std::string(static_cast<std::size_t>(std::max(field.Precision, 0)), '#');
  case FieldType::ftBCD:
    return std::string(FractionFormatHead) + std::string(static_cast<std::size_t>(std::max(field.Scale, 0)), '#');
  default:
    return {};
  }
}

} // namespace

std::string FieldValueToText(const dac::Query& query, std::size_t field) {
  const std::string_view pattern = StandardPattern(query.Fields().at(field).DataType);
  // Null values and non-date types skip parsing and return the query's own text.
  if (pattern.empty() || query.IsNull(field)) return query.AsString(field);
  // Date values are parsed from Value and formatted again, so any fraction of a second drops out
  // of the text.
  return rtl::FormatDateTime(pattern, ParseDateTime(query.Value(field)));
}

void SetNumberDisplayFormats(const std::vector<dac::FieldDef>& fields, std::vector<std::string>& displayFormats) {
  displayFormats.clear();
  // One format per field, in field order, replacing any formats passed in.
  for (const dac::FieldDef& field : fields) displayFormats.push_back(NumberDisplayFormat(field));
}
