/*
 * Converts between text and booleans, integers, floats and hexadecimal, and trims, changes case,
 * compares and quotes text, all byte by byte in ASCII. Each Str-to-value reader has three forms.
 * The Try form returns an empty optional on bad text. The plain form raises EConvertError through
 * RaiseConvert. The Def form falls back to a default. The plain and Def forms only wrap the Try
 * form. Integer and float reading run their own grammar check before std::from_chars, and boolean
 * reading falls back to float reading.
 */
#include "platform/rtl/Convert.h"

#include "platform/rtl/Exception.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace rtl {

namespace {

// Every byte up to and including the space counts as blank, so tabs, line breaks and other control
// characters are trimmed. Bytes from 0x80 up are compared unsigned, so they never count as blank.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

/// Checks the float grammar [sign] digits [sep digits] [e [sign] digits] (at least one mantissa
/// digit) and returns the text with the separator made "." for std::from_chars, or "" when invalid.
std::string CanonicalFloatText(std::string_view text, char decimalSeparator) {
  // The copy keeps the length of text, so positions found in text index canonical directly and the
  // separator is swapped in place.
  std::string canonical(text);
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  const std::size_t intStart = pos;
  pos = SkipDigits(text, pos);
  std::size_t mantissaDigits = pos - intStart;
  if (pos < text.size() && text[pos] == decimalSeparator) {
    canonical[pos] = '.';
    const std::size_t fracStart = ++pos;
    pos = SkipDigits(text, pos);
    mantissaDigits += pos - fracStart;
  }
  // Turns away "", "+", "." and "-e5", and also "inf" and "nan", which std::from_chars would
  // otherwise accept.
  if (mantissaDigits == 0) return {};
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const std::size_t expStart = pos;
    pos = SkipDigits(text, pos);
    // An exponent marker needs at least one digit, so "1e" and "1e+" are invalid.
    if (pos == expStart) return {};
  }
  // Anything left over, such as "1.5x" or a trailing blank, makes the whole text invalid.
  if (pos != text.size()) return {};
  // from_chars takes no leading "+".
  if (canonical.front() == '+') canonical.erase(0, 1);
  return canonical;
}

[[noreturn]] void RaiseConvert(std::string_view text, std::string_view what) {
  throw EConvertError("'" + std::string(text) + "' is not a valid " + std::string(what));
}

} // namespace

std::string Trim(std::string_view text) { return std::string(TrimmedView(text)); }

// The end is trimmed first, so the start scan stops at end, and all-blank text gives an empty
// view. The result points into text and must not outlive it.
std::string_view TrimmedView(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlankOrControl(text[end - 1])) --end;
  std::size_t start = 0;
  while (start < end && IsBlankOrControl(text[start])) ++start;
  return text.substr(start, end - start);
}

std::string TrimLeft(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlankOrControl(text[start])) ++start;
  return std::string(text.substr(start));
}

std::string TrimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlankOrControl(text[end - 1])) --end;
  return std::string(text.substr(0, end));
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), AsciiUpper);
  return result;
}

std::string LowerCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), AsciiLower);
  return result;
}

