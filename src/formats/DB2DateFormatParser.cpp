/*
 * Spells date formats and values for DB2. Formats are upper-cased, with each fraction run written
 * as FF and its length. Values have month names and AM/PM translated and lose wrappers, zones, the
 * date-time T and a trailing Z.
 */
#include "formats/DB2DateFormatParser.h"

#include "formats/DateFormatSpelling.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StringReplace.h"

std::string TDB2DateFormatParser::ToDBFormat(const std::string& format) {
  return rtl::UpperCase(ReplaceFractionRuns(format, [](int length) { return "FF" + std::to_string(length); }));
}

std::string TDB2DateFormatParser::GetSqlDateFormat(const std::string& format, dac::FieldType) {
  std::string result = ReplaceEach(SpellExcelFormatsUpperCase(ResolveDBFormat(format)), {{" TZR", ""}, {"TZR", ""}});
  // A format that asks for detection keeps its T.
  if (rtl::UpperCase(format).find("DETECT") == std::string::npos)
    result = rtl::StringReplace(result, "T", " ", rtl::ReplaceMode::First);
  if (!result.empty() && result.back() == 'Z') result.pop_back();
  return result;
}

void TDB2DateFormatParser::NormalizeValue() {
  TranslateAMPM();
  TranslateMonthNames();
  RemoveISODateWrapper();
  RemoveTimeZone();
  ReplaceT();
  RemoveTrailingZ();
}
