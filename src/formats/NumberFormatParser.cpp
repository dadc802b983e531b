/*
 * Sorts number texts into the TNumberFormat classes and turns them into plain number text, either
 * for a bound parameter (target "DB") or for an SQL literal. Classify and FitsFormat share the Is*
 * tests. Render first lets plain decimals through, then settles the class and dispatches to
 * RenderForDB or RenderForSQL, which hand the non-decimal classes to the static Convert*
 * functions. It then strips one layer of quotes and the blanks. The only state is the two
 * separators fixed at construction, so one parser serves any number of values in any order.
 */
#include "formats/NumberFormatParser.h"

#include "base/text/StringUtils.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>

namespace {

// "是" and "否" (yes and no) in UTF-8.
constexpr std::string_view kChineseYes = "\xE6\x98\xAF";
constexpr std::string_view kChineseNo = "\xE5\x90\xA6";
// All entries are lower case and are compared with the trimmed, lower-cased text, so "YES" and "
// No " match as well.
constexpr std::array<std::string_view, 8> kBooleanWords{"true", "false", "y",         "n",
                                                        "yes",  "no",    kChineseYes, kChineseNo};
// The subset read as 1; every other boolean word, such as "n" or "false", becomes 0.
constexpr std::array<std::string_view, 4> kTrueWords{"true", "y", "yes", kChineseYes};

constexpr std::string_view kNumberIntOpening = "NumberInt(";
constexpr std::string_view kNumberLongOpening = "NumberLong(";

// nfUndefined is handled exactly like nfNormal throughout.
bool IsPlainFormat(TNumberFormat format) {
  return format == TNumberFormat::nfNormal || format == TNumberFormat::nfUndefined;
}

// Only upper-case letters count, so "ff" or "1e5" never classify as hexadecimal.
bool IsUpperHexLetter(char c) { return c >= 'A' && c <= 'F'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

std::string ReplaceChar(std::string text, char from, char to) {
  std::ranges::replace(text, from, to);
  return text;
}

std::string RemoveChar(std::string text, char c) {
  std::erase(text, c);
  return text;
}

/// One layer of enclosing quote removed, doubled quotes inside made one; a text that does not
/// start with the quote, or whose unquoted form would be empty, stays as it is.
std::string DequotedStr(const std::string& text, char quote) {
  std::size_t consumed = 0;
  std::string unquoted = rtl::ExtractQuotedStr(text, quote, consumed);
  // An empty extraction result keeps the input text as it was.
  return unquoted.empty() ? text : unquoted;
}

/// An optional sign and digits with at most one "." between or around them: no class but the
/// plain one reads it, and rendering leaves it unchanged where "." is the decimal point.
bool IsPlainDecimal(std::string_view text) {
  // The sign is skipped before scanning, so "-.5" and "+3." pass, while "1.2.3" fails at the
  // second point and "1,5" at the comma.
  std::size_t i = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i]))
      digits = true;
    else if (text[i] == '.' && !point)
      point = true;
    else
      return false;
  }
  // At least one digit is needed: "", "-" and "." are not plain decimals.
  return digits;
}

/// The text after opening, without one final ")".
std::string UnwrapCall(std::string_view text, std::string_view opening) {
  // With opening "NumberInt(", the text "NumberInt(42)" gives "42".
  return RemoveTrailingChar(TextAfter(text, opening), ')');
}

} // namespace

std::string_view NumberFormatName(TNumberFormat format) {
  switch (format) {
  case TNumberFormat::nfUndefined:
    return "nfUndefined";
  case TNumberFormat::nfDecimalComma:
    return "nfNethedland";
  case TNumberFormat::nfBoolean:
    return "nfBoolean";
  case TNumberFormat::nfHex:
    return "nfHex";
  case TNumberFormat::nfDollar:
    return "nfDollar";
  case TNumberFormat::nfNumberInt:
    return "nfNumberInt";
  case TNumberFormat::nfNumberLong:
    return "nfNumberLong";
  case TNumberFormat::nfNormal:
    return "nfNormal";
  }
  // Reached only for a value outside the listed enumerators.
  return "nfUndefined";
}

TNumberFormatParser::TNumberFormatParser(char systemSeparator, char configuredSeparator)
    : FSystemSeparator(systemSeparator), FConfiguredSeparator(configuredSeparator) {}

TNumberFormatParser::TNumberFormatParser(const rtl::FormatSettings& settings, char configuredSeparator)
    : TNumberFormatParser(settings.DecimalSeparator, configuredSeparator) {}

