/*
 * Adapts date values for SQL Server. It registers the formats whose values need reshaping, and
 * RewriteValue turns a value of such a format into another arrangement of its fields.
 * NormalizeValue then runs the base steps that translate month names and designators and remove
 * ISODate wrappers, zones and day names. RewriteValue reads FCurrentFormat and FCurrentValue and
 * writes FCurrentValue back: it tries the rewrites shared with other kinds first, then its own
 * chain, and leaves the value as given when nothing matches.
 */
#include "formats/MsSqlDateFormatParser.h"

#include "base/text/StringUtils.h"
#include "formats/DateFormatSpelling.h"
#include "formats/DateValueCutting.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StringReplace.h"

#include <array>

namespace {

// Every format listed here has a branch either in RewriteValue or in RewriteSharedDateForm.
constexpr std::array<std::string_view, 42> kMsSqlRewriteFormats{
    "dd/mm/yyyy",
    "dd.mm.yyyy",
    "dd-mm-yyyy",
    "dd.mm.yyyy.",
    "yy.mm.dd",
    "yy/mm/dd",
    "dd/mm/yy",
    "dd.mm.yy",
    "dd-mm-yy",
    "mm/dd/yy",
    "mm-dd-yy",
    "mm.dd.yyyy hh24.mi.ss",
    "dd.mm.yyyy hh24:mi:ss",
    "yyyy_mm_dd_hh24:mi:ss",
    "yyyy_mm_dd hh24:mi:ss",
    "yyyy_mm_dd hh24_mi_ss",
    "yyyy mm dd hh24:mi:ss",
    "dd.mm.yyyy. hh24:mi:ss",
    "dd/mm/yyyy hh24.mi",
    "dd-mm-yy hh24:mi",
    "yyyymmddhh24miss",
    "yyyymm",
    "yyyy-mm",
    "yyyy:mm:dd",
    "yyyy:mm:dd hh24:mi:ss",
    "yyyy:mm:dd hh24:mi:ssTZR",
    "yyyy-mm-dd-hh24.mi.ss.ffffff",
    "yyyy/mm/dd AM hh:mi:ss",
    "dd/mm/yyyy hh:mi:ss AM",
    "mm/dd/yy hh:mi AM",
    "mm/dd/yy hh:mi:ss AM",
    "mm/dd/yy hh24:mi:ss",
    "dd mon yy",
    "dd-mon-yy",
    "dd mon yyyy",
    "dd mon yyyy hh24:mi:ss:fff",
    "dy, dd mon yyyy",
    "dy, dd mon yyyy hh24:mi:ss TZR",
    "dy mon dd yyyy hh24:mi:ss GMTTZR",
    "dy mon dd hh24:mi:ss TZR yyyy",
    "dd/mon/yyyy:hh24:mi:ss TZR",
    "yyyy-mm-dd hh24:mi:ss UTC",
};

// Lengths used by RewriteYearLast: for "Tue Mar 10 14:05:00 +0100 2020" the year is the last 4
// characters, and the time is the 8 characters that come before the last 11.
constexpr int kYearLength = 4;
constexpr int kTimeLength = 8;
constexpr int kZoneAndYearLength = 11;

std::string Replaced(std::string_view value, std::string_view from, std::string_view to) {
  return rtl::StringReplace(value, from, to);
}

/// "dd mon yy"-like values with separator: century, year, month, day joined by "-".
std::string DayMonthNameYear(const std::string& value, char separator, std::string_view century) {
  // "05 Mar 20" with ' ' and "20" gives "2020-Mar-05"; the month name is left for the normalising
  // steps.
  return std::string(century) + Piece(value, separator, 3) + "-" + Piece(value, separator, 2) + "-" +
         Piece(value, separator, 1);
}

/// The text after the n-th blank.
std::string AfterNthBlank(const std::string& value, int n) {
  // Each step searches from just past the previous blank, so adjacent blanks count separately;
  // fewer than n blanks give empty text.
  std::size_t pos = 0;
  for (int index = 0; index < n; ++index) {
    pos = value.find(' ', pos);
    if (pos == std::string::npos) return {};
    ++pos;
  }
  return value.substr(pos);
}

/// "dy, dd mon yyyy[ hh24:mi:ss TZR]": the day name, then the date year first, then the rest.
std::string RewriteDayNameComma(const std::string& value) {
  // "Tue, 10 Mar 2020 14:05:00 +0100" gives "Tue 2020-Mar-10 14:05:00 +0100"; without a time there
  // is no tail and no trailing blank.
  const std::string rest = rtl::Trim(TextAfter(value, ","));
  const std::string date = Piece(rest, ' ', 3) + "-" + Piece(rest, ' ', 2) + "-" + Piece(rest, ' ', 1);
  const std::string tail = AfterNthBlank(rest, 3);
  return TextBefore(value, ",") + " " + date + (tail.empty() ? "" : " " + tail);
}

/// "mm/dd/yy ...": century and year, month, day, then the time.
std::string RewriteMonthFirstShortYear(const std::string& value) {
  // "10/25/20 14:05" gives "2020-10-25 14:05": rest is "20 14:05", which supplies the year and the
  // time.
  const std::string rest = TextAfter(TextAfter(value, "/"), "/");
  return "20" + TextBefore(rest, " ") + "-" + TextBefore(value, "/") + "-" + TextBetween(value, "/", "/") + " " +
         TextAfter(rest, " ");
}

/// "dy mon dd hh24:mi:ss TZR yyyy": day name, year, month name, day, time; the zone goes.
std::string RewriteYearLast(const std::string& value) {
  const int length = static_cast<int>(value.size());
  // A value no longer than the tail plus a time cannot hold both, so it is returned unchanged.
  if (length <= kZoneAndYearLength + kTimeLength) return value;
  const std::string year = TakeRight(value, kYearLength);
  const std::string time = TakeRight(DropRight(value, kZoneAndYearLength), kTimeLength);
  const std::string rest = rtl::StringReplace(DropRight(value, kZoneAndYearLength), time, " ", rtl::ReplaceMode::First);
  return TextBefore(rest, " ") + " " + year + "-" + Piece(rest, ' ', 2) + "-" + AfterNthBlank(rest, 2) + " " + time;
}

} // namespace

