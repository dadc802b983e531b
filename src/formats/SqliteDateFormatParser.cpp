#include "formats/SqliteDateFormatParser.h"

#include "platform/rtl/Convert.h"

namespace {

constexpr std::string_view kCompactYearMonth = "yyyymm";

/// The parts as captured, without added zeros: the date part only with a year, the time part
/// only with an hour, each further part only when all before it exist.
std::string JoinParts(const TDateTextParts& parts) {
  std::string result;
  if (!parts.Year.empty()) {
    result = parts.Year;
    if (!parts.Month.empty()) result += "-" + parts.Month;
    if (!parts.Day.empty()) result += "-" + parts.Day;
  }
  if (parts.Hour.empty()) return result;
  result += " " + parts.Hour;
  if (parts.Minute.empty()) return result;
  result += ":" + parts.Minute;
  if (parts.Second.empty()) return result;
  result += ":" + parts.Second;
  if (!parts.Fraction.empty()) result += "." + parts.Fraction;
  return result;
}

} // namespace

std::string TSqliteDateFormatParser::ToDBFormat(const std::string& format) { return format; }

void TSqliteDateFormatParser::InitRewriteFormats() {
  const rtl::StringList& formats = FormatExpressions();
  for (int index = 0; index < formats.Count(); ++index) {
    const std::string format = formats.Names(index);
    if (rtl::LowerCase(format).find("excel") == std::string::npos && format != kCompactYearMonth)
      FRewriteFormats.Add(format);
  }
}

void TSqliteDateFormatParser::RewriteValue() {
  if (rtl::SameText(FCurrentFormat, DateFormatText::ISODate)) return;
  TranslateAMPM();
  TranslateMonthNames();
  TDateTextParts parts;
  if (CaptureDateParts(FCurrentValue, FCurrentFormat, parts)) FCurrentValue = JoinParts(parts);
}

void TSqliteDateFormatParser::NormalizeValue() { TrimCurrentValue(); }
