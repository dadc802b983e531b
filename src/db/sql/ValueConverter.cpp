/*
 * Reads everything a column's values need from the table structure once, when the converter is
 * made: the NULLIF text, the decimal digits and temporal kind of its database type, and its date
 * conversions. Each value is then converted by that state. Dates go through the column's format or
 * the kind's one form and are checked against what the column type holds. Numbers are classified,
 * rendered for a target and checked against the column's digits. ParseDate and ClassifyNumbers
 * store what the first value shows, so that value decides how later values are read.
 */
#include "db/sql/ValueConverter.h"

#include "base/log/Log.h"
#include "base/text/ListText.h"
#include "formats/TableStruct.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <algorithm>

TValueConverter::TValueConverter(TTableStruct& tableStruct, const TNumberFormatParser& numberParser,
                                 std::string_view tableName, std::string_view name, dac::FieldType fieldType)
    : FTableStruct(&tableStruct), FNumberParser(&numberParser), FTableName(tableName), FName(name),
      FFieldType(fieldType) {
  // A column without a NULLIF entry leaves FNullIf empty, so IsNullIfValue is false for every
  // value, the empty one included.
  const int nullIf = tableStruct.NullIfs.IndexOfName(name);
  if (nullIf >= 0) FNullIf = tableStruct.NullIfs.ValueFromIndex(nullIf);
  const std::string columnType = ValueOfName(tableStruct.FieldDBTypes, name);
  // Both are empty for columns that are not fixed-point or temporal, which turns off the digit and
  // excess checks below.
  FDecimalDigits = DecimalDigitsOfType(columnType);
  FTemporalColumn = TemporalColumnOfType(columnType);
  ReadDateFormat();
}

void TValueConverter::ReadDateFormat() {
  const TDateFormatParser& parser = FTableStruct->DateFormatParser();
  FDateConversion = parser.ResolveConversion(FTableStruct->DateFormats.Values(FName));
  // The per-record detection is what ConvertDateInOneForm falls back on.
  FOwnFormatConversion = parser.ResolveConversion(DateFormatText::DetectPerRecord);
}

bool TValueConverter::IsNullIfValue(std::string_view value) const { return FNullIf && rtl::SameText(*FNullIf, value); }

bool TValueConverter::IsNullDate(std::string_view value) {
  static constexpr std::string_view kNullDates[] = {
      "", "-", "--", "null", "0000-00-00 00:00:00.0", "00-00-0000", "0/0/0 0:0:0.0"};
  // std::find compares exactly, so only "N/A" is matched ignoring letter case.
  return std::find(std::begin(kNullDates), std::end(kNullDates), value) != std::end(kNullDates) ||
         rtl::SameText(value, "N/A");
}

const std::string& TValueConverter::ConvertDate(std::string_view value) const {
  // Outside the one form, a parser failure propagates as it stands, without the column name that
  // ConvertDateInOneForm adds.
  const std::string& converted = FDateConversion.OneForm
                                     ? ConvertDateInOneForm(value)
                                     : FTableStruct->DateFormatParser().ConvertValue(value, FDateConversion);
  if (FTemporalColumn) {
    // The server would store what fits and drop the rest, without a word, in whichever way the
    // value was read.
    const std::string excess = TemporalExcess(rtl::TrimmedView(value), converted, *FTemporalColumn);
    if (!excess.empty()) throw rtl::EConvertError("Column " + FName + ": '" + std::string(value) + "' " + excess);
  }
  return converted;
}

const std::string& TValueConverter::ConvertDateInOneForm(std::string_view value) const {
  TDateFormatParser& parser = FTableStruct->DateFormatParser();
  // The column's format was detected from a few samples; a later value may carry a fraction,
  // a "T" or a zone they did not. Written in the one form, it goes exactly as it is.
  try {
    // Only an EConvertError leads to the second try. Any other exception leaves at once.
    return parser.ConvertValue(value, FDateConversion);
  } catch (const rtl::EConvertError&) {}
  try {
    return parser.ConvertValue(value, FOwnFormatConversion);
  } catch (const rtl::EConvertError& e) {
    // Only the second failure is reported, with the column's name in front.
    throw rtl::EConvertError("Column " + FName + ": " + e.Message());
  }
}

rtl::TDateTime TValueConverter::ParseDate(std::string_view value) {
  TDateFormatParser& parser = FTableStruct->DateFormatParser();
  // An empty setting means the column has no format yet. The first value's detected format is
  // stored in the structure and used for every later value.
  if (FDateConversion.Setting.empty()) {
    const std::string format = parser.DetectFormat(value);
    FTableStruct->DateFormats.SetValues(FName, format);
    FDateConversion = parser.ResolveConversion(format);
  }
  return parser.ParseDateTime(value, FDateConversion.Setting);
}

void TValueConverter::ClassifyNumbers(std::string_view value) {
  // Once a class is set, later values never reclassify the column.
  if (FNumberFormat != TNumberFormat::nfUndefined) return;
  FNumberFormat = FNumberParser->Classify(value);
  TLog::GetDefaultLogger().Debug("In TSqlCreator.ParseNumber, " + FName + " => " +
                                 std::string(NumberFormatName(FNumberFormat)));
}

bool TValueConverter::TakesNumberAsItStands(std::string_view value) {
  ClassifyNumbers(value);
  // A fixed-point column always answers false here, so its values reach a path that checks their
  // digits.
  return !FDecimalDigits && FNumberParser->RendersUnchanged(value, TNumberFormatParser::kDbTarget);
}

bool TValueConverter::KeepsNumberAsItStands(std::string_view value) {
  ClassifyNumbers(value);
  if (!FNumberParser->RendersUnchanged(value, TNumberFormatParser::kDbTarget)) return false;
  // A value that renders unchanged is its own rendering, so it is checked as both.
  RequireDecimalDigits(value, value);
  return true;
}

void TValueConverter::RequireDecimalDigits(std::string_view value, std::string_view number) const {
  if (!FDecimalDigits) return;
  const std::string excess = DecimalExcess(number, *FDecimalDigits);
  if (!excess.empty()) throw rtl::EConvertError("Column " + FName + ": '" + std::string(value) + "' " + excess);
}

std::string TValueConverter::ParseNumber(std::string_view value, std::string_view target) {
  ClassifyNumbers(value);
  std::string rendered = FNumberParser->Render(value, FNumberFormat, target);
  // The digits are counted on the rendered text, the form that is actually sent.
  RequireDecimalDigits(value, rendered);
  return rendered;
}
