#include "db/FieldValueText.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <cstdio>

namespace {

/// Reads exactly digits decimal digits at pos and moves pos past them.
int ReadNumber(std::string_view text, std::size_t& pos, std::size_t digits) {
  if (pos + digits > text.size()) throw rtl::EConvertError("");
  int result = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') throw rtl::EConvertError("");
    result = result * 10 + (c - '0');
  }
  pos += digits;
  return result;
}

void Expect(std::string_view text, std::size_t& pos, char separator) {
  if (pos >= text.size() || text[pos] != separator) throw rtl::EConvertError("");
  ++pos;
}

/// "yyyy-mm-dd" at pos, checked as a calendar date.
std::string ReadDate(std::string_view text, std::size_t& pos) {
  const int year = ReadNumber(text, pos, 4);
  Expect(text, pos, '-');
  const int month = ReadNumber(text, pos, 2);
  Expect(text, pos, '-');
  const int day = ReadNumber(text, pos, 2);
  rtl::TDateTime unused = 0;
  if (!rtl::TryEncodeDate(year, month, day, unused)) throw rtl::EConvertError("");
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
  return buffer;
}

/// "hh:nn:ss" at pos, checked as a time of day; a fraction after it is skipped.
std::string ReadTime(std::string_view text, std::size_t& pos) {
  const int hour = ReadNumber(text, pos, 2);
  Expect(text, pos, ':');
  const int minute = ReadNumber(text, pos, 2);
  Expect(text, pos, ':');
  const int second = ReadNumber(text, pos, 2);
  rtl::TDateTime unused = 0;
  if (!rtl::TryEncodeTime(hour, minute, second, 0, unused)) throw rtl::EConvertError("");
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hour, minute, second);
  return buffer;
}

std::string Convert(dac::FieldType type, std::string_view value) {
  std::size_t pos = 0;
  std::string result;
  if (type == dac::FieldType::ftTime) {
    result = ReadTime(value, pos);
  } else {
    result = ReadDate(value, pos);
    if (type == dac::FieldType::ftDateTime) {
      std::string time = "00:00:00";
      if (pos < value.size()) {
        Expect(value, pos, ' ');
        time = ReadTime(value, pos);
      }
      result += ' ' + time;
    }
  }
  if (pos != value.size()) throw rtl::EConvertError("");
  return result;
}

} // namespace

std::string FieldValueToText(dac::FieldType type, std::string_view value) {
  if (type != dac::FieldType::ftDate && type != dac::FieldType::ftTime && type != dac::FieldType::ftDateTime)
    return std::string(value);
  try {
    return Convert(type, value);
  } catch (const rtl::EConvertError&) {
    throw rtl::EConvertError("'" + std::string(value) + "' is not a valid date and time");
  }
}
