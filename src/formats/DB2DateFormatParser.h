#pragma once

#include "formats/DateFormatParser.h"

/// Date formats as DB2's TIMESTAMP_FORMAT reads them, fractions as "FF" and their length.
class TDB2DateFormatParser : public TDateFormatParser {
public:
  using TDateFormatParser::TDateFormatParser;

  std::string ToDBFormat(const std::string& format) override;
  std::string GetSqlDateFormat(const std::string& format, dac::FieldType fieldType) override;

protected:
  void NormalizeValue() override;
};
