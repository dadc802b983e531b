#include "formats/MysqlDateFormatParser.h"

#include "base/text/StringUtils.h"
#include "formats/DateFormatSpelling.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringReplace.h"

#include <algorithm>

namespace {

constexpr std::string_view kSevenFractionDigits = "yyyy-mm-dd hh24:mi:ss.fffffff";
// Every fraction length of this form shares one DB format line, which names this generic format.
constexpr std::string_view kNineFractionDigits = "yyyy-mm-dd hh24:mi:ss.fffffffff";
constexpr std::string_view kSevenFractionDigitsZone = "yyyy-mm-dd hh24:mi:ss.fffffff TZR";
constexpr std::string_view kSlashDesignatorFirst = "yyyy/mm/dd AM hh:mi:ss";
constexpr std::string_view kDashDesignatorFirst = "yyyy-mm-dd AM hh:mi:ss";
constexpr std::string_view kYearAfterZone = "dy mon dd hh24:mi:ss TZR yyyy";
constexpr std::string_view kDayNameDate = "dy, dd mon yyyy";
// What a "detect per record" column's values are all written in, and its str_to_date form.
constexpr std::string_view kPerRecordPattern = "yyyy-mm-dd hh:nn:ss";
constexpr std::string_view kPerRecordMilliSeconds = "zzz";
constexpr std::string_view kPerRecordSqlFormat = "%Y-%m-%d %H:%i:%s.%f";
constexpr std::size_t kYearLength = 4;
constexpr std::size_t kMicrosecondDigits = 6;

/// The AM/PM designator written between date and time moves behind the time.
std::string MoveDesignatorBehindTime(const std::string& value) {
  const std::string designator = TextBetween(value, " ", " ");
  if (designator.empty()) return value;
  const std::string moved = rtl::StringReplace(value, " " + designator, "", rtl::ReplaceMode::First);
  return moved + " " + designator;
}

/// The year written after the zone moves in front of it, where the zone can be cut off.
std::string MoveYearBeforeZone(const std::string& value) {
  if (value.size() <= kYearLength) return value;
  const std::string year = TakeRight(value, static_cast<int>(kYearLength));
  const std::string rest = rtl::TrimRight(DropRight(value, static_cast<int>(kYearLength)));
  // The zone is the last word, whatever its length ("+0100", "-05:00").
  const std::size_t blank = rest.rfind(' ');
  if (blank == std::string::npos) return value;
  return rest.substr(0, blank + 1) + year + " " + rest.substr(blank + 1);
}

/// Fraction digits beyond microseconds go: str_to_date refuses a value with more.
std::string CutFractionToMicroseconds(const std::string& value) {
  const std::size_t point = value.rfind('.');
  if (point == std::string::npos) return value;
  return value.substr(0, std::min(value.size(), point + 1 + kMicrosecondDigits));
}

/// The seventh fraction digit goes; the zone stays for the normaliser to remove, which would
/// take trailing fraction digits for an offset if it met the value without its zone.
std::string DropLastFractionDigitBeforeZone(const std::string& value) {
  const std::string trimmed = rtl::TrimRight(value);
  const std::size_t blank = trimmed.rfind(' ');
  if (blank == std::string::npos) return value;
  return DropRight(rtl::TrimRight(trimmed.substr(0, blank)), 1) + trimmed.substr(blank);
}

constexpr std::string_view kOneFormTimeFormat = "yyyy-mm-dd hh24:mi:ss";
constexpr std::size_t kOneFormDate = 10;     // "yyyy-mm-dd"
constexpr std::size_t kOneFormDateTime = 19; // "yyyy-mm-dd hh:nn:ss"

/// The formats whose values, written with every zero, are the one form as they stand.
bool IsOneFormFamily(std::string_view format) {
  return format.substr(0, kOneFormTimeFormat.size()) == kOneFormTimeFormat || format == "yyyy-mm-dd";
}

bool AreDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view digits) {
  int result = 0;
  for (char c : digits) result = result * 10 + (c - '0');
  return result;
}

