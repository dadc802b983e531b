#include "formats/DateValueCutting.h"

#include "platform/rtl/StringReplace.h"

#include <algorithm>

std::string Mid(std::string_view value, int from, int to) {
  if (from < 1 || to < from || static_cast<std::size_t>(from) > value.size()) return {};
  return std::string(value.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)));
}

std::string MidToEnd(std::string_view value, int from) { return Mid(value, from, static_cast<int>(value.size())); }

std::string Piece(std::string_view value, char separator, int number) {
  std::size_t start = 0;
  for (int index = 1; index < number; ++index) {
    const std::size_t next = value.find(separator, start);
    if (next == std::string_view::npos) return {};
    start = next + 1;
  }
  return std::string(value.substr(start, value.find(separator, start) - start));
}

std::string ReplaceFirstN(std::string value, std::string_view from, std::string_view to, int count) {
  for (int index = 0; index < count; ++index) value = rtl::StringReplace(value, from, to, rtl::ReplaceMode::First);
  return value;
}

std::string DayMonthYearToIso(std::string_view date, char separator) {
  return Piece(date, separator, 3) + "-" + Piece(date, separator, 2) + "-" + Piece(date, separator, 1);
}
