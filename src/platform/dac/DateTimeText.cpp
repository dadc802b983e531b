/*
 * Converts date-time values to the text the engines read, and parses such text back. DateTimeText
 * decodes the value into parts and prints only the parts the column type needs. ParseDateTimeText
 * walks the text with a position that Number, Expect and Time move forward. Any failure ends in
 * Refuse, which raises EConvertError quoting the whole text.
 */
#include "platform/dac/DateTimeText.h"

#include "platform/dac/Value.h"
#include "platform/rtl/Exception.h"

#include <cstdio>

namespace dac {
namespace {

constexpr int kMillisecondsPerSecond = 1000;

/// Reads exactly `digits` decimal digits at pos.
bool Number(std::string_view text, std::size_t& pos, std::size_t digits, int& value) {
  // Text too short for all the digits fails before any character is read; pos moves only when
  // every digit has been read.
  if (pos + digits > text.size()) return false;
  value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += digits;
  return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

bool Time(std::string_view text, std::size_t& pos, rtl::TimeParts& time) {
  if (!Number(text, pos, 2, time.Hour) || !Expect(text, pos, ':') || !Number(text, pos, 2, time.Minute) ||
      !Expect(text, pos, ':') || !Number(text, pos, 2, time.Second))
    return false;
  if (pos == text.size() || text[pos] != '.') return true;
  // Each fraction digit first divides the scale by ten, so digits weigh 100, 10 and 1 milliseconds
  // and later digits are skipped: ".5" adds 500, ".1239" adds 123.
  int scale = kMillisecondsPerSecond;
  for (++pos; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
    if ((scale /= 10) > 0) time.MilliSecond += (text[pos] - '0') * scale;
  return true;
}

[[noreturn]] void Refuse(std::string_view text) {
  throw rtl::EConvertError("'" + std::string(text) + "' is not a valid date and time");
}

} // namespace

std::string DateTimeText(rtl::TDateTime value, FieldType type) {
  rtl::DateParts date;
  rtl::TimeParts time;
  rtl::DecodeDateTime(value, date, time);
  char buffer[48];
  if (type == FieldType::ftDate) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.Year, date.Month, date.Day);
    return buffer;
  }
  // length holds where the time starts: after the date and its space for most types, at zero for
  // ftTime. 9:05:07 with 250 milliseconds prints as "09:05:07.250".
  int length = 0;
  if (type != FieldType::ftTime)
    length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d ", date.Year, date.Month, date.Day);
  length +=
      std::snprintf(buffer + length, sizeof buffer - length, "%02d:%02d:%02d", time.Hour, time.Minute, time.Second);
  if (time.MilliSecond != 0) std::snprintf(buffer + length, sizeof buffer - length, ".%03d", time.MilliSecond);
  return buffer;
}

void Value::SetDateTime(double value, FieldType type) { SetText(DateTimeText(value, type)); }

rtl::TDateTime ParseDateTimeText(std::string_view text) {
  std::size_t pos = 0;
  // Time-only text keeps these date parts.
  rtl::DateParts date{1899, 12, 30};
  rtl::TimeParts time;
  // A colon at index 2 ("hh:") marks time-only text; otherwise the text must begin with a full
  // "yyyy-mm-dd" date.
  const bool timeOnly = text.size() > 2 && text[2] == ':';
  if (timeOnly) {
    if (!Time(text, pos, time)) Refuse(text);
  } else {
    if (!Number(text, pos, 4, date.Year) || !Expect(text, pos, '-') || !Number(text, pos, 2, date.Month) ||
        !Expect(text, pos, '-') || !Number(text, pos, 2, date.Day))
      Refuse(text);
    if (pos < text.size() && (text[pos] == ' ' || text[pos] == 'T')) {
      ++pos;
      if (!Time(text, pos, time)) Refuse(text);
    }
  }
  // Anything left over after the date or time makes the whole text invalid.
  if (pos != text.size()) Refuse(text);
  // Parts that parse but cannot be encoded, such as month 13, raise the same message as bad
  // syntax.
  try {
    return rtl::EncodeDateTime(date, time);
  } catch (const rtl::EConvertError&) {
    Refuse(text);
  }
}

} // namespace dac
