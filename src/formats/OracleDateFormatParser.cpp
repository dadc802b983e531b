/*
 * Turns generic date formats into Oracle format texts and, where a fraction or zone is involved,
 * into TO_DATE or TO_TIMESTAMP expressions around the parameter placeholder. Values in the two
 * seven-digit-fraction formats are cut to six digits before binding. Every value is then
 * normalised in a fixed order that ends with the sysdate replacement.
 */
#include "formats/OracleDateFormatParser.h"

#include "base/log/Clock.h"
#include "base/text/StringUtils.h"
#include "formats/DateFormatSpelling.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringReplace.h"

namespace {

constexpr std::string_view kSevenFractionDigits = "yyyy-mm-dd hh24:mi:ss.fffffff";
constexpr std::string_view kSevenFractionDigitsZone = "yyyy-mm-dd hh24:mi:ss.fffffff TZR";
constexpr std::string_view kSysdate = "sysdate";
constexpr std::string_view kSysdatePattern = "YYYY-MM-DD HH:NN:SS";
constexpr std::string_view kTimestampFormat = "YYYY-MM-DD HH24:MI:SS.FF6";
constexpr std::string_view kDateFormat = "YYYY-MM-DD HH24:MI:SS";
constexpr std::size_t kMicrosecondDigits = 6;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

/// TO_DATE of expression reformatted as a whole-second date-time.
std::string ToDate(const std::string& expression) {
  // to_char and TO_DATE around the expression drop any fraction and zone, leaving whole seconds.
  return "TO_DATE(to_char(" + expression + "," + Quoted(kDateFormat) + ")," + Quoted(kDateFormat) + ")";
}

} // namespace

std::string TOracleDateFormatParser::ToDBFormat(const std::string& format) {
  // TZR is replaced before upper-casing, then each fraction run becomes "FF" followed by its
  // length, so "ss.fff" ends as "SS.FF3".
  std::string result = rtl::StringReplace(format, "TZR", "TZH:TZM");
  result = ReplaceFractionRuns(std::move(result), [](int length) { return "FF" + std::to_string(length); });
  result = QuoteLiteralT(std::move(result));
  // A format ending in "Z" gets that Z quoted as literal text.
  if (!result.empty() && result.back() == 'Z') result = rtl::StringReplace(result, "Z", "\"Z\"");
  return rtl::UpperCase(result);
}

std::string TOracleDateFormatParser::GetSqlDateFormat(const std::string& format, dac::FieldType fieldType) {
  const bool isExcel = rtl::UpperCase(format).find("EXCEL") != std::string::npos;
  const std::string spelled = SpellExcelFormatsUpperCase(isExcel ? format : ResolveDBFormat(format));
  const bool isTimestamp = fieldType == dac::FieldType::ftTimeStamp;
  // A zone format goes through TO_TIMESTAMP_TZ; a timestamp column keeps six fraction digits
  // through the FF6 round trip, and any other column gets whole seconds.
  if (spelled.find("TZH:TZM") != std::string::npos) {
    const std::string withZone =
        "TO_TIMESTAMP_TZ(" + std::string(kSqlDateParamPlaceholder) + "," + Quoted(spelled) + ")";
    if (isTimestamp)
      return "TO_TIMESTAMP(to_char(" + withZone + "," + Quoted(kTimestampFormat) + ")," + Quoted(kTimestampFormat) +
             ")";
    return ToDate(withZone);
  }
  // Without a fraction, or for a timestamp column, the format text alone is returned.
  if (spelled.find("FF") == std::string::npos || isTimestamp) return spelled;
  return ToDate("TO_TIMESTAMP(" + std::string(kSqlDateParamPlaceholder) + "," + Quoted(spelled) + ")");
}

void TOracleDateFormatParser::InitRewriteFormats() {
  FRewriteFormats.Add(std::string(kSevenFractionDigits));
  FRewriteFormats.Add(std::string(kSevenFractionDigitsZone));
}

void TOracleDateFormatParser::RewriteValue() {
  if (rtl::SameText(FCurrentFormat, kSevenFractionDigits)) {
    // Only the last of the seven digits is dropped: ".1234567" becomes ".123456".
    FCurrentValue = DropRight(FCurrentValue, 1);
  } else if (rtl::SameText(FCurrentFormat, kSevenFractionDigitsZone)) {
    // Digits beyond six are cut, and the zone after the first blank following the point is kept:
    // "12:30:45.1234567 +02:00" becomes "12:30:45.123456 +02:00".
    const std::string afterPoint = TextAfter(FCurrentValue, ".");
    FCurrentValue = TextBefore(FCurrentValue, ".") + "." + afterPoint.substr(0, kMicrosecondDigits) + " " +
                    TextAfter(afterPoint, " ");
  }
}

void TOracleDateFormatParser::NormalizeValue() {
  TranslateAMPM();
  TranslateMonthNames();
  RemoveISODateWrapper();
  // Runs last, so the sysdate check sees the value after the other translations.
  ReplaceSysdate();
}

void TOracleDateFormatParser::ReplaceSysdate() {
  if (rtl::LowerCase(FCurrentValue) != kSysdate) return;
  std::string pattern(kSysdatePattern);
  if (!FFormatSetting.empty())
    pattern = ReplaceEach(FFormatSetting, {{"MI", "NN"}, {"mi", "NN"}, {"24", ""}, {"FF6", "\"000000\""}});
  // Invariant settings keep the separators from following the locale.
  FCurrentValue = rtl::FormatDateTime(pattern, FClock.Now(), rtl::FormatSettings::Invariant());
}
