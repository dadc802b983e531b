#pragma once

#include "formats/DateFormatParser.h"

/// Date formats as MySQL's str_to_date reads them: "%Y-%m-%d %H:%i:%s" and its kin. Values are
/// reshaped where MySQL cannot read them as written (seven fraction digits, a designator before
/// the time, a year after the zone) and freed of zones, day names and ISODate wrappers, which
/// str_to_date does not take.
class TMysqlDateFormatParser : public TDateFormatParser {
public:
  using TDateFormatParser::TDateFormatParser;

  std::string ToDBFormat(const std::string& format) override;
  /// The format text for str_to_date: spreadsheet forms as the date-time text they are turned
  /// into, zones and day names dropped as the values lose them.
  std::string GetSqlDateFormat(const std::string& format, dac::FieldType fieldType) override;

protected:
  void InitRewriteFormats() override;
  void RewriteValue() override;
  void NormalizeValue() override;
};
