/*
 * Turns generic date formats into PostgreSQL to_timestamp formats and strips zones from the format
 * text and from values.
 */
#include "formats/PostgresDateFormatParser.h"

#include "formats/DateFormatSpelling.h"
#include "platform/rtl/Convert.h"

namespace {

constexpr int kLongestMillisecondRun = 3;

} // namespace

std::string TPostgresDateFormatParser::ToDBFormat(const std::string& format) {
  // Runs of up to three fraction characters become "MS", longer runs "US": "fff" gives "MS",
  // "ffffff" gives "US".
  std::string result = ReplaceFractionRuns(
      format, [](int length) { return std::string(length <= kLongestMillisecondRun ? "MS" : "US"); });
  return rtl::UpperCase(QuoteLiteralT(std::move(result)));
}

std::string TPostgresDateFormatParser::GetSqlDateFormat(const std::string& format, dac::FieldType) {
  const bool isExcel = rtl::UpperCase(format).find("EXCEL") != std::string::npos;
  return ReplaceEach(SpellExcelFormatsUpperCase(isExcel ? format : ResolveDBFormat(format)),
                     {{" TZR", ""}, {"TZR", ""}});
}

void TPostgresDateFormatParser::NormalizeValue() {
  TranslateAMPM();
  TranslateMonthNames();
  RemoveISODateWrapper();
  RemoveTimeZone();
}
