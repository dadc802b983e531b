/*
 * Reshapes date values for Access and dBASE destinations on the base parser's current value and
 * format. InitRewriteFormats lists the formats whose values need reshaping. RewriteValue turns a
 * value of such a format into a year-first or re-separated text. NormalizeValue then translates
 * month names and AM/PM and strips ISODate wrappers, zones, a trailing Z, fractions and day names,
 * in a fixed order.
 */
#include "formats/AccessDateFormatParser.h"

#include "base/text/StringUtils.h"
#include "formats/DateFormatSpelling.h"
#include "formats/DateValueCutting.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StringReplace.h"

#include <algorithm>
#include <array>

namespace {

// The formats whose values go through RewriteValue for Access; a value is reshaped only when its
// format is on this list.
constexpr std::array<std::string_view, 31> kAccessRewriteFormats{
    "yyyy.mm.dd",
    "dd.mm.yyyy",
    "yyyymmdd",
    "yyyymm",
    "yymmdd",
    "dd/mm/yy",
    "dd.mm.yy",
    "dd-mm-yy",
    "yy.mm.dd",
    "yy/mm/dd",
    "dd mon yy",
    "mon dd, yy",
    "yyyy-mm-ddThh24:mi:ss.fff",
    "mm.dd.yyyy hh24.mi.ss",
    "dd.mm.yyyy hh24:mi:ss",
    "yyyy_mm_dd_hh24:mi:ss",
    "yyyy_mm_dd hh24:mi:ss",
    "yyyy_mm_dd hh24_mi_ss",
    "yyyymmdd hh24:mi:ss",
    "yyyy-mm-dd-hh24.mi.ss.ffffff",
    "yyyy-mm-dd hh24.mi.ss.ff",
    "yyyy.mm.dd hh24:mi:ss.fff",
    "yyyymmddhh24miss",
    "dd.mm.yyyy.",
    "dd.mm.yyyy. hh24:mi:ss",
    "yyyy:mm:dd",
    "yyyy:mm:dd hh24:mi:ss",
    "yyyy:mm:dd hh24:mi:ssTZR",
    "dy mon dd hh24:mi:ss TZR yyyy",
    "dd/mon/yyyy:hh24:mi:ss TZR",
    "yyyy-mm-dd hh24:mi:ss UTC",
};

// Formats dropped for dBASE files; each also appears in kAccessRewriteFormats, so DBF keeps 27 of
// the 31.
constexpr std::array<std::string_view, 4> kAccessOnlyFormats{
    "yyyy_mm_dd hh24:mi:ss",
    "yyyy_mm_dd hh24_mi_ss",
    "dd/mon/yyyy:hh24:mi:ss TZR",
    "yyyy-mm-dd hh24:mi:ss UTC",
};

constexpr int kYearLength = 4;
constexpr int kZoneLength = 5;
constexpr int kTimeLength = 8;
// The length of a value such as "2024-03-05 14:30:00", so cutting to it drops any fraction.
constexpr int kCutTimestampLength = 19;

std::string Replaced(std::string_view value, std::string_view from, std::string_view to) {
  return rtl::StringReplace(value, from, to);
}

/// The year-last form "dy mon dd hh24:mi:ss TZR yyyy" with the year moved before the time.
std::string RewriteYearLast(const std::string& value, bool keepZone) {
  const int length = static_cast<int>(value.size());
  // A value shorter than a year, a five-character zone, an eight-character time and two blanks is
  // left as it is. E.g. "Tue Mar 05 14:30:00 +0100 2024" gives year "2024", zone "+0100", time
  // "14:30:00" and the result "Tue Mar 05 2024 14:30:00 +0100", or the same without the zone when
  // keepZone is false.
  if (length < kYearLength + kZoneLength + kTimeLength + 2) return value;
  const std::string year = TakeRight(value, kYearLength);
  const std::string zone = Mid(value, length - kYearLength - kZoneLength, length - kYearLength - 1);
  const std::string rest = rtl::TrimRight(DropRight(value, kYearLength + kZoneLength + 1));
  const std::string time = TakeRight(rest, kTimeLength);
  std::string result = DropRight(rest, kTimeLength) + year + " " + time;
  if (keepZone) result += " " + zone;
  return result;
}

} // namespace

std::string TAccessDateFormatParser::ToDBFormat(const std::string& format) {
  return SpellHourAsHhAndFractionAsN(format);
}

void TAccessDateFormatParser::InitRewriteFormats() {
  for (std::string_view format : kAccessRewriteFormats) FRewriteFormats.Add(std::string(format));
}