bool SameText(std::string_view a, std::string_view b) {
  // The four-iterator std::equal is false when the lengths differ, so SameText("ABC", "abc") is
  // true but SameText("AB", "ABC") is false.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// Each quote character inside text is doubled. For example, it's with quote ' gives 'it''s'.
std::string QuotedStr(std::string_view text, char quote) {
  std::string result(1, quote);
  for (char c : text) {
    result += c;
    if (c == quote) result += quote;
  }
  result += quote;
  return result;
}

// Trace for 'a''b'c: pos 1 reads a, the doubled quote at 2–3 gives one ', then b, and the quote at
// 5 closes. The result is a'b and consumed is 6.
std::string ExtractQuotedStr(std::string_view text, char quote, std::size_t& consumed) {
  consumed = 0;
  if (text.empty() || text.front() != quote) return {};
  std::string result;
  std::size_t pos = 1;
  while (pos < text.size()) {
    if (text[pos] != quote) {
      result += text[pos++];
    } else if (pos + 1 < text.size() && text[pos + 1] == quote) {
      result += quote;
      pos += 2;
    } else {
      // The closing quote counts in consumed, but it is not part of the result.
      ++pos; // the closing quote
      break;
    }
  }
  consumed = pos;
  return result;
}

std::optional<bool> TryStrToBool(std::string_view text) {
  // The words are tried before the number. The number is read with the default format settings, so
  // "0" gives false and "2" gives true.
  if (SameText(text, "True")) return true;
  if (SameText(text, "False")) return false;
  if (const auto number = TryStrToFloat(text)) return *number != 0.0;
  return std::nullopt;
}

bool StrToBool(std::string_view text) {
  const auto value = TryStrToBool(text);
  if (!value) RaiseConvert(text, "boolean value");
  return *value;
}

bool StrToBoolDef(std::string_view text, bool defaultValue) { return TryStrToBool(text).value_or(defaultValue); }

std::string BoolToStr(bool value, bool useMinusOne) {
  if (!value) return "0";
  return useMinusOne ? "-1" : "1";
}

std::optional<std::int64_t> TryStrToInt64(std::string_view text) {
  const bool hasSign = !text.empty() && (text.front() == '+' || text.front() == '-');
  // Rejects empty text, a bare sign, and a second sign such as "+-5", which from_chars would read
  // as -5 once the plus is skipped.
  if (text.size() <= (hasSign ? 1u : 0u) || !IsDigit(text[hasSign ? 1 : 0])) return std::nullopt;
  // from_chars takes "-" but no "+".
  const char* first = text.data() + (text.front() == '+' ? 1 : 0);
  const char* end = text.data() + text.size();
  std::int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(first, end, value, 10);
  // Overflow, such as "9223372036854775808", yields result_out_of_range. ptr != end rejects
  // trailing text such as "12a".
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::int64_t StrToInt64(std::string_view text) {
  const auto value = TryStrToInt64(text);
  if (!value) RaiseConvert(text, "integer value");
  return *value;
}

std::int64_t StrToInt64Def(std::string_view text, std::int64_t defaultValue) {
  return TryStrToInt64(text).value_or(defaultValue);
}

std::optional<int> TryStrToInt(std::string_view text) {
  const auto value = TryStrToInt64(text);
  // A value that fits int64 but not int, such as 2147483648 where int has 32 bits, gives nullopt,
  // so StrToInt raises.
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(*value);
}

int StrToInt(std::string_view text) {
  const auto value = TryStrToInt(text);
  if (!value) RaiseConvert(text, "integer value");
  return *value;
}

int StrToIntDef(std::string_view text, int defaultValue) { return TryStrToInt(text).value_or(defaultValue); }

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

std::optional<double> TryStrToFloat(std::string_view text, const FormatSettings& settings) {
  // With separator ',', "-1,5e3" becomes "-1.5e3" and reads as -1500.
  const std::string canonical = CanonicalFloatText(text, settings.DecimalSeparator);
  if (canonical.empty()) return std::nullopt;
  double value = 0;
  const char* end = canonical.data() + canonical.size();
  const auto [ptr, ec] = std::from_chars(canonical.data(), end, value);
  // A value outside double's range, such as "1e400", makes from_chars report an error and gives
  // nullopt.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

double StrToFloat(std::string_view text, const FormatSettings& settings) {
  const auto value = TryStrToFloat(text, settings);
  if (!value) RaiseConvert(text, "floating point value");
  return *value;
}

std::string FloatToStr(double value, const FormatSettings& settings) {
  char buffer[64];
  // to_chars without a format writes the shortest text that reads back to the same double. If it
  // fails, text stays empty.
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, ec == std::errc() ? ptr : buffer);
  // The only '.' in to_chars output is the decimal point, so 1.5 with separator ',' gives "1,5".
  std::replace(text.begin(), text.end(), '.', settings.DecimalSeparator);
  return text;
}

std::int64_t BankersRound(double value) {
  // nearbyint rounds half to even in the default rounding mode.
  const double rounded = std::nearbyint(value);
  constexpr double kLimit = 9223372036854775808.0; // 2^63
  // 2^63 itself does not fit in int64 but -2^63 does, hence >= on one side and < on the other. NaN
  // and infinity are also rejected. 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
  if (!std::isfinite(rounded) || rounded >= kLimit || rounded < -kLimit)
    throw EConvertError("Invalid floating point operation: " + FloatToStr(value) + " is out of the integer range");
  return static_cast<std::int64_t>(rounded);
}

std::string ToHex(std::string_view bytes, HexCase letters) {
  const char* digits = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // Byte 0xAB gives "AB", or "ab" with HexCase::Lower.
    hex += digits[byte >> 4];
    hex += digits[byte & 0x0F];
  }
  return hex;
}

} // namespace rtl
