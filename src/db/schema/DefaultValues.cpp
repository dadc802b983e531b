/*
 * Reads column defaults as SQLite declares them and judges them for MySQL columns.
 * ReadSqliteDefault and SqliteClockDefault turn a declared default into either a literal value or
 * a clock word. MysqlDefaultFits checks whether a literal stays exact as the default of a MySQL
 * column. MysqlClockDefault turns a clock word into the form the MySQL type accepts. The regexes
 * and helpers in the anonymous namespace are shared by these functions, and each is applied to
 * whole texts.
 */
#include "db/schema/DefaultValues.h"

#include "base/text/StringUtils.h"
#include "db/schema/DBFieldTypeMap.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Encoding.h"

#include <array>
#include <cctype>
#include <limits>
#include <regex>

namespace {

const std::regex kNumber(R"([+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?)");
const std::regex kInteger(R"([+-]?\d+)");
const std::regex kDecimal(R"([+-]?(\d*)(\.(\d*))?)");
const std::regex kDate(R"((\d{4})-(\d{2})-(\d{2}))");
const std::regex kDateTime(R"((\d{4})-(\d{2})-(\d{2})( \d{2}:[0-5]\d:[0-5]\d(\.\d{1,6})?)?)");
const std::regex kTime(R"(-?\d{1,3}:[0-5]\d:[0-5]\d(\.\d{1,6})?)");
const std::regex kBareWord(R"([A-Za-z_][A-Za-z0-9_]*)");

/// Words SQLite reads as a value it computes, not as a text.
constexpr std::array<std::string_view, 3> kSqliteTimeWords = {"CURRENT_TIME", "CURRENT_DATE", "CURRENT_TIMESTAMP"};

bool Matches(std::string_view text, const std::regex& pattern) {
  return std::regex_match(text.begin(), text.end(), pattern);
}

/// The text of a literal in quote characters, inner quotes doubled; none when text is not one
/// whole literal (e.g. 'a' || 'b').
std::optional<std::string> QuotedLiteral(std::string_view text, char quote) {
  if (text.size() < 2 || text.front() != quote || text.back() != quote) return std::nullopt;
  std::string value;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] != quote) {
      value += text[i];
      continue;
    }
    // A quote inside the literal must be followed by a second one that is not the closing quote.
    // So "'it''s'" gives it's, while "'a''" and "'a' || 'b'" are not one literal.
    if (i + 2 >= text.size() || text[i + 1] != quote) return std::nullopt;
    value += quote;
    ++i;
  }
  return value;
}

/// The size in parentheses after the base of a type, e.g. 20 of "varchar(20)"; -1 without one.
long long TypeSize(std::string_view type) {
  // The comma appended here makes "varchar(20)" give 20 and "decimal(10,2)" give 10.
  const std::string size = TextBetween(type, "(", ")");
  return rtl::StrToInt64Def(TextBefore(size + ",", ","), -1);
}

long long TypeScale(std::string_view type) {
  // "decimal(10,2)" gives 2; a type without a comma gives 0.
  return rtl::StrToInt64Def(rtl::Trim(TextBefore(TextAfter(type, ","), ")")), 0);
}

