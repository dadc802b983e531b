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
  /// into, zones and day names dropped as the values lose them. "detect per record" gives the
  /// one form every value of such a column is written in.
  std::string GetSqlDateFormat(const std::string& format, dac::FieldType fieldType) override;

protected:
  void InitRewriteFormats() override;
  void RewriteValue() override;
  /// Under "detect per record" the value as given is read by its own format and written in
  /// one fixed form instead, since one statement holds one format text for all of them.
  void NormalizeValue() override;

private:
  /// FGivenValue read by the current (detected) format as "yyyy-mm-dd hh:nn:ss" and its
  /// fraction of up to six digits. Raises EConvertError for a value that fits no format or
  /// whose parts form no date-time.
  std::string PerRecordText();
};
