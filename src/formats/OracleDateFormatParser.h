#pragma once

#include "formats/DateFormatParser.h"

class TClock;

/// Date formats as Oracle's TO_DATE and TO_TIMESTAMP read them ("YYYY-MM-DD HH24:MI:SS.FF3"),
/// with zones as "TZH:TZM"; the value "sysdate" stands for the time of conversion.
class TOracleDateFormatParser : public TDateFormatParser {
public:
  /// "sysdate" is read from clock (not owned), which outlives the parser.
  TOracleDateFormatParser(ConstructionKey key, const rtl::FormatSettings& settings, TClock& clock)
      : TDateFormatParser(key, settings), FClock(clock) {}

  std::string ToDBFormat(const std::string& format) override;
  /// A format text, or for fractions and zones a conversion expression around the
  /// placeholder "ParamName" that the statement builder replaces by the parameter.
  std::string GetSqlDateFormat(const std::string& format, dac::FieldType fieldType) override;

protected:
  void InitRewriteFormats() override;
  void RewriteValue() override;
  void NormalizeValue() override;

private:
  /// "sysdate" in any letter case becomes the local time now, written in the format setting.
  void ReplaceSysdate();

  TClock& FClock;
};
