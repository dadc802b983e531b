/*
 * Judges whether a MySQL server in strict mode would refuse a bound value, and words the refusal
 * as the server does. ColumnCapacityOfType parses a column type into a TColumnCapacity using the
 * integer and sized-type tables. ServerRefusal then dispatches on that capacity's kind to the
 * integer, number or text checks. Each check returns an empty string when the value fits, or one
 * of the message builders' texts when it does not.
 */
#include "db/transfer/ColumnCapacity.h"

#include "platform/dac/Value.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Encoding.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

using TKind = TColumnCapacity::TKind;

struct TIntegerType {
  std::string_view Name;
  int Bits;
};

constexpr std::array<TIntegerType, 6> kIntegerTypes = {{
    {"tinyint", 8},
    {"smallint", 16},
    {"mediumint", 24},
    {"int", 32},
    {"integer", 32},
    {"bigint", 64},
}};

struct TLengthType {
  std::string_view Name;
  TKind Kind;
  std::uint64_t Length;
};

/// Text and binary types whose length their name tells, in bytes.
constexpr std::array<TLengthType, 7> kSizedTypes = {{
    {"tinytext", TKind::Characters, 255},
    {"text", TKind::Characters, 65535},
    {"mediumtext", TKind::Characters, 16777215},
    {"longtext", TKind::Characters, std::numeric_limits<std::uint64_t>::max()},
    {"tinyblob", TKind::Bytes, 255},
    {"blob", TKind::Bytes, 65535},
    {"mediumblob", TKind::Bytes, 16777215},
}};

// WideIntegerFits compares digit texts of equal length against this as strings, which orders them
// as numbers.
constexpr std::string_view kLargestUnsignedBigint = "18446744073709551615";
/// The server shows at most this many bytes of a text it cannot read.
constexpr std::size_t kShownInvalidBytes = 6;

// Ranges follow the width: 8 bits gives -128..127 signed and 0..255 unsigned; 24 bits signed gives
// -8388608..8388607. The 64-bit case returns early because 1 << 64 overflows int64. Largest stays
// at the signed maximum, and UnsignedBigint marks that larger values arrive as digit text.
TColumnCapacity IntegerCapacity(int bits, bool isUnsigned) {
  TColumnCapacity capacity;
  capacity.Kind = TKind::Integer;
  capacity.Unsigned = isUnsigned;
  if (bits == 64) {
    capacity.Least = isUnsigned ? 0 : std::numeric_limits<std::int64_t>::min();
    capacity.Largest = std::numeric_limits<std::int64_t>::max();
    capacity.UnsignedBigint = isUnsigned;
    return capacity;
  }
  capacity.Least = isUnsigned ? 0 : -(std::int64_t{1} << (bits - 1));
  capacity.Largest = isUnsigned ? (std::int64_t{1} << bits) - 1 : (std::int64_t{1} << (bits - 1)) - 1;
  return capacity;
}

TColumnCapacity LengthCapacity(TKind kind, std::uint64_t length, bool countsCharacters) {
  TColumnCapacity capacity;
  capacity.Kind = kind;
  capacity.Length = length;
  capacity.CountsCharacters = countsCharacters;
  return capacity;
}

TColumnCapacity NumberCapacity(bool isUnsigned, bool singlePrecision) {
  TColumnCapacity capacity;
  capacity.Unsigned = isUnsigned;
  capacity.SinglePrecision = singlePrecision;
  return capacity;
}

// The messages always name row 1, because each check judges a statement of one row.
std::string OutOfRange(const TColumnPlace& place) {
  return "Out of range value for column '" + std::string(place.Column) + "' at row 1";
}

std::string TooLong(const TColumnPlace& place) {
  return "Data too long for column '" + std::string(place.Column) + "' at row 1";
}

/// The server's view of a text it cannot read: its first bytes from the first unreadable one,
/// printable ASCII as it stands and every other byte as \xHH, "..." when more bytes follow.
std::string ShownInvalidText(std::string_view rest) {
  std::string shown;
  // Example: for 9 bytes starting with 0xC3 then "(abcdefg", the head is 6 bytes. 0xC3 becomes
  // "\x" plus its rtl::ToHex text, "(abcd" stays as it is, and "..." follows because 3 bytes
  // remain.
  const std::string_view head = rest.substr(0, kShownInvalidBytes);
  for (const char c : head) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte <= 0x7F)
      shown += c;
    else
      shown += "\\x" + rtl::ToHex(std::string_view(&c, 1));
  }
  if (rest.size() > head.size()) shown += "...";
  return shown;
}

std::string IncorrectString(std::string_view rest, const TColumnPlace& place) {
  return "Incorrect string value: '" + ShownInvalidText(rest) + "' for column `" + std::string(place.Schema) + "`.`" +
         std::string(place.Table) + "`.`" + std::string(place.Column) + "` at row 1";
}

/// A whole-number text beyond 64 bits signed, as the binding leaves it: fits only an unsigned
/// bigint, up to its largest value.
bool WideIntegerFits(const TColumnCapacity& capacity, std::string_view digits) {
  // Negative digits never fit, and a leading '+' is dropped before counting. Fewer than 20 digits
  // fit, more never do, and 20 digits fit when not above the largest, so "18446744073709551616" is
  // refused.
  if (!capacity.UnsignedBigint || digits.empty() || digits[0] == '-') return false;
  if (digits[0] == '+') digits.remove_prefix(1);
  if (digits.size() != kLargestUnsignedBigint.size()) return digits.size() < kLargestUnsignedBigint.size();
  return digits <= kLargestUnsignedBigint;
}

