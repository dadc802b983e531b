/*
 * Cuts and reorders date value text by 1-based position, by separator-delimited piece and by
 * first-occurrence replacement. RewriteSharedDateForm uses these helpers to pick a rewrite by
 * format for the forms that several kinds share; the kinds' parsers also call the helpers
 * directly. Mid and Piece give empty or shortened text for positions or pieces that are not there.
 */
#include "formats/DateValueCutting.h"

#include "base/text/StringUtils.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StringReplace.h"

#include <algorithm>

std::string Mid(std::string_view value, int from, int to) {
  // A from below 1, a to before from, or a start past the end gives empty text; substr clamps the
  // length, so Mid("2020", 3, 10) gives "20".
  if (from < 1 || to < from || static_cast<std::size_t>(from) > value.size()) return {};
  return std::string(value.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)));
}

std::string MidToEnd(std::string_view value, int from) { return Mid(value, from, static_cast<int>(value.size())); }

std::string Piece(std::string_view value, char separator, int number) {
  std::size_t start = 0;
  // Each pass moves start past the next separator. For Piece("a.b.c", '.', 2), start stops at 2
  // and the result is "b".
  for (int index = 1; index < number; ++index) {
    const std::size_t next = value.find(separator, start);
    if (next == std::string_view::npos) return {};
    start = next + 1;
  }
  // When no separator follows, find gives npos and substr clamps the count, so the last piece runs
  // to the end. A number of 1 or less gives the first piece.
  return std::string(value.substr(start, value.find(separator, start) - start));
}

std::string ReplaceFirstN(std::string value, std::string_view from, std::string_view to, int count) {
  // Each pass replaces the then-first occurrence, so the first count occurrences change from left
  // to right, provided that to holds no from.
  for (int index = 0; index < count; ++index) value = rtl::StringReplace(value, from, to, rtl::ReplaceMode::First);
  return value;
}

std::string DayMonthYearToIso(std::string_view date, char separator) {
  // For example, "31.12.2020" with '.' gives "2020-12-31".
  return Piece(date, separator, 3) + "-" + Piece(date, separator, 2) + "-" + Piece(date, separator, 1);
}

std::optional<std::string> RewriteSharedDateForm(std::string_view format, const std::string& value) {
  // date and time are the text on either side of the blank; only the forms that hold a blank use
  // them.
  const std::string date = TextBefore(value, " ");
  const std::string time = TextAfter(value, " ");
  auto is = [format](std::string_view candidate) { return rtl::SameText(format, candidate); };
  if (is("mm.dd.yyyy hh24.mi.ss")) return rtl::StringReplace(date, ".", "/") + " " + rtl::StringReplace(time, ".", ":");
  if (is("dd.mm.yyyy hh24:mi:ss") || is("dd.mm.yyyy. hh24:mi:ss")) return DayMonthYearToIso(date, '.') + " " + time;
  if (is("dd.mm.yyyy.")) return DayMonthYearToIso(value, '.');
  // "2020_12_31_10:00:00": the first two underscores become dashes, then the one left becomes a
  // blank, giving "2020-12-31 10:00:00".
  if (is("yyyy_mm_dd_hh24:mi:ss")) return ReplaceFirstN(ReplaceFirstN(value, "_", "-", 2), "_", " ", 1);
  if (is("yyyy_mm_dd hh24:mi:ss")) return ReplaceFirstN(value, "_", "-", 2);
  if (is("yyyy_mm_dd hh24_mi_ss")) return ReplaceFirstN(ReplaceFirstN(value, "_", "-", 2), "_", ":", 2);
  // "20201231235959" gives "2020-12-31 23:59:59"; a shorter value leaves the missing fields empty.
  if (is("yyyymmddhh24miss"))
    return Mid(value, 1, 4) + "-" + Mid(value, 5, 6) + "-" + Mid(value, 7, 8) + " " + Mid(value, 9, 10) + ":" +
           Mid(value, 11, 12) + ":" + Mid(value, 13, 14);
  // The day is always 1: "202012" gives "2020-12-01".
  if (is("yyyymm")) return Mid(value, 1, 4) + "-" + Mid(value, 5, 6) + "-01";
  if (is("yyyy:mm:dd")) return rtl::StringReplace(value, ":", "-");
  // Only the colons of the date part become dashes; the time part, zone included, is kept as
  // written.
  if (is("yyyy:mm:dd hh24:mi:ss") || is("yyyy:mm:dd hh24:mi:ssTZR"))
    return rtl::StringReplace(date, ":", "-") + " " + time;
  return std::nullopt;
}
