#pragma once

#include "formats/DateFormatParser.h"

/// Date values for a SQLite destination, which keeps dates as text: every detected form is
/// rebuilt as "year-month-day hour:minute:second.fraction", so the stored texts sort and
/// compare as dates.
class TSqliteDateFormatParser : public TDateFormatParser {
public:
  using TDateFormatParser::TDateFormatParser;

  std::string ToDBFormat(const std::string& format) override;

protected:
  void InitRewriteFormats() override;
  void RewriteValue() override;
  void NormalizeValue() override;
};