// The order decides overlaps: the decimal-comma test runs first, so "12-" or "1,5" never reach the
// later tests. A plain "123" passes none of them, because hex needs a letter, and is nfNormal.
TNumberFormat TNumberFormatParser::Classify(std::string_view text) const {
  if (IsDecimalCommaNumber(text)) return TNumberFormat::nfDecimalComma;
  if (IsBooleanText(text)) return TNumberFormat::nfBoolean;
  if (IsHexText(text)) return TNumberFormat::nfHex;
  if (IsDollarText(text)) return TNumberFormat::nfDollar;
  if (IsNumberIntText(text)) return TNumberFormat::nfNumberInt;
  if (IsNumberLongText(text)) return TNumberFormat::nfNumberLong;
  return TNumberFormat::nfNormal;
}

bool TNumberFormatParser::FitsFormat(std::string_view text, TNumberFormat format) const {
  switch (format) {
  case TNumberFormat::nfDecimalComma:
    return IsDecimalCommaNumber(text);
  case TNumberFormat::nfBoolean:
    return IsBooleanText(text);
  case TNumberFormat::nfHex:
    return IsHexText(text);
  case TNumberFormat::nfDollar:
    return IsDollarText(text);
  case TNumberFormat::nfNumberInt:
    return IsNumberIntText(text);
  case TNumberFormat::nfNumberLong:
    return IsNumberLongText(text);
  case TNumberFormat::nfUndefined:
  case TNumberFormat::nfNormal:
    return true;
  }
  return true;
}

std::string TNumberFormatParser::Render(std::string_view text, TNumberFormat format, std::string_view target) const {
  // Most values of a run are plain numbers, which no class reads differently: they pass as they are.
  if (RendersUnchanged(text, target)) return std::string(text);
  // A text that fails its column's test, such as "7" in an nfHex column, is treated as a plain
  // number instead of being converted by that class.
  TNumberFormat effective = FitsFormat(text, format) ? format : TNumberFormat::nfNormal;
  // Commas are group marks in a plain number only where they can be: "2,5" or "12-" after a
  // column's first value "3.5" still reads as the decimal-comma number it is, never as 25.
  if (IsPlainFormat(effective) && IsDecimalCommaNumber(text)) effective = TNumberFormat::nfDecimalComma;
  // Only the exact text "DB" selects the bound-parameter form; every other target, in whatever
  // case, gets the SQL-literal form.
  const std::string rendered = target == kDbTarget ? RenderForDB(text, effective) : RenderForSQL(text, effective);
  // Single quotes are removed before double quotes, then blanks are trimmed: "'5'" gives "5", and
  // " 5" left by ConvertDollar gives "5".
  return rtl::Trim(DequotedStr(DequotedStr(rendered, '\''), '"'));
}

bool TNumberFormatParser::RendersUnchanged(std::string_view text, std::string_view target) const {
  // For the DB target a "." stays only when bound parameters also read "." as the decimal point;
  // with system separator "," the text "3.5" goes on to RenderForDB and becomes "3,5".
  return IsPlainDecimal(text) && (target != kDbTarget || FSystemSeparator == '.');
}

std::string TNumberFormatParser::RenderForDB(std::string_view text, TNumberFormat format) const {
  switch (format) {
  case TNumberFormat::nfDecimalComma:
    // With a system comma the decimal-comma text is bound as written; otherwise it is converted to
    // a point.
    return FSystemSeparator == ',' ? std::string(text) : ConvertDecimalComma(text);
  case TNumberFormat::nfUndefined:
  case TNumberFormat::nfNormal:
    // With a system comma every point becomes a comma, and commas already there stay.
    if (FSystemSeparator == ',') return ReplaceChar(std::string(text), '.', ',');
    // With configured separator ".", the text "1,234.5" loses its group comma and gives "1234.5".
    if (FSystemSeparator == '.') return NormalizeCommas(text);
    // Any other system separator: commas are dropped as group marks and the point becomes that
    // separator.
    return ReplaceChar(RemoveChar(std::string(text), ','), '.', FSystemSeparator);
  default:
    return ConvertByClass(text, format);
  }
}

std::string TNumberFormatParser::RenderForSQL(std::string_view text, TNumberFormat format) const {
  switch (format) {
  case TNumberFormat::nfDecimalComma:
    // An SQL literal always gets a point, whatever the system separator.
    return ConvertDecimalComma(text);
  case TNumberFormat::nfUndefined:
  case TNumberFormat::nfNormal:
    return NormalizeCommas(text);
  default:
    return ConvertByClass(text, format);
  }
}

std::string TNumberFormatParser::ConvertByClass(std::string_view text, TNumberFormat format) {
  switch (format) {
  case TNumberFormat::nfBoolean:
    return ConvertBoolean(text);
  case TNumberFormat::nfHex:
    return ConvertHex(text);
  case TNumberFormat::nfDollar:
    return ConvertDollar(text);
  case TNumberFormat::nfNumberInt:
    return ConvertNumberInt(text);
  case TNumberFormat::nfNumberLong:
    return ConvertNumberLong(text);
  default:
    // nfDecimalComma, nfNormal and nfUndefined are handled by the callers and would only come back
    // unchanged here.
    return std::string(text);
  }
}

