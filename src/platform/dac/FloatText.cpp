#include "platform/dac/FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace dac {
namespace {

/// Below 2^50 a double's product with a power of ten, plus a half, lies within a quarter of
/// the next integer above a candidate whenever that candidate over the power reads back as the
/// double, so cutting off its fraction finds the only candidate of that many decimals.
constexpr double kLargestDigits = 1125899906842624.0; // 2^50
constexpr int kMostDecimals = 15;
constexpr double kPowersOfTen[kMostDecimals + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
/// Longest text the fast path writes: a sign, "0.", three zeros and 16 digits, or 16 digits and a point.
constexpr int kTextCapacity = static_cast<int>(kFloatTextCapacity);

/// The fewest decimals with which some integer digits, divided by ten to their power, reads
/// back as magnitude (a division of two exact doubles rounds as reading the decimal text
/// does); false when there are more than the fast path writes. That decimal is the only one of
/// so few digits, so it is the one the shortest-digits search finds.
bool FindDecimal(double magnitude, std::uint64_t& digits, int& decimals) {
  for (int k = 0; k <= kMostDecimals; ++k) {
    const double product = magnitude * kPowersOfTen[k] + 0.5;
    if (product >= kLargestDigits) return false;
    // Signed: both conversions are then single instructions.
    const auto rounded = static_cast<std::int64_t>(product);
    if (static_cast<double>(rounded) / kPowersOfTen[k] == magnitude) {
      digits = static_cast<std::uint64_t>(rounded);
      decimals = k;
      return true;
    }
  }
  return false;
}

/// The length of the scientific text of a decimal of significant digits with a two-digit
/// exponent: "de+XX" or "d.ddde+XX".
int ScientificLength(int significant) { return (significant == 1 ? 1 : significant + 1) + 4; }

/// Writes digits / 10^decimals in the fixed form into out when std::to_chars would choose that
/// form (it takes the shorter, fixed on a tie); returns the end, or nullptr for the scientific form.
char* WriteFixed(char* out, std::uint64_t digits, int decimals) {
  char written[kTextCapacity];
  const int length = static_cast<int>(std::to_chars(written, written + sizeof written, digits).ptr - written);
  if (decimals == 0) {
    int significant = length;
    while (significant > 1 && written[significant - 1] == '0') --significant;
    if (length > ScientificLength(significant)) return nullptr;
    out = std::copy_n(written, length, out);
    *out++ = '.';
    *out++ = '0';
    return out;
  }
  if (length > decimals) {
    const int whole = length - decimals;
    out = std::copy_n(written, whole, out);
    *out++ = '.';
    return std::copy_n(written + whole, decimals, out);
  }
  // "0." and the leading zeros: at most three of them, where the scientific form is no shorter.
  if (decimals + 2 > ScientificLength(length)) return nullptr;
  *out++ = '0';
  *out++ = '.';
  out = std::fill_n(out, decimals - length, '0');
  return std::copy_n(written, length, out);
}

/// The fast path: nullptr for values it does not write (zero, the sign of zero, huge, tiny, not
/// finite, or of many digits), which std::to_chars writes instead; else the end of the text.
char* WriteDecimalText(char* out, double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude > 0 && magnitude < kLargestDigits)) return nullptr;
  std::uint64_t digits = 0;
  int decimals = 0;
  if (!FindDecimal(magnitude, digits, decimals)) return nullptr;
  if (value < 0) *out++ = '-';
  return WriteFixed(out, digits, decimals);
}

} // namespace

char* WriteFloatText(char* out, double value) {
  if (char* end = WriteDecimalText(out, value)) return end;
  char* const end = std::to_chars(out, out + kFloatTextCapacity - 2, value).ptr;
  if (std::find_if(out, end, [](char c) { return c == '.' || c == 'e' || c == 'n' || c == 'N'; }) != end) return end;
  *end = '.';
  end[1] = '0';
  return end + 2;
}

void AssignFloatText(std::string& text, double value) {
  char buffer[kFloatTextCapacity];
  text.assign(buffer, WriteFloatText(buffer, value));
}

} // namespace dac
