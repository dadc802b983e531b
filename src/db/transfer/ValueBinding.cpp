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

void BindColumnValue(TValueConverter& converter, TBindKind kind, dac::FieldType type, dac::Param& param,
                     std::size_t element, std::string_view value) {
  param.SetNull(element);
  if (converter.IsNullIfValue(value) || IsNullMarker(kind, value)) return;
  switch (kind) {
  case TBindKind::BinaryLob:
    return param.SetBlob(value, element);
  case TBindKind::Boolean:
    return BindBooleanValue(param, element, value);
  case TBindKind::Number:
    return BindNumberValue(converter, param, element, type, value);
  case TBindKind::Date:
    return BindDateValue(converter, param, element, rtl::TrimmedView(value));
  case TBindKind::CharacterLob:
  case TBindKind::Text:
    return param.SetString(value, element);
  }
}