std::string TNumberFormatParser::NormalizeCommas(std::string_view text) const {
  // With configured "," the text "1,5" becomes "1.5"; otherwise "1,234" becomes "1234".
  if (FConfiguredSeparator == ',') return ReplaceChar(std::string(text), ',', '.');
  return RemoveChar(std::string(text), ',');
}

bool TNumberFormatParser::IsDecimalCommaNumber(std::string_view text) const {
  const std::size_t comma = text.find(',');
  // A point after the comma makes the comma a group mark ("1,234.56"), never a decimal comma.
  if (comma != std::string_view::npos && text.find('.', comma) != std::string_view::npos) return false;
  // A trailing minus marks a decimal-comma number even without a comma, as in "12-"; this test
  // comes after the point rule, so "1,2.3-" is still rejected.
  if (text.ends_with('-')) return true;
  // A text with no comma, or with only a final comma ("5,"), is not a decimal-comma number.
  if (comma == std::string_view::npos || comma + 1 == text.size()) return false;
  const std::string_view after = text.substr(comma + 1);
  // Any count of digits other than three after the comma reads as decimal unless another comma
  // follows: "2,5" passes, "1,23,4" does not.
  if (after.size() != 3) return after.find(',') == std::string_view::npos;
  // Three digits after the comma could also be a thousands group. So "1,234" counts as decimal
  // only when the whole part is "0" ("0,125") or bound parameters use a comma; with system "." it
  // stays a plain 1234.
  return text.substr(0, comma) == "0" || FSystemSeparator == ',';
}

bool TNumberFormatParser::IsBooleanText(std::string_view text) {
  const std::string word = rtl::LowerCase(rtl::Trim(text));
  return std::ranges::find(kBooleanWords, word) != kBooleanWords.end();
}

bool TNumberFormatParser::IsHexText(std::string_view text) {
  // Empty text is rejected, every character must be a digit or A-F, and at least one letter is
  // required, so "1A" is hex and "10" is not.
  return !text.empty() && std::ranges::all_of(text, [](char c) { return IsDigit(c) || IsUpperHexLetter(c); }) &&
         std::ranges::any_of(text, IsUpperHexLetter);
}

bool TNumberFormatParser::IsDollarText(std::string_view text) {
  const std::string trimmed = rtl::Trim(text);
  // Leading blanks are trimmed first, so " $5" and "US$5" both count.
  return StartsWith(trimmed, "$") || StartsWith(trimmed, "US$");
}

// Only the prefix of the trimmed text is checked; the parenthesis is not required by this test.
bool TNumberFormatParser::IsNumberIntText(std::string_view text) { return StartsWith(rtl::Trim(text), "NumberInt"); }

bool TNumberFormatParser::IsNumberLongText(std::string_view text) { return StartsWith(rtl::Trim(text), "NumberLong"); }

std::string TNumberFormatParser::ConvertDecimalComma(std::string_view text) {
  std::string number(text);
  // A trailing minus moves to the front: "12,5-" becomes "-12,5". Points are then dropped as group
  // marks and the comma becomes the point, giving "-12.5"; likewise "1.234,5" gives "1234.5".
  if (number.ends_with('-')) number = "-" + TextBefore(number, "-");
  return ReplaceChar(RemoveChar(std::move(number), '.'), ',', '.');
}

std::string TNumberFormatParser::ConvertBoolean(std::string_view text) {
  const std::string word = rtl::LowerCase(rtl::Trim(text));
  return std::ranges::find(kTrueWords, word) != kTrueWords.end() ? "1" : "0";
}

std::string TNumberFormatParser::ConvertHex(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars would accept a leading "-", so the first character must itself be a hexadecimal
  // digit; a blank or sign there fails.
  const bool startsWithDigit = !text.empty() && std::isxdigit(static_cast<unsigned char>(text.front()));
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
  // The parse must consume the whole text and fit int64_t. "FF" gives "255" and "7FFFFFFFFFFFFFFF"
  // fits, while "8000000000000000" is out of range and raises, as does "1G".
  if (!startsWithDigit || ec != std::errc() || ptr != end)
    throw rtl::EConvertError("'$" + std::string(text) + "' is not a valid integer value");
  return rtl::IntToStr(value);
}

std::string TNumberFormatParser::ConvertDollar(std::string_view text) {
  // "US$12" and "$12" both give "12"; a blank after the sign is trimmed later by Render.
  if (text.find('$') == std::string_view::npos) return std::string(text);
  return TextAfter(text, "$");
}

std::string TNumberFormatParser::ConvertNumberInt(std::string_view text) { return UnwrapCall(text, kNumberIntOpening); }

std::string TNumberFormatParser::ConvertNumberLong(std::string_view text) {
  return UnwrapCall(text, kNumberLongOpening);
}