bool ValidDate(const std::smatch& m) {
  const int month = std::stoi(m[2]);
  const int day = std::stoi(m[3]);
  // Only the ranges of month and day are checked, not the number of days in each month.
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool DateFits(const std::string& value, const std::regex& pattern) {
  std::smatch m;
  return std::regex_match(value, m, pattern) && ValidDate(m);
}

/// Whether an integer text lies within the range of a MySQL integer type.
bool IntegerFits(const std::string& base, bool isUnsigned, const std::string& value) {
  const auto number = rtl::TryStrToInt64(value);
  if (!number) return false;
  struct Range {
    std::string_view base;
    long long low;
    long long high;
  };
  constexpr Range kRanges[] = {{"tinyint", -128, 127},
                               {"smallint", -32768, 32767},
                               {"mediumint", -8388608, 8388607},
                               {"int", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
                               {"integer", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}};
  for (const auto& range : kRanges) {
    if (range.base != base) continue;
    // The unsigned top is twice the signed top plus one, e.g. 127 * 2 + 1 = 255 for tinyint.
    if (isUnsigned) return *number >= 0 && *number <= range.high * 2 + 1;
    return *number >= range.low && *number <= range.high;
  }
  // Types without a row here (bigint, bit, bool, boolean) only need the value to parse as a 64-bit
  // integer, and to be non-negative when unsigned.
  return !isUnsigned || *number >= 0;
}

/// Whether a plain decimal text has at most scale decimals and precision - scale integer digits.
bool DecimalFits(const std::string& value, long long precision, long long scale) {
  std::smatch m;
  // The pattern also matches "", "+" and ".", so at least one of the digit groups must be present.
  if (!std::regex_match(value, m, kDecimal) || (m[1].length() == 0 && m[3].length() == 0)) return false;
  std::string whole = m[1];
  std::string fraction = m[3];
  // Leading zeros of the whole part and trailing zeros of the fraction are not counted. For
  // example, "007.50" in decimal(5,2) has 1 integer digit and 1 decimal, within the 3 and 2
  // allowed.
  whole.erase(0, whole.find_first_not_of('0') == std::string::npos ? whole.size() : whole.find_first_not_of('0'));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  // TypeSize gives -1 when no size was declared, and MySQL then uses a precision of 10.
  if (precision < 0) precision = 10;
  return static_cast<long long>(fraction.size()) <= scale && static_cast<long long>(whole.size()) <= precision - scale;
}

} // namespace

TDefaultReading ReadSqliteDefault(std::string_view declared) {
  const std::string text = rtl::Trim(declared);
  if (text.empty() || rtl::SameText(text, "NULL")) return {};
  // Single quotes are tried first. A quoted text that is not one whole literal falls through the
  // rules below and ends as an expression.
  for (const char quote : {'\'', '"'}) {
    if (auto literal = QuotedLiteral(text, quote)) return {std::move(literal), false};
  }
  // A leading "+" is dropped, so "+5" reads as 5, while "-5" keeps its sign.
  if (Matches(text, kNumber)) return {text.front() == '+' ? text.substr(1) : text, false};
  if (rtl::SameText(text, "TRUE")) return {"1", false};
  if (rtl::SameText(text, "FALSE")) return {"0", false};
  // A bare word that is not a clock word, such as active, gives the word's own text.
  if (Matches(text, kBareWord)) {
    for (const auto word : kSqliteTimeWords)
      if (rtl::SameText(text, word)) return {std::nullopt, true};
    return {text, false};
  }
  return {std::nullopt, true};
}

std::optional<std::string> BooleanDefault(std::string_view value) {
  const std::string text = rtl::LowerCase(rtl::Trim(value));
  // Zero exactly when no digit before the exponent is: no conversion, so no range to overflow.
  if (Matches(text, kNumber))
    return TextBefore(text + "e", "e").find_first_of("123456789") != std::string::npos ? "1" : "0";
  if (text == "true" || text == "t") return "1";
  if (text == "false" || text == "f") return "0";
  return std::nullopt;
}

bool MysqlDefaultFits(std::string_view type, std::string_view value) {
  const std::string lower = rtl::LowerCase(rtl::Trim(type));
  // The first word carries the base and size: "int(11) unsigned" gives "int(11)", whose base
  // GetBaseType returns. The whole lowered text still supplies "unsigned" and the size.
  const std::string base = TDBFieldTypeMap::GetBaseType(TextBefore(lower + " ", " "));
  const std::string text(value);
  const bool isUnsigned = ContainsString(lower, "unsigned");
  if (base == "bit" || base == "bool" || base == "boolean" || base == "bigint" || base == "tinyint" ||
      base == "smallint" || base == "mediumint" || base == "int" || base == "integer")
    return Matches(text, kInteger) && IntegerFits(base, isUnsigned, text);
  if (base == "year") return Matches(text, kInteger) && text.size() == 4;
  if (base == "decimal" || base == "numeric" || base == "dec")
    return DecimalFits(text, TypeSize(lower), TypeScale(lower));
  if (base == "double" || base == "float" || base == "real") return Matches(text, kNumber);
  if (base == "date") return DateFits(text, kDate);
  if (base == "datetime" || base == "timestamp") return DateFits(text, kDateTime);
  // kTime allows a sign and up to three hour digits, so times beyond one day are accepted.
  if (base == "time") return Matches(text, kTime);
  if (base == "char" || base == "varchar") {
    const long long size = TypeSize(lower);
    // Text sizes count UTF-8 characters and binary sizes count bytes; a type without a size takes
    // any length.
    return size < 0 || static_cast<long long>(rtl::Utf8Length(text)) <= size;
  }
  if (base == "binary" || base == "varbinary") {
    const long long size = TypeSize(lower);
    return size < 0 || static_cast<long long>(text.size()) <= size;
  }
  return true;
}

std::optional<std::string> SqliteClockDefault(std::string_view declared) {
  std::string text = rtl::Trim(declared);
  while (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = rtl::Trim(text.substr(1, text.size() - 2));
  for (const auto word : kSqliteTimeWords)
    if (rtl::SameText(text, word)) return std::string(word);
  std::string compact;
  for (const char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
  if (rtl::SameText(compact, "datetime('now')")) return std::string(kSqliteTimeWords[2]);
  return std::nullopt;
}

std::optional<std::string> MysqlClockDefault(std::string_view type, std::string_view word) {
  const std::string lower = rtl::LowerCase(rtl::Trim(type));
  const std::string base = TDBFieldTypeMap::GetBaseType(lower);
  // word is compared exactly, so it must be one of kSqliteTimeWords as SqliteClockDefault returns
  // them.
  const bool timestamp = word == kSqliteTimeWords[2];
  if ((base == "datetime" || base == "timestamp") && timestamp) {
    const long long digits = TypeSize(lower);
    // The column's fractional digits are carried over: "datetime(3)" gets CURRENT_TIMESTAMP(3),
    // and a plain "timestamp" gets CURRENT_TIMESTAMP.
    return digits > 0 ? "CURRENT_TIMESTAMP(" + rtl::IntToStr(digits) + ")" : std::string("CURRENT_TIMESTAMP");
  }
  if ((base == "datetime" || base == "timestamp" || base == "date") && word == kSqliteTimeWords[1])
    return std::string("(CURRENT_DATE)");
  // A date column takes the date part of a timestamp.
  if (base == "date" && timestamp) return std::string("(CURRENT_DATE)");
  if (base == "time" && (timestamp || word == kSqliteTimeWords[0])) return std::string("(CURRENT_TIME)");
  return std::nullopt;
}