/// The value is "yyyy-mm-dd", or "yyyy-mm-dd hh:nn:ss" with up to six fraction digits,
/// every field written whole and naming a real day and time: it is the one form already, as
/// reading it would give it. Most dates of a SQLite table look so; they skip the reading.
bool IsOneFormText(std::string_view value) {
  constexpr std::size_t kDate = kOneFormDate, kDateTime = kOneFormDateTime;
  if (value.size() != kDate && value.size() < kDateTime) return false;
  if (value[4] != '-' || value[7] != '-') return false;
  const std::string_view year = value.substr(0, 4), month = value.substr(5, 2), day = value.substr(8, 2);
  if (!AreDigits(year) || !AreDigits(month) || !AreDigits(day)) return false;
  const int y = Number(year), m = Number(month), d = Number(day);
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > rtl::DaysInMonth(y, m)) return false;
  if (value.size() == kDate) return true;
  if (value[10] != ' ' || value[13] != ':' || value[16] != ':') return false;
  const std::string_view hour = value.substr(11, 2), minute = value.substr(14, 2), second = value.substr(17, 2);
  if (!AreDigits(hour) || !AreDigits(minute) || !AreDigits(second)) return false;
  if (Number(hour) > 23 || Number(minute) > 59 || Number(second) > 59) return false;
  if (value.size() == kDateTime) return true;
  const std::string_view fraction = value.substr(kDateTime + 1);
  return value[kDateTime] == '.' && AreDigits(fraction) && fraction.size() <= kMicrosecondDigits;
}

} // namespace

std::string TMysqlDateFormatParser::ToDBFormat(const std::string& format) {
  std::string result = ReplaceEach(format, {{"yyyy", "%Y"},
                                            {"yy", "%y"},
                                            {"mm", "%m"},
                                            {"mon", "%M"},
                                            {"dy", "%w"},
                                            {"dd", "%d"},
                                            {"hh24", "%H"},
                                            {"hh", "%h"},
                                            {"mi", "%i"},
                                            {"ss", "%s"},
                                            {"AM", "%p"}});
  // The one-letter pass also meets the "f" of an earlier "%f"; the last step mends that.
  result = ReplaceFractionRuns(std::move(result), [](int) { return std::string("%f"); });
  return rtl::StringReplace(result, "%%f", "%f");
}

std::string TMysqlDateFormatParser::GetSqlDateFormat(const std::string& format, dac::FieldType) {
  if (rtl::SameText(format, DateFormatText::DetectPerRecord) || ResolveConversion(format).OneForm)
    return std::string(kPerRecordSqlFormat);
  std::string result = ReplaceEach(ResolveDBFormat(format), {{DateFormatText::ExcelDateTime, "%Y-%m-%d %H:%i:%s"},
                                                             {DateFormatText::ExcelDate, "%Y-%m-%d"},
                                                             {DateFormatText::ExcelTime, "%H:%i:%s"},
                                                             {"%p %h:%i:%s", "%h:%i:%s %p"},
                                                             {" TZR", ""},
                                                             {"TZR", ""},
                                                             {"GMT,", ""},
                                                             {"%w,", ""},
                                                             {"%w ", ""}});
  // str_to_date takes a designator only after a 12-hour clock's hour.
  if (ContainsString(result, "%p")) result = rtl::StringReplace(result, "%H", "%h");
  // A form holding the placeholder would be spliced into the statement unescaped; no MySQL form holds it.
  if (ContainsString(rtl::UpperCase(result), rtl::UpperCase(kSqlDateParamPlaceholder)))
    throw rtl::EConvertError("'" + format + "' is not a date format");
  return rtl::Trim(result);
}

