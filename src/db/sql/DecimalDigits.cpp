#include "db/sql/DecimalDigits.h"

#include "platform/rtl/Convert.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// Exponents beyond this give numbers no fixed-point column holds in either direction.
constexpr std::int64_t kLargestExponent = 1000;

/// The significant digits of a number text before and after its point, or nothing when the
/// text is no plain number.
struct TDigitCount {
  std::int64_t Before = 0;
  std::int64_t After = 0;
};

std::optional<TDigitCount> CountDigits(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  std::string digits;
  std::int64_t pointAt = -1;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (IsDigit(text[i]))
      digits += text[i];
    else if ((text[i] == '.' || text[i] == ',') && pointAt < 0)
      pointAt = static_cast<std::int64_t>(digits.size());
    else
      return std::nullopt;
  }
  if (digits.empty()) return std::nullopt;
  if (pointAt < 0) pointAt = static_cast<std::int64_t>(digits.size());
  if (i < text.size()) {
    std::string_view exponent = text.substr(i + 1);
    if (!exponent.empty() && exponent[0] == '+') exponent.remove_prefix(1);
    const auto shift = rtl::TryStrToInt64(exponent);
    if (!shift || *shift > kLargestExponent || *shift < -kLargestExponent) return std::nullopt;
    pointAt += *shift;
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return TDigitCount{};
  const std::size_t last = digits.find_last_not_of('0');
  const auto firstAt = static_cast<std::int64_t>(first);
  const auto endAt = static_cast<std::int64_t>(last) + 1;
  return TDigitCount{std::max<std::int64_t>(0, pointAt - firstAt), std::max<std::int64_t>(0, endAt - pointAt)};
}

} // namespace

std::optional<TDecimalDigits> DecimalDigitsOfType(std::string_view columnType) {
  const std::string type = rtl::LowerCase(rtl::Trim(columnType));
  const std::size_t open = type.find('(');
  const std::size_t close = type.find(')', open);
  if (open == std::string::npos || close == std::string::npos) return std::nullopt;
  static constexpr std::array<std::string_view, 4> kFixedPointTypes = {"decimal", "numeric", "dec", "fixed"};
  const std::string base = rtl::Trim(type.substr(0, open));
  if (std::find(kFixedPointTypes.begin(), kFixedPointTypes.end(), base) == kFixedPointTypes.end()) return std::nullopt;
  const std::string inside = type.substr(open + 1, close - open - 1);
  const std::size_t comma = inside.find(',');
  const auto precision = rtl::TryStrToInt(rtl::Trim(inside.substr(0, comma)));
  const auto scale =
      comma == std::string::npos ? std::optional<int>(0) : rtl::TryStrToInt(rtl::Trim(inside.substr(comma + 1)));
  if (!precision || !scale || *precision <= 0 || *scale < 0 || *scale > *precision) return std::nullopt;
  return TDecimalDigits{*precision, *scale};
}

std::string DecimalExcess(std::string_view number, const TDecimalDigits& digits) {
  const auto count = CountDigits(rtl::TrimmedView(number));
  if (!count) return {};
  const std::string type = "(" + std::to_string(digits.Precision) + "," + std::to_string(digits.Scale) + ")";
  if (count->After > digits.Scale)
    return "has " + std::to_string(count->After) + " digits after the decimal point, the column " + type + " holds " +
           std::to_string(digits.Scale);
  if (count->Before > digits.Precision - digits.Scale)
    return "has " + std::to_string(count->Before) + " digits before the decimal point, the column " + type + " holds " +
           std::to_string(digits.Precision - digits.Scale);
  return {};
}
