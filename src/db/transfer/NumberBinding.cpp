#include "db/transfer/NumberBinding.h"

#include "base/text/StringUtils.h"
#include "base/text/ValueText.h"
#include "db/sql/ValueConverter.h"
#include "platform/dac/Value.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

#include <cstdint>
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

/// Exponents beyond this in either direction give numbers no integer column holds; they are
/// refused before their digits are spelled out.
constexpr std::int64_t kLargestIntegerExponent = 400;

/// A plain decimal number (as ExactNumberText gives it) written as an integer without exponent
/// or point, or nothing when it has a fraction that is not zero or an absurd exponent.
std::optional<std::string> WholeNumberText(std::string_view exact) {
  std::string sign;
  std::size_t i = 0;
  if (exact[i] == '-' || exact[i] == '+') sign = exact[i++] == '-' ? "-" : "";
  std::string digits;
  long pointAt = -1;
  for (; i < exact.size() && exact[i] != 'e' && exact[i] != 'E'; ++i) {
    if (exact[i] == '.')
      pointAt = static_cast<long>(digits.size());
    else
      digits += exact[i];
  }
  if (pointAt < 0) pointAt = static_cast<long>(digits.size());
  if (i < exact.size()) {
    const std::string_view exponent = exact.substr(i + 1);
    const auto shift = rtl::TryStrToInt64(exponent.substr(exponent[0] == '+' ? 1 : 0));
    if (!shift || *shift > kLargestIntegerExponent || *shift < -kLargestIntegerExponent) return std::nullopt;
    pointAt += static_cast<long>(*shift);
  }
  if (pointAt < 0) {
    digits.insert(0, static_cast<std::size_t>(-pointAt), '0');
    pointAt = 0;
  }
  if (pointAt > static_cast<long>(digits.size())) digits.append(static_cast<std::size_t>(pointAt) - digits.size(), '0');
  const std::string_view fraction = std::string_view(digits).substr(static_cast<std::size_t>(pointAt));
  if (fraction.find_first_not_of('0') != std::string_view::npos) return std::nullopt;
  digits.resize(static_cast<std::size_t>(pointAt));
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return "0";
  return sign + digits.substr(first);
}

/// "Column c", with " of table t" when the table is known.
std::string ColumnLabel(std::string_view column, std::string_view table) {
  std::string label = "Column " + std::string(column);
  if (!table.empty()) label += " of table " + std::string(table);
  return label;
}

/// Binds the number the source stored for the plain number text it rendered, where that needs no
/// reading of the text: the value is the one BindNumber reads from the text, as an integer text
/// is that integer and a float's text is the shortest that reads back as it. Decimal kinds keep
/// their exact text.
bool BindStoredNumber(TValueConverter& converter, dac::Value& bound, FieldType type, std::string_view number,
                      const dac::StoredNumber& stored) {
  using Kind = dac::StoredNumber::Kind;
  // A float's text has a point, which the text would be read with as the process's separator.
  const bool fits = stored.kind == Kind::Integer ? IsIntegerKind(type) || IsFloatKind(type)
                                                 : stored.kind == Kind::Float && IsFloatKind(type) &&
                                                       rtl::DefaultFormatSettings().DecimalSeparator == '.';
  if (!fits || !converter.TakesNumberAsItStands(number)) return false;
  if (IsIntegerKind(type))
    bound.SetInt64(stored.integer);
  else
    bound.SetFloat(stored.kind == Kind::Integer ? static_cast<double>(stored.integer) : stored.real);
  return true;
}

/// Binds a decimal kind's plain number text that the column's converter keeps as it stands:
/// read with "." as point, it is its own exact text.
bool BindPlainDecimal(TValueConverter& converter, dac::Value& bound, FieldType type, std::string_view number) {
  if (!IsDecimalKind(type) || rtl::DefaultFormatSettings().DecimalSeparator != '.' ||
      !converter.KeepsNumberAsItStands(number))
    return false;
  bound.SetText(number);
  return true;
}

[[noreturn]] void RaiseNotANumber(std::string_view column, std::string_view table, std::string_view original) {
  throw rtl::EConvertError(ColumnLabel(column, table) + ": '" + std::string(original) + "' is not a number");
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

void BindNumber(dac::Value& bound, FieldType type, std::string_view number, std::string_view column,
                std::string_view original, std::string_view table) {
  if (IsFloatKind(type)) {
    const auto value = rtl::TryStrToFloat(number);
    if (!value) RaiseNotANumber(column, table, original);
    bound.SetFloat(*value);
    return;
  }
  if (IsIntegerKind(type)) {
    if (const auto value = rtl::TryStrToInt64(number)) {
      bound.SetInt64(*value);
      return;
    }
  }
  auto exact = ExactNumberText(number, rtl::DefaultFormatSettings().DecimalSeparator);
  if (!exact) RaiseNotANumber(column, table, original);
  if (!IsIntegerKind(type)) return bound.SetText(*exact);
  // A server rounds a fraction into an integer column without a word; the row is refused here
  // instead, so no stored value differs from its source.
  auto whole = WholeNumberText(*exact);
  if (!whole)
    throw rtl::EConvertError(ColumnLabel(column, table) + ": '" + std::string(original) +
                             "' is no whole number an integer column can hold");
  if (const auto value = rtl::TryStrToInt64(*whole)) return bound.SetInt64(*value);
  // Beyond 64 bits signed the text goes on, for the server to store (unsigned) or refuse.
  bound.SetText(*whole);
}

void BindNumberValue(TValueConverter& converter, dac::Value& bound, FieldType type, std::string_view value,
                     const dac::StoredNumber& stored) {
  const std::string_view number = rtl::TrimmedView(value);
  if (IsNotAvailableText(number)) return;
  if (BindStoredNumber(converter, bound, type, number, stored) || BindPlainDecimal(converter, bound, type, number))
    return;
  const std::string rendered = number.find('(') != std::string_view::npos
                                   ? converter.ParseNumber(TextBetween(number, "(", ")"), "DB")
                                   : converter.ParseNumber(number, "DB");
  BindNumber(bound, type, rendered, converter.Name(), value, converter.TableName());
}