void TMysqlDateFormatParser::InitRewriteFormats() {
  const rtl::StringList& formats = FormatExpressions();
  for (int index = 0; index < formats.Count(); ++index) {
    const std::string format = formats.Names(index);
    if (rtl::UpperCase(format).find("TZR") != std::string::npos) FRewriteFormats.Add(format);
  }
  for (std::string_view format :
       {kSevenFractionDigits, kNineFractionDigits, kSlashDesignatorFirst, kDashDesignatorFirst, kDayNameDate})
    FRewriteFormats.Add(std::string(format));
}

void TMysqlDateFormatParser::RewriteValue() {
  if (rtl::SameText(FCurrentFormat, kSevenFractionDigits) || rtl::SameText(FCurrentFormat, kNineFractionDigits)) {
    FCurrentValue = CutFractionToMicroseconds(FCurrentValue);
  } else if (rtl::SameText(FCurrentFormat, kSevenFractionDigitsZone)) {
    FCurrentValue = DropLastFractionDigitBeforeZone(FCurrentValue);
  } else if (rtl::SameText(FCurrentFormat, kSlashDesignatorFirst) ||
             rtl::SameText(FCurrentFormat, kDashDesignatorFirst)) {
    FCurrentValue = MoveDesignatorBehindTime(FCurrentValue);
  } else if (rtl::SameText(FCurrentFormat, kYearAfterZone)) {
    FCurrentValue = MoveYearBeforeZone(FCurrentValue);
  }
}

void TMysqlDateFormatParser::NormalizeValue() {
  if (FWriteOneForm) {
    if (!WriteOneFormAsGiven(FGivenValue, FCurrentFormat)) FCurrentValue = PerRecordText();
    return;
  }
  TranslateMonthNames();
  TranslateAMPM();
  RemoveISODateWrapper();
  // The "Z" (UTC) that ends the usual ISODate text is a zone as well; str_to_date refuses it.
  if (IsISODate()) RemoveTrailingZ();
  RemoveTimeZone();
  RemoveDayName();
  // A removed zone leaves the blank before it, which str_to_date reads as text left over.
  TrimCurrentValue();
}

bool TMysqlDateFormatParser::WriteOneFormAsGiven(std::string_view value, std::string_view format) {
  if (!IsOneFormFamily(format) || !IsOneFormText(value)) return false;
  FCurrentValue.assign(value);
  if (value.size() == kOneFormDate) FCurrentValue += " 00:00:00";
  return true;
}

bool TMysqlDateFormatParser::OnlyTrimsValuesOf(std::string_view format) const {
  // Each step of NormalizeValue but the trim needs one of these in the format; the locale
  // caches match formats in any letter case, so they are looked for so too.
  const std::string lower = rtl::LowerCase(format);
  for (std::string_view marker : {"mon", "am", "tzr", "isodate", "dy"})
    if (ContainsString(lower, marker)) return false;
  return true;
}

std::string TMysqlDateFormatParser::PerRecordText() {
  std::string value = FGivenValue;
  std::string format = FCurrentFormat;
  if (IsISODate()) {
    // The wrapper holds an ordinary date text, which has a format of its own.
    FCurrentValue = value;
    RemoveISODateWrapper();
    value = FCurrentValue;
    format = DetectFormat(value);
  }
  if (rtl::SameText(format, DateFormatText::CannotDetect))
    throw rtl::EConvertError("'" + FGivenValue + "' fits no date format");
  TDateTextParts parts;
  const rtl::TDateTime dateTime = ReadDateTime(value, format, parts);
  // The fraction goes as written (str_to_date takes up to microseconds); a spreadsheet number
  // has no written fraction, only the milliseconds it comes to.
  const rtl::FormatSettings invariant = rtl::FormatSettings::Invariant();
  const std::string fraction = parts.Fraction.empty() ? rtl::FormatDateTime(kPerRecordMilliSeconds, dateTime, invariant)
                                                      : parts.Fraction.substr(0, kMicrosecondDigits);
  return rtl::FormatDateTime(kPerRecordPattern, dateTime, invariant) + "." + fraction;
}
