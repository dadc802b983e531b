#pragma once

#include "formats/DateFormatParser.h"

/// Date values for SQL Server: day-first and two-digit-year forms rewritten year first, month
/// names turned into numbers, zones, ISODate wrappers and day names removed. Formats are
/// spelled as for Access.
class TMsSqlDateFormatParser : public TDateFormatParser {
public:
  using TDateFormatParser::TDateFormatParser;

  /// "hh24" becomes "hh" and every "f" an "n".
  std::string ToDBFormat(const std::string& format) override;

protected:
  void InitRewriteFormats() override;
  void RewriteValue() override;
  void NormalizeValue() override;
};
