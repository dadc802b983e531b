#pragma once

#include "db/sql/DecimalDigits.h"
#include "db/sql/TemporalColumn.h"
#include "formats/DateFormatParser.h"
#include "formats/NumberFormatParser.h"
#include "platform/dac/FieldType.h"
#include "platform/rtl/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

class TTableStruct;

/// The value conversions of one destination column: its NULLIF value, its date format setting
/// with the destination kind's date parser, and its number class. Everything a column's
/// values are converted by is read from the table structure when the converter is made, so a
/// value needs no look-up by name. The statement builder makes one per field when it prepares;
/// the write strategies and the script writer convert every value through its column's one.
///
/// The structure and the number parser are not owned and must outlive the converter.
class TValueConverter {
public:
  /// tableName: the column's table as statements name it (schema and table, quoted).
  TValueConverter(TTableStruct& tableStruct, const TNumberFormatParser& numberParser, std::string_view tableName,
                  std::string_view name, dac::FieldType fieldType);

  const std::string& Name() const noexcept { return FName; }
  /// The column's table as statements name it, for the messages of values it refuses.
  const std::string& TableName() const noexcept { return FTableName; }
  /// ftUnknown when the field has no type.
  dac::FieldType FieldType() const noexcept { return FFieldType; }

  /// The column's NULLIF value equals value, letter case ignored.
  bool IsNullIfValue(std::string_view value) const;
  /// The texts that name no day: "", "-", "--", "null", "N/A" in any letter case, and the
  /// zero dates of the usual forms, exactly as written. Real days such as 1899-12-31 and
  /// 1900-01-01 are dates, whatever some systems once meant by them.
  static bool IsNullDate(std::string_view value);
  /// The text that the destination's string-to-date conversion accepts. Where the kind writes
  /// every date in one form, a value that the column's format does not read is read by its own
  /// format, as "detect per record" reads every value; one that no format reads raises
  /// EConvertError naming the column, the value and why, and so does one that holds more than
  /// the column's type (a time of day for a date column, fraction digits beyond its own),
  /// which a server would cut without a word. The text stays valid until the structure's date
  /// parser converts another value.
  const std::string& ConvertDate(std::string_view value) const;
  /// ConvertDate writes every value in the kind's one form (the server reads it as it stands),
  /// not in the form of the column's own format.
  bool WritesDatesInOneForm() const noexcept { return FDateConversion.OneForm; }
  /// The value as a date-time; a column without a date format learns the value's format
  /// first, and keeps it in the structure.
  rtl::TDateTime ParseDate(std::string_view value);
  /// The number text for target "DB" (bound parameters) or "SQL" (literals); the column's
  /// number class is decided by the first value that reaches it. A fixed-point column
  /// ("decimal(5,2)") refuses a number with more digits than it holds, before or after the
  /// point, with EConvertError naming the column, the value and the digits: a server would
  /// round the extra decimals.
  std::string ParseNumber(std::string_view value, std::string_view target);
  /// ParseNumber(value, "DB") would give value as it stands, digits unchecked: the number a
  /// source stored for it may be bound in its place. The column's class is decided as ParseNumber
  /// decides it.
  bool TakesNumberAsItStands(std::string_view value);
  /// ParseNumber(value, "DB") would give value as it stands, and the column holds its digits
  /// (raising as ParseNumber does when it does not): a decimal column may take the text itself.
  bool KeepsNumberAsItStands(std::string_view value);

private:
  /// Decides the column's number class by value when no value decided it yet.
  void ClassifyNumbers(std::string_view value);
  /// Raises EConvertError naming the column and value when a fixed-point column does not hold
  /// the digits of number, the text value renders as.
  void RequireDecimalDigits(std::string_view value, std::string_view number) const;
  /// Reads the column's date format setting from the structure.
  void ReadDateFormat();
  /// The column's value in the one form, read by its column's format or else by its own.
  const std::string& ConvertDateInOneForm(std::string_view value) const;

  TTableStruct* FTableStruct;
  const TNumberFormatParser* FNumberParser;
  std::string FTableName;
  std::string FName;
  dac::FieldType FFieldType;
  std::optional<std::string> FNullIf;
  TDateFormatParser::TConversion FDateConversion;
  /// How a value is read when the column's format does not read it.
  TDateFormatParser::TConversion FOwnFormatConversion;
  TNumberFormat FNumberFormat = TNumberFormat::nfUndefined;
  /// The digits of a fixed-point column's type; nothing for other columns.
  std::optional<TDecimalDigits> FDecimalDigits;
  /// What a date or time column's type holds; nothing for other columns.
  std::optional<TTemporalColumn> FTemporalColumn;
};
