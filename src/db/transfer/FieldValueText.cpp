/*
 * Turns query field values into text and computes number display formats. Date, time and date-time
 * fields pass through the standard formatters; every other field uses the query's own text.
 */
#include "db/transfer/FieldValueText.h"

#include "base/text/DateTimeTexts.h"
#include "platform/dac/Query.h"

#include <algorithm>
#include <string_view>

using dac::FieldType;

namespace {

constexpr std::string_view kWholeNumberFormat = "#0";
constexpr std::string_view kFractionFormatHead = "#0.";

using DateFormatter = std::string (*)(rtl::TDateTime);

/// The standard text form of a date, time or date-time field; none for other types.
DateFormatter StandardFormatter(FieldType type) {
  switch (type) {
  case FieldType::ftDate:
    return FormatDateText;
  case FieldType::ftTime:
    return FormatTimeText;
  case FieldType::ftDateTime:
    return FormatDateTimeText;
  default:
    return nullptr;
  }
}

std::string NumberDisplayFormat(const dac::FieldDef& field) {
  switch (field.DataType) {
  case FieldType::ftSmallint:
  case FieldType::ftInteger:
  case FieldType::ftWord:
  case FieldType::ftAutoInc:
    return std::string(kWholeNumberFormat);
  case FieldType::ftFloat:
    // Example: a float of precision 3 gives "#0.###"; a negative precision counts as 0 and gives
    // "#0.".
    return std::string(kFractionFormatHead) + std::string(static_cast<std::size_t>(std::max(field.Precision, 0)), '#');
  case FieldType::ftBCD:
    return std::string(kFractionFormatHead) + std::string(static_cast<std::size_t>(std::max(field.Scale, 0)), '#');
  default:
    return {};
  }
}

} // namespace

std::string FieldValueToText(const dac::Query& query, std::size_t field) {
  const DateFormatter format = StandardFormatter(query.Fields().at(field).DataType);
  // NULL is checked before AsDateTime, so a null date reads through AsString without any
  // conversion.
  if (!format || query.IsNull(field)) return query.AsString(field);
  return format(query.AsDateTime(field));
}

void SetNumberDisplayFormats(const std::vector<dac::FieldDef>& fields, std::vector<std::string>& displayFormats) {
  // Cleared first, so the result holds exactly one format per field, in field order.
  displayFormats.clear();
  for (const dac::FieldDef& field : fields) displayFormats.push_back(NumberDisplayFormat(field));
}
