#include "db/transfer/ValueBinding.h"

#include "base/FieldTypeClasses.h"
#include "base/ValueText.h"
#include "db/sql/ValueConverter.h"
#include "db/transfer/NumberBinding.h"
#include "platform/dac/Params.h"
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

void BindBooleanValue(dac::Param& param, std::size_t element, std::string_view value) {
  if (value.empty() || rtl::SameText(value, "N/A")) return;
  // An integer goes as itself: a MySQL tinyint(1) is read as Boolean, yet holds any small number.
  if (const auto number = rtl::TryStrToInt64(value)) return param.SetInt64(*number, element);
  param.SetBoolean(rtl::StrToBoolDef(value, false), element);
}

void BindDateValue(const TValueConverter& converter, dac::Param& param, std::size_t element, std::string_view date) {
  if (TValueConverter::IsNullDate(date)) return;
  param.SetString(converter.ConvertDate(date), element);
}