std::string TMsSqlDateFormatParser::ToDBFormat(const std::string& format) {
  return SpellHourAsHhAndFractionAsN(format);
}

void TMsSqlDateFormatParser::InitRewriteFormats() {
  for (std::string_view format : kMsSqlRewriteFormats) FRewriteFormats.Add(std::string(format));
}

void TMsSqlDateFormatParser::RewriteValue() {
  // v and f refer to the members themselves; every branch builds result from v before
  // FCurrentValue is assigned.
  const std::string& v = FCurrentValue;
  const std::string& f = FCurrentFormat;
  const int length = static_cast<int>(v.size());
  const std::string date = TextBefore(v, " ");
  const std::string time = TextAfter(v, " ");
  auto is = [&f](std::string_view format) { return rtl::SameText(f, format); };

  // None of the shared formats has a branch below, so trying them first changes no result.
  if (auto shared = RewriteSharedDateForm(f, v)) {
    FCurrentValue = std::move(*shared);
    return;
  }
  // Unmatched formats, and fixed-width forms whose value has another length, keep the value as
  // given.
  std::string result = v;
  if ((is("dd/mm/yyyy") || is("dd.mm.yyyy") || is("dd-mm-yyyy")) && length == 10) {
    // "31/12/2020" gives "2020-12-31".
    result = Mid(v, 7, 10) + "-" + Mid(v, 4, 5) + "-" + Mid(v, 1, 2);
  } else if ((is("yy.mm.dd") || is("yy/mm/dd")) && length == 8) {
    // Two-digit-year forms come out as month, day, then "20" and the year: "20.12.31" gives
    // "12-31-2020", and "31/12/20" and "12/31/20" in the two branches below give the same.
    result = Mid(v, 4, 5) + "-" + Mid(v, 7, 8) + "-20" + Mid(v, 1, 2);
  } else if ((is("dd/mm/yy") || is("dd.mm.yy") || is("dd-mm-yy")) && length == 8) {
    result = Mid(v, 4, 5) + "-" + Mid(v, 1, 2) + "-20" + Mid(v, 7, 8);
  } else if ((is("mm/dd/yy") || is("mm-dd-yy")) && length == 8) {
    result = Mid(v, 1, 2) + "-" + Mid(v, 4, 5) + "-20" + Mid(v, 7, 8);
  } else if (is("dd/mm/yyyy hh24.mi")) {
    // "31/12/2020 14.05" gives "2020-12-31 14:05"; only the first dot of the time changes.
    result = DayMonthYearToIso(date, '/') + " " + rtl::StringReplace(time, ".", ":", rtl::ReplaceMode::First);
  } else if (is("dd-mm-yy hh24:mi")) {
    // "31-12-20 14:05" gives "20-12-31" from the pieces, which "20" in front makes "2020-12-31
    // 14:05".
    result = "20" + DayMonthYearToIso(date, '-') + " " + time;
  } else if (is("yyyy mm dd hh24:mi:ss")) {
    // "2020 12 31 14:05:00" gives "2020-12-31 14:05:00", since only the first two blanks become
    // dashes.
    result = ReplaceFirstN(v, " ", "-", 2);
  } else if (is("yyyy-mm")) {
    result = v + "-01";
  } else if (is("yyyy-mm-dd-hh24.mi.ss.ffffff") && length > 20) {
    // "2020-12-31-14.05.00.123456" gives "2020-12-31 14:05:00.123456"; position 20 is the dot in
    // front of the fraction, so that dot is kept.
    result = Mid(v, 1, 10) + " " + Replaced(Mid(v, 12, 19), ".", ":") + MidToEnd(v, 20);
  } else if (is("yyyy/mm/dd AM hh:mi:ss") && length > 20) {
    // The designator is the text between the first two blanks. It is replaced by a blank and
    // appended at the end; a value with none stays unchanged.
    const std::string designator = TextBetween(v, " ", " ");
    if (!designator.empty()) result = Replaced(v, designator, " ") + " " + designator;
  } else if (is("dd/mm/yyyy hh:mi:ss AM")) {
    // The time part keeps its designator: "31/12/2020 02:05:00 PM" gives "2020-12-31 02:05:00 PM".
    result = DayMonthYearToIso(date, '/') + " " + time;
  } else if (is("mm/dd/yy hh:mi AM") || is("mm/dd/yy hh:mi:ss AM") || is("mm/dd/yy hh24:mi:ss")) {
    result = RewriteMonthFirstShortYear(v);
  } else if (is("dd mon yy")) {
    result = DayMonthNameYear(v, ' ', "20");
  } else if (is("dd-mon-yy")) {
    result = DayMonthNameYear(v, '-', "20");
  } else if (is("dd mon yyyy")) {
    result = DayMonthNameYear(v, ' ', "");
  } else if (is("dd mon yyyy hh24:mi:ss:fff")) {
    // "31 Dec 2020 14:05:00:123" gives "2020-Dec-31 14:05:00:123".
    result = Piece(v, ' ', 3) + "-" + Piece(v, ' ', 2) + "-" + Piece(v, ' ', 1) + " " + AfterNthBlank(v, 3);
  } else if (is("dy, dd mon yyyy") || is("dy, dd mon yyyy hh24:mi:ss TZR")) {
    result = RewriteDayNameComma(v);
  } else if (is("dy mon dd yyyy hh24:mi:ss GMTTZR")) {
    // "Tue Mar 10 2020 14:05:00 GMT+0100" gives "Tue 2020-Mar-10 14:05:00 +0100".
    result = Piece(v, ' ', 1) + " " + Piece(v, ' ', 4) + "-" + Piece(v, ' ', 2) + "-" + Piece(v, ' ', 3) + " " +
             rtl::StringReplace(AfterNthBlank(v, 4), "GMT", "", rtl::ReplaceMode::First);
  } else if (is("dy mon dd hh24:mi:ss TZR yyyy")) {
    result = RewriteYearLast(v);
  } else if (is("dd/mon/yyyy:hh24:mi:ss TZR")) {
    // Only the colon between date and time becomes a blank: "10/Mar/2020:14:05:00 +0100" gives
    // "10/Mar/2020 14:05:00 +0100".
    result = rtl::StringReplace(v, ":", " ", rtl::ReplaceMode::First);
  } else if (is("yyyy-mm-dd hh24:mi:ss UTC")) {
    // Only the text "UTC" is removed; the blank in front of it stays at the end of the value.
    result = rtl::StringReplace(v, "UTC", "", rtl::ReplaceMode::First);
  }
  FCurrentValue = std::move(result);
}

void TMsSqlDateFormatParser::NormalizeValue() {
  TranslateMonthNames();
  MonthNamesToNumbers();
  TranslateAMPM();
  RemoveISODateWrapper();
  RemoveTimeZone();
  RemoveDayName();
}
