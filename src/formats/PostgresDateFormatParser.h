#pragma once

#include "formats/DateFormatParser.h"

/// Date formats as PostgreSQL's to_timestamp reads them: upper case, fractions as "MS" or
/// "US", a literal T quoted.
class TPostgresDateFormatParser : public TDateFormatParser {
public:
  using TDateFormatParser::TDateFormatParser;

  std::string ToDBFormat(const std::string& format) override;
  std::string GetSqlDateFormat(const std::string& format, dac::FieldType fieldType) override;

protected:
  void NormalizeValue() override;
};

/// Redshift reads date formats as PostgreSQL does.
class TRedshiftDateFormatParser : public TPostgresDateFormatParser {
public:
  using TPostgresDateFormatParser::TPostgresDateFormatParser;
};
