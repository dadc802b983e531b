#include "db/transfer/ValueBinding.h"

#include "base/FieldTypeClasses.h"
#include "base/text/ValueText.h"
#include "db/sql/ValueConverter.h"
#include "db/transfer/NumberBinding.h"
#include "platform/dac/Value.h"
#include "platform/rtl/Convert.h"

TBindKind BindKindOf(dac::FieldType type) {
  if (IsBlobFieldType(type)) return TBindKind::BinaryLob;
  if (IsClobFieldType(type)) return TBindKind::CharacterLob;
  if (type == dac::FieldType::ftBoolean) return TBindKind::Boolean;
  if (IsNumericKind(type)) return TBindKind::Number;
  if (IsDateTimeFieldType(type)) return TBindKind::Date;
  return TBindKind::Text;
}

bool IsNullMarker(TBindKind kind, std::string_view value) {
  switch (kind) {
  case TBindKind::Boolean:
  case TBindKind::Number:
  case TBindKind::Date:
    return IsNullText(value);
  case TBindKind::Text:
  case TBindKind::CharacterLob:
  case TBindKind::BinaryLob:
    return false;
  }
  return false;
}

void BindBooleanValue(dac::Value& bound, std::string_view value) {
  if (value.empty() || rtl::SameText(value, "N/A")) return;
  // An integer goes as itself: a MySQL tinyint(1) is read as Boolean, yet holds any small number.
  if (const auto number = rtl::TryStrToInt64(value)) return bound.SetInt64(*number);
  bound.SetBoolean(rtl::StrToBoolDef(value, false));
}

namespace {

constexpr std::size_t kDayLength = 10; // "yyyy-mm-dd"

/// A date-time text whose time is midnight exactly, "yyyy-mm-dd 00:00:00" with or without zero
/// fraction digits: a date column holds all of it.
bool IsMidnight(std::string_view text) {
  constexpr std::string_view kMidnight = " 00:00:00";
  if (text.size() < kDayLength + kMidnight.size() || text.substr(kDayLength, kMidnight.size()) != kMidnight)
    return false;
  const std::string_view fraction = text.substr(kDayLength + kMidnight.size());
  return fraction.empty() || (fraction[0] == '.' && fraction.find_first_not_of('0', 1) == std::string_view::npos);
}

} // namespace

void BindDateValue(const TValueConverter& converter, dac::Value& bound, std::string_view date) {
  if (TValueConverter::IsNullDate(date)) return;
  const std::string& converted = converter.ConvertDate(date);
  // A date column takes the day alone; given a midnight time as well, the server notes that it
  // dropped it, which strategies that refuse every note would take for a changed value.
  if (converter.FieldType() == dac::FieldType::ftDate && IsMidnight(converted))
    return bound.SetText(std::string_view(converted).substr(0, kDayLength));
  bound.SetText(converted);
}

void BindColumnValue(TValueConverter& converter, TBindKind kind, dac::FieldType type, std::string_view value,
                     dac::Value& bound, const dac::StoredNumber& stored, bool refer) {
  bound.SetNull();
  if (converter.IsNullIfValue(value) || IsNullMarker(kind, value)) return;
  switch (kind) {
  case TBindKind::BinaryLob:
    return refer ? bound.ReferBytes(value) : bound.SetBytes(value);
  case TBindKind::Boolean:
    return BindBooleanValue(bound, value);
  case TBindKind::Number:
    return BindNumberValue(converter, bound, type, value, stored);
  case TBindKind::Date:
    return BindDateValue(converter, bound, rtl::TrimmedView(value));
  case TBindKind::CharacterLob:
  case TBindKind::Text:
    return refer ? bound.ReferText(value) : bound.SetText(value);
  }
}
