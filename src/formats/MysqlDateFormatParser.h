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
  /// The format text for str_to_date: the one form every value is written in, for "detect per
  /// record" and every format read here. Other texts (a user's own str_to_date format) go as
  /// they are, zones and day names dropped as the values lose them.
  std::string GetSqlDateFormat(const std::string& format, dac::FieldType fieldType) override;

protected:
  /// One statement holds one format text for all values of a column; written in one form,
  /// a value of another format than the column's can go beside the others.
  bool WritesOneForm() const override { return true; }
  void InitRewriteFormats() override;
  void RewriteValue() override;
  /// Under "detect per record" the value as given is read by its own format, under a format
  /// read here by that format, and written in the one fixed form.
  void NormalizeValue() override;
  /// A value of the formats written with every zero ("yyyy-mm-dd", "yyyy-mm-dd hh24:mi:ss" and
  /// its fractions) that is "yyyy-mm-dd", or "yyyy-mm-dd hh:nn:ss" with up to six fraction digits,
  /// naming a real day and time, is the one form already; a day alone gets midnight.
  bool WriteOneFormAsGiven(std::string_view value, std::string_view format) override;
  /// A format without month names, designators, zones, ISODate wrappers and day names.
  bool OnlyTrimsValuesOf(std::string_view format) const override;

private:
  /// FGivenValue read by the current (column's or detected) format as "yyyy-mm-dd hh:nn:ss" and its
  /// fraction of up to six digits. Raises EConvertError for a value that fits no format or
  /// whose parts form no date-time.
  std::string PerRecordText();
};