// The Access list without the four Access-only formats, so values in those formats reach
// NormalizeValue without being rewritten.
void TDBFDateFormatParser::InitRewriteFormats() {
  for (std::string_view format : kAccessRewriteFormats)
    if (std::ranges::find(kAccessOnlyFormats, format) == kAccessOnlyFormats.end())
      FRewriteFormats.Add(std::string(format));
}

void TAccessDateFormatParser::RewriteValue() {
  const std::string& v = FCurrentValue;
  const std::string& f = FCurrentFormat;
  const int length = static_cast<int>(v.size());
  const std::string date = TextBefore(v, " ");
  const std::string time = TextAfter(v, " ");
  auto is = [&f](std::string_view format) { return rtl::SameText(f, format); };

  // A form the shared rewrite handles wins, and none of the branches below runs.
  if (auto shared = RewriteSharedDateForm(f, v)) {
    FCurrentValue = std::move(*shared);
    return;
  }
  std::string result = v;
  // Length tests leave a value that lacks its format's shape as given. E.g. yyyymmdd "20240305"
  // becomes "2024-03-05", and dd/mm/yy "05/03/24" becomes "24-03-05".
  if (is("yyyy.mm.dd") || is("dd.mm.yyyy") || (is("yy.mm.dd") && length == 8)) {
    result = Replaced(v, ".", "-");
  } else if (is("yy/mm/dd") && length == 8) {
    result = Replaced(v, "/", "-");
  } else if (is("yyyymmdd") && length == 8) {
    result = Mid(v, 1, 4) + "-" + Mid(v, 5, 6) + "-" + Mid(v, 7, 8);
  } else if (is("yymmdd") && length == 6) {
    result = Mid(v, 1, 2) + "-" + Mid(v, 3, 4) + "-" + Mid(v, 5, 6);
  } else if ((is("dd/mm/yy") || is("dd.mm.yy") || is("dd-mm-yy")) && length == 8) {
    result = Mid(v, 7, 8) + "-" + Mid(v, 4, 5) + "-" + Mid(v, 1, 2);
  } else if (is("dd mon yy") && length > 8) {
    result = TakeRight(v, 2) + " " + rtl::Trim(TextBetween(v, " ", " ")) + " " + rtl::Trim(TextBefore(v, " "));
  } else if (is("mon dd, yy") && length > 8) {
    result =
        rtl::Trim(TextAfter(v, ",")) + " " + rtl::Trim(TextBefore(v, " ")) + " " + rtl::Trim(TextBetween(v, " ", ","));
  } else if (is("yyyy-mm-ddThh24:mi:ss.fff")) {
    result = Replaced(v, "T", " ");
  } else if (is("yyyymmdd hh24:mi:ss")) {
    result = Mid(date, 1, 4) + "-" + Mid(date, 5, 6) + "-" + Mid(date, 7, 8) + " " + time;
  } else if (is("yyyy-mm-dd-hh24.mi.ss.ffffff") && length > 18) {
    // Drops the dash between date and time: "2024-03-05-14.30.00.123456" becomes "2024-03-05
    // 14.30.00.123456".
    result = Mid(v, 1, 10) + " " + MidToEnd(v, 12);
  } else if (is("yyyy-mm-dd hh24.mi.ss.ff") && length > 21) {
    result = Mid(v, 1, kCutTimestampLength);
  } else if (is("yyyy.mm.dd hh24:mi:ss.fff") && length > 21) {
    result = Replaced(Mid(v, 1, kCutTimestampLength), ".", "-");
  } else if (is("dy mon dd hh24:mi:ss TZR yyyy")) {
    result = RewriteYearLast(v, KeepsZoneOfYearLastForm());
  } else if (is("dd/mon/yyyy:hh24:mi:ss TZR")) {
    result = TextBefore(v, ":") + " " + TextAfter(v, ":");
  } else if (is("yyyy-mm-dd hh24:mi:ss UTC")) {
    result = TextBefore(v, " UTC");
  }
  FCurrentValue = std::move(result);
}

// The order matters. The wrapper goes before the zone, and the zone and trailing Z go before the
// fraction, because the zone and fraction expressions only match at the value's end.
void TAccessDateFormatParser::NormalizeValue() {
  TranslateMonthNames();
  TranslateAMPM();
  RemoveISODateWrapper();
  RemoveTimeZone();
  RemoveTrailingZ();
  RemoveFraction();
  // A day name such as "Tue" starts with the "T" that separates date and time elsewhere.
  if (!HasDayName()) ReplaceT();
  RemoveDayName();
}
