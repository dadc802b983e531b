/*
 * Holds a table's field lists and a date-format parser chosen by the database kind, and fills date
 * formats, float fields and field types from sample rows. SetDBType recreates the parser, so it
 * has to be set before samples are read if the formats are to follow that database. Each Read*
 * method checks every column against the first sample row and raises EInternalError for a field
 * that lies beyond it.
 */
#include "formats/TableStruct.h"

#include "base/FieldTypeClasses.h"
#include "base/text/ListText.h"
#include "formats/DateFormatParserFactory.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

namespace {

constexpr std::string_view kFractionSpelling = "ff";

/// Generic formats that detection gives for plain numbers, which a date column must not take.
bool IsNumberLikeFormat(const std::string& format) { return format == "yyyymm" || format == "yymmdd"; }

std::string ColumnRangeText(const std::string& name, int column, int columnCount) {
  return "FieldName: " + name + " FieldIndex: " + std::to_string(column) + " > " +
         " Source Column Count: " + std::to_string(columnCount) + " - 1";
}

/// Raises when column lies beyond the last column of the first sample row.
void CheckColumn(const TSampleRows& samples, const std::string& name, int column, std::string_view operation,
                 bool withCountLine) {
  const int columnCount = samples.front().Count();
  // The last valid column is columnCount - 1; callers return on empty samples first, since front()
  // needs a row.
  if (column <= columnCount - 1) return;
  std::string message;
  // Only ReadSourceSampleForToFile and ReadSourceSampleForFieldTypes add the count line.
  if (withCountLine) message = "Column Count should not > " + std::to_string(columnCount) + rtl::CRLF + " ";
  throw rtl::EInternalError(message + "TTableStruct." + std::string(operation) + ", " +
                            ColumnRangeText(name, column, columnCount));
}

} // namespace

TTableStruct::TTableStruct(TClock& clock) : FClock(clock), FDateFormatParser(CreateDateFormatParser(FDBType, clock)) {}

TTableStruct::~TTableStruct() = default;

void TTableStruct::Clear() {
  Schema.clear();
  TableName.clear();
  UpdateKey.clear();
  UpdateKeyUnique = false;
  UpdatesCommute = false;
  LoadType = TLoadType::Replace;
  TableFieldNames.Clear();
  FieldDBTypes.Clear();
  FieldTypes.Clear();
  FieldSizes.Clear();
  DateFormats.Clear();
  NullIfs.Clear();
  FloatFields.Clear();
  FieldNames.Clear();
}

void TTableStruct::SetDBType(std::string_view kind) {
  // The same kind keeps the existing parser.
  if (kind == FDBType) return;
  FDBType = std::string(kind);
  FDateFormatParser = CreateDateFormatParser(FDBType, FClock);
}

rtl::StringList TTableStruct::GetFieldTypes() const {
  rtl::StringList lines;
  for (const auto& name : FieldNames) {
    const auto type = FieldTypes.TryGetType(name);
    // A field without a type gets an empty value after "=".
    lines.Add(NameValueLine(name, type ? dac::FieldTypeName(*type) : std::string_view()));
  }
  return lines;
}

bool TTableStruct::IsDateField(std::string_view name) const { return IsDateTimeFieldType(FieldTypes.GetType(name)); }

bool TTableStruct::NeedReadSourceSample() const {
  for (int index = 0; index < DateFormats.Count(); ++index)
    if (rtl::LowerCase(DateFormats.ValueFromIndex(index)) == DateFormatText::AutoDetect) return true;
  return false;
}

void TTableStruct::ReadSourceSample(const TSampleRows& samples) {
  // Without date formats or samples nothing changes, and auto-detect entries stay as they are.
  if (DateFormats.Empty() || samples.empty()) return;
  for (int index = 0; index < DateFormats.Count(); ++index) {
    if (rtl::LowerCase(DateFormats.ValueFromIndex(index)) != DateFormatText::AutoDetect) continue;
    const std::string name = DateFormats.Names(index);
    const int column = FieldNames.IndexOf(name);
    // A date format for a field that takes no part has no column to detect from.
    if (column < 0) throw rtl::EInternalError("List index out of bounds (" + std::to_string(column) + ")");
    CheckColumn(samples, name, column, "ReadSourceSample", false);
    // The entry is overwritten in place with the database's own spelling of the detected format.
    DateFormats[index] = name + "=" + FDateFormatParser->DetectColumnDBFormat(samples, column);
  }
}

std::optional<std::string> TTableStruct::DetectDateColumnFormat(const TSampleRows& samples, int column) {
  const std::string format = FDateFormatParser->DetectColumnFormat(samples, column);
  const std::string upper = rtl::UpperCase(format);
  // No format is given for an undetectable column, for Excel formats, or for "yyyymm" and
  // "yymmdd", which plain numbers would match.
  if (upper == rtl::UpperCase(DateFormatText::CannotDetect) || upper.find("EXCEL") != std::string::npos ||
      IsNumberLikeFormat(format))
    return std::nullopt;
  return format;
}

void TTableStruct::ReadSourceSampleForToFile(const TSampleRows& samples) {
  if (samples.empty()) return;
  // Both lists are rebuilt from scratch, so formats set earlier are lost.
  DateFormats.Clear();
  FloatFields.Clear();
  for (const auto& name : FieldNames) {
    // IndexOf finds the first field of that name, so duplicate names all test that first field's
    // column.
    const int column = FieldNames.IndexOf(name);
    CheckColumn(samples, name, column, "ReadSourceSampleForToFile", true);
    // A column found to be a date is never also listed as float.
    if (const auto format = DetectDateColumnFormat(samples, column))
      DateFormats.SetValues(name, FDateFormatParser->ToDBFormat(*format));
    else if (SamplesAreFloat(samples, column))
      FloatFields.Add(name);
  }
}

void TTableStruct::ReadSourceSampleForFieldTypes(const TSampleRows& samples) {
  FieldTypes.Clear();
  // Every field starts as ftString, which is also the result when there are no samples.
  for (const auto& name : FieldNames) FieldTypes.SetType(name, dac::FieldType::ftString);
  if (samples.empty()) return;
  for (int column = 0; column < FieldNames.Count(); ++column) {
    const std::string& name = FieldNames[column];
    CheckColumn(samples, name, column, "ReadSourceSampleForFieldTypes", true);
    dac::FieldType type = dac::FieldType::ftString;
    // The order decides the type: any value over 255 characters gives memo, then come date, 32-bit
    // integer, 64-bit integer and float. So "123" gives ftInteger, "3000000000" ftLargeint, "1.5"
    // ftFloat, and "abc" stays ftString.
    if (SamplesHaveLongText(samples, column)) {
      type = dac::FieldType::ftMemo;
    } else if (const auto format = DetectDateColumnFormat(samples, column)) {
      // Only a lower-case "ff" in the database's format text counts as a kept fraction.
      const bool keepsFraction = FDateFormatParser->ToDBFormat(*format).find(kFractionSpelling) != std::string::npos;
      type = keepsFraction ? dac::FieldType::ftTimeStamp : dac::FieldType::ftDateTime;
    } else if (SamplesAreInteger(samples, column)) {
      type = dac::FieldType::ftInteger;
    } else if (SamplesAreInt64(samples, column)) {
      type = dac::FieldType::ftLargeint;
    } else if (SamplesAreNumber(samples, column)) {
      type = dac::FieldType::ftFloat;
    }
    FieldTypes.SetType(name, type);
  }
}
