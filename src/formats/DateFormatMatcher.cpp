/*
 * Suggests a date format for a destination column from sample rows, and lists the formats a grid
 * offers, both through the matcher's parser. The base matcher is never enabled, so it suggests
 * nothing. File and table matchers use their table structure's parser.
 */
#include "formats/DateFormatMatcher.h"

#include "formats/TableStruct.h"
#include "platform/rtl/Convert.h"

void ClearDestItemInfo(TDestItemInfo& item) { item = TDestItemInfo{}; }

std::string TDateFormatMatcher::GetColumnDateFormat(std::string_view name, int columnIndex,
                                                    const TSampleRows& samples) {
  if (!IsEnabled() || !IsDateField(name) || GetParser() == nullptr) return {};
  return MatchFormat(columnIndex, samples);
}

rtl::StringList TDateFormatMatcher::GetFormatList() {
  TDateFormatParser* parser = GetParser();
  return parser ? parser->FormatList() : rtl::StringList{};
}

std::string TDateFormatMatcher::MatchFormat(int columnIndex, const TSampleRows& samples) {
  return GetParser()->DetectColumnDBFormat(samples, columnIndex);
}

TDateFormatParser* TFileDateFormatMatcher::GetParser() { return &FTableStruct.DateFormatParser(); }

std::string TFileDateFormatMatcher::MatchFormat(int columnIndex, const TSampleRows& samples) {
  TDateFormatParser& parser = *GetParser();
  const std::string format = parser.DetectColumnFormat(samples, columnIndex);
  const std::string upper = rtl::UpperCase(format);
  // Compared upper-cased because no usable sample gives "CANNOT DETECT", while a failed detection
  // gives "Cannot Detect". Neither of these, nor an Excel or yyyymm format, yields a suggestion.
  if (upper == rtl::UpperCase(DateFormatText::CannotDetect) || upper.find("EXCEL") != std::string::npos ||
      format == "yyyymm")
    return {};
  return parser.ToDBFormat(format);
}

TDateFormatParser* TTableDateFormatMatcher::GetParser() { return &FTableStruct.DateFormatParser(); }

bool TTableDateFormatMatcher::IsDateField(std::string_view name) { return FTableStruct.IsDateField(name); }
