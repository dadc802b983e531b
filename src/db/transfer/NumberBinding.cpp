#include "db/transfer/NumberBinding.h"

#include "base/StringUtils.h"
#include "base/ValueText.h"
#include "db/sql/ValueConverter.h"
#include "platform/dac/Params.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

#include <optional>
#include <string>

using dac::FieldType;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// The text as a plain decimal number with "." as decimal point: an optional sign, digits with
/// at most one decimal separator, an optional exponent. Nothing when it is not such a number.
std::optional<std::string> ExactNumberText(std::string_view text, char separator) {
  std::string result;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) result += text[i++];
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      digits = true;
      result += c;
    } else if (c == separator && !point) {
      point = true;
      result += '.';
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    result += text[i++];
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) result += text[i++];
    const std::size_t exponentStart = i;
    while (i < text.size() && IsDigit(text[i])) result += text[i++];
    if (i == exponentStart) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  return result;
}

[[noreturn]] void RaiseNotANumber(std::string_view column, std::string_view original) {
  throw rtl::EConvertError("Column " + std::string(column) + ": '" + std::string(original) + "' is not a number");
}

} // namespace

bool IsIntegerKind(FieldType type) {
  return type == FieldType::ftSmallint || type == FieldType::ftInteger || type == FieldType::ftWord ||
         type == FieldType::ftAutoInc || type == FieldType::ftLargeint;
}

bool IsFloatKind(FieldType type) { return type == FieldType::ftFloat; }

bool IsDecimalKind(FieldType type) {
  return type == FieldType::ftBCD || type == FieldType::ftFMTBcd || type == FieldType::ftCurrency;
}

bool IsNumericKind(FieldType type) { return IsIntegerKind(type) || IsFloatKind(type) || IsDecimalKind(type); }

void BindNumber(dac::Param& param, std::size_t element, FieldType type, std::string_view number,
                std::string_view column, std::string_view original) {
  if (IsFloatKind(type)) {
    const auto value = rtl::TryStrToFloat(number);
    if (!value) RaiseNotANumber(column, original);
    param.SetFloat(*value, element);
    return;
  }
  if (IsIntegerKind(type)) {
    if (const auto value = rtl::TryStrToInt64(number)) {
      param.SetInt64(*value, element);
      return;
    }
  }
  auto exact = ExactNumberText(number, rtl::DefaultFormatSettings().DecimalSeparator);
  if (!exact) RaiseNotANumber(column, original);
  param.SetString(std::move(*exact), element);
}

void BindNumberValue(TValueConverter& converter, dac::Param& param, std::size_t element, FieldType type,
                     std::string_view value) {
  const std::string_view number = rtl::TrimmedView(value);
  if (IsNotAvailableText(number)) return;
  const std::string rendered = number.find('(') != std::string_view::npos
                                   ? converter.ParseNumber(TextBetween(number, "(", ")"), "DB")
                                   : converter.ParseNumber(number, "DB");
  BindNumber(param, element, type, rendered, converter.Name(), value);
}
