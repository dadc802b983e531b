#pragma once

#include "formats/DateFormatParser.h"

/// Date values for Access: dates rewritten year first with "-", times with ":", fractions,
/// zones, ISODate wrappers and day names removed, as the Jet engine reads them.
class TAccessDateFormatParser : public TDateFormatParser {
public:
  using TDateFormatParser::TDateFormatParser;

  /// "hh24" becomes "hh" and every "f" an "n".
  std::string ToDBFormat(const std::string& format) override;

protected:
  void InitRewriteFormats() override;
  void RewriteValue() override;
  void NormalizeValue() override;
  /// Whether the zone of a "dy mon dd hh24:mi:ss TZR yyyy" value follows the rewritten time.
  virtual bool KeepsZoneOfYearLastForm() const { return true; }
};

/// Date values for dBASE files: the Access rewrites without the forms DBF never takes, and
/// without the zone of the year-last form.
class TDBFDateFormatParser : public TAccessDateFormatParser {
public:
  using TAccessDateFormatParser::TAccessDateFormatParser;

protected:
  void InitRewriteFormats() override;
  bool KeepsZoneOfYearLastForm() const override { return false; }
};