bool IntegerFits(const TColumnCapacity& capacity, const dac::Value& bound) {
  switch (bound.kind) {
  case dac::Value::Kind::Int64:
    return bound.int64 >= capacity.Least && bound.int64 <= capacity.Largest;
  case dac::Value::Kind::Text:
    return WideIntegerFits(capacity, bound.Bytes());
  default:
    return true;
  }
}

/// Whether the part of text beyond length (code points or bytes) is only blanks, which the
/// server cuts with a note; binary columns keep every byte.
bool LengthFits(const TColumnCapacity& capacity, std::string_view text) {
  // Example for varchar(3): "ééé" is 6 bytes, above 3, so end is the offset rtl::Utf8PrefixBytes
  // gives for 3 code points, and only blanks may follow it. For a Bytes column any excess refuses.
  if (text.size() <= capacity.Length) return true;
  const std::size_t end = capacity.CountsCharacters ? rtl::Utf8PrefixBytes(text, capacity.Length)
                                                    : static_cast<std::size_t>(capacity.Length);
  return capacity.Kind == TKind::Characters && text.find_first_not_of(' ', end) == std::string_view::npos;
}

bool IsNegativeNumberText(std::string_view text) {
  // A minus sign counts only with a nonzero digit, so "-0" and "-0.00" pass an unsigned column.
  return !text.empty() && text[0] == '-' && text.find_first_of("123456789") != std::string_view::npos;
}

bool NumberFits(const TColumnCapacity& capacity, const dac::Value& bound) {
  switch (bound.kind) {
  case dac::Value::Kind::Float:
    // A float column also refuses magnitudes beyond FLT_MAX, such as 1e39, which a double column
    // takes.
    if (!IsStorableNumber(bound.number) || (capacity.Unsigned && bound.number < 0)) return false;
    return !capacity.SinglePrecision || std::fabs(bound.number) <= FLT_MAX;
  case dac::Value::Kind::Int64:
    return !capacity.Unsigned || bound.int64 >= 0;
  case dac::Value::Kind::Text:
    return !capacity.Unsigned || !IsNegativeNumberText(bound.Bytes());
  default:
    return true;
  }
}

std::string InvalidTextRefusal(const dac::Value& bound, const TColumnPlace& place) {
  // Only Text values are checked; the message shows the bytes from the first invalid one on.
  if (bound.kind != dac::Value::Kind::Text) return {};
  const std::size_t invalid = rtl::FirstInvalidUtf8(bound.Bytes());
  if (invalid == std::string_view::npos) return {};
  return IncorrectString(bound.Bytes().substr(invalid), place);
}

std::string TextRefusal(const TColumnCapacity& capacity, const dac::Value& bound, const TColumnPlace& place) {
  if (bound.kind != dac::Value::Kind::Text && bound.kind != dac::Value::Kind::Bytes) return {};
  // Encoding is checked before length, so a text that is both invalid and too long is reported as
  // an incorrect string.
  if (capacity.Kind == TKind::Characters) {
    std::string refusal = InvalidTextRefusal(bound, place);
    if (!refusal.empty()) return refusal;
  }
  return LengthFits(capacity, bound.Bytes()) ? std::string() : TooLong(place);
}

} // namespace

std::optional<TColumnCapacity> ColumnCapacityOfType(std::string_view columnType) {
  // Trace: " BIGINT(20) UNSIGNED " becomes "bigint(20) unsigned", with name "bigint", close at 9
  // and modifiers " unsigned". Without parentheses, modifiers start at the name's end, so "int
  // unsigned" counts as unsigned.
  const std::string type = rtl::LowerCase(rtl::Trim(columnType));
  const std::size_t nameEnd = type.find_first_of(" (");
  const std::string_view name = std::string_view(type).substr(0, nameEnd);
  const std::size_t close = type.find(')');
  const std::string_view modifiers =
      std::string_view(type).substr(close == std::string::npos ? std::min(nameEnd, type.size()) : close + 1);
  const bool isUnsigned = modifiers.find("unsigned") != std::string_view::npos;
  for (const TIntegerType& integer : kIntegerTypes)
    if (name == integer.Name) return IntegerCapacity(integer.Bits, isUnsigned);
  for (const TLengthType& sized : kSizedTypes)
    if (name == sized.Name) return LengthCapacity(sized.Kind, sized.Length, false);
  if (name == "char" || name == "varchar" || name == "binary" || name == "varbinary") {
    // For "varchar(5)", nameEnd is 7 and close is 9, leaving "5". A missing number or parenthesis
    // yields no capacity.
    const auto length = rtl::TryStrToInt64(std::string_view(type).substr(nameEnd + 1, close - nameEnd - 1));
    if (!length || close == std::string::npos) return std::nullopt;
    const bool characters = name == "char" || name == "varchar";
    return LengthCapacity(characters ? TKind::Characters : TKind::Bytes, static_cast<std::uint64_t>(*length),
                          characters);
  }
  if (name == "float") return NumberCapacity(isUnsigned, true);
  // Decimal and numeric get only the sign and finiteness checks.
  if (name == "double" || name == "real" || name == "decimal" || name == "numeric")
    return NumberCapacity(isUnsigned, false);
  return std::nullopt;
}

std::string ServerRefusal(const TColumnCapacity* capacity, const dac::Value& bound, const TColumnPlace& place) {
  if (!capacity) return InvalidTextRefusal(bound, place);
  switch (capacity->Kind) {
  case TKind::Integer:
    return IntegerFits(*capacity, bound) ? std::string() : OutOfRange(place);
  case TKind::Number:
    return NumberFits(*capacity, bound) ? std::string() : OutOfRange(place);
  case TKind::Characters:
  case TKind::Bytes:
    return TextRefusal(*capacity, bound, place);
  }
  return {};
}

// NaN and both infinities are refused; every finite double counts as storable.
bool IsStorableNumber(double number) { return std::isfinite(number); }
