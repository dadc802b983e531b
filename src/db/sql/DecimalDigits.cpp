/*
 * Checks number texts against the digits of a fixed-point column type. DecimalDigitsOfType parses
 * precision and scale out of a type text. CountDigits measures a number's significant digits on
 * each side of its point, after applying any exponent. DecimalExcess compares the two and words
 * the first excess, checking the digits after the point before those in front of it.
 */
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
  // Positions count digits only: where the point stands, the first digit that is not zero, and
  // the one after the last such digit.
  std::int64_t digits = 0, pointAt = -1, firstAt = -1, endAt = 0;
  // Digits are read up to an e or E. Any character other than a digit or the first point or comma
  // makes the text no number, so a second separator fails too.
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (IsDigit(text[i])) {
      if (text[i] != '0') {
        if (firstAt < 0) firstAt = digits;
        endAt = digits + 1;
      }
      ++digits;
    } else if ((text[i] == '.' || text[i] == ',') && pointAt < 0) {
      pointAt = digits;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  // Without a point, all digits stand before it.
  if (pointAt < 0) pointAt = digits;
  if (i < text.size()) {
    std::string_view exponent = text.substr(i + 1);
    if (!exponent.empty() && exponent[0] == '+') exponent.remove_prefix(1);
    const auto shift = rtl::TryStrToInt64(exponent);
    // The bound keeps pointAt far from overflow. A larger shift counts as no number, so
    // DecimalExcess reports nothing for it.
    if (!shift || *shift > kLargestExponent || *shift < -kLargestExponent) return std::nullopt;
    pointAt += *shift;
  }
  // Only zeros: nothing is significant, so the number fits any column.
  if (firstAt < 0) return TDigitCount{};
  // For "0012.3400": firstAt 2, pointAt 4, endAt 6, giving 2 before and 2 after. For "1.5e3",
  // pointAt moves from 1 to 4, giving 4 before and 0 after. For "0.05", firstAt 2 lies past
  // pointAt 1, so before is clamped to 0 and after is 2.
  return TDigitCount{std::max<std::int64_t>(0, pointAt - firstAt), std::max<std::int64_t>(0, endAt - pointAt)};
}

} // namespace

std::optional<TDecimalDigits> DecimalDigitsOfType(std::string_view columnType) {
  const std::string type = rtl::LowerCase(rtl::Trim(columnType));
  const std::size_t open = type.find('(');
  // close is searched from open, so a ")" before the "(" is not taken. With open at npos the
  // search also yields npos.
  const std::size_t close = type.find(')', open);
  if (open == std::string::npos || close == std::string::npos) return std::nullopt;
  static constexpr std::array<std::string_view, 4> kFixedPointTypes = {"decimal", "numeric", "dec", "fixed"};
  const std::string base = rtl::Trim(type.substr(0, open));
  if (std::find(kFixedPointTypes.begin(), kFixedPointTypes.end(), base) == kFixedPointTypes.end()) return std::nullopt;
  const std::string inside = type.substr(open + 1, close - open - 1);
  const std::size_t comma = inside.find(',');
  const auto precision = rtl::TryStrToInt(rtl::Trim(inside.substr(0, comma)));
  // Without a comma the scale is 0, so "numeric(10)" gives 10,0.
  const auto scale =
      comma == std::string::npos ? std::optional<int>(0) : rtl::TryStrToInt(rtl::Trim(inside.substr(comma + 1)));
  // Scale may equal precision, meaning all digits after the point, but may not exceed it. A
  // precision of zero or less is refused.
  if (!precision || !scale || *precision <= 0 || *scale < 0 || *scale > *precision) return std::nullopt;
  return TDecimalDigits{*precision, *scale};
}

std::string DecimalExcess(std::string_view number, const TDecimalDigits& digits) {
  const auto count = CountDigits(rtl::TrimmedView(number));
  if (!count) return {};
  // For decimal(5,2), which holds 3 before and 2 after: "123.45" fits, while "1234.5" has 4 before
  // and yields the before-point message.
  if (count->After <= digits.Scale && count->Before <= digits.Precision - digits.Scale) return {};
  const std::string type = "(" + std::to_string(digits.Precision) + "," + std::to_string(digits.Scale) + ")";
  if (count->After > digits.Scale)
    return "has " + std::to_string(count->After) + " digits after the decimal point, the column " + type + " holds " +
           std::to_string(digits.Scale);
  return "has " + std::to_string(count->Before) + " digits before the decimal point, the column " + type + " holds " +
         std::to_string(digits.Precision - digits.Scale);
}
