/*
 * Classifies a MySQL column type text into a TMysqlColumnRoom, giving its kind and, for text,
 * integer and decimal types, the limits a value must meet. Of lowers and trims the type and takes
 * its base and its parenthesised size. It then matches the base against fixed name lists in turn,
 * and anything unmatched is Unjudged. Room and TextRoom build each result, leaving the fields a
 * kind does not use at their defaults.
 */
#include "db/schema/MysqlColumnRoom.h"

#include "base/text/StringUtils.h"
#include "db/schema/DBFieldTypeMap.h"
#include "platform/rtl/Convert.h"

#include <array>
#include <limits>

namespace {

using TKind = TMysqlColumnRoom::TKind;

struct TIntegerType {
  std::string_view name;
  std::int64_t min;
  std::int64_t max;
  // The most decimal digits of a value's magnitude, e.g. 3 for 127.
  int digits;
};

constexpr std::array<TIntegerType, 7> kIntegerTypes = {{
    {"tinyint", -128, 127, 3},
    {"bool", -128, 127, 3},
    {"boolean", -128, 127, 3},
    {"smallint", -32768, 32767, 5},
    {"mediumint", -8388608, 8388607, 7},
    {"int", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 10},
    {"integer", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 10},
}};

constexpr int kBigintDigits = 19;
/// MySQL's default size of a decimal declared without one.
constexpr int kDefaultDecimalPrecision = 10;

// A utf8mb4 character takes up to 4 bytes, so the byte limits of the text types hold at least
// a quarter as many characters.
constexpr std::int64_t kTinytextChars = 255 / 4;
// 65535 / 4 gives 16383 characters; tinytext gets 63 and mediumtext 4194303.
constexpr std::int64_t kTextChars = 65535 / 4;
constexpr std::int64_t kMediumtextChars = 16777215 / 4;

bool IsOneOf(std::string_view text, std::initializer_list<std::string_view> names) {
  for (const auto name : names)
    if (text == name) return true;
  return false;
}

TMysqlColumnRoom Room(TKind kind) {
  TMysqlColumnRoom room;
  room.Kind = kind;
  return room;
}

TMysqlColumnRoom TextRoom(std::optional<std::int64_t> maxChars) {
  TMysqlColumnRoom room = Room(TKind::Text);
  room.MaxChars = maxChars;
  return room;
}

} // namespace

TMysqlColumnRoom TMysqlColumnRoom::Of(std::string_view type) {
  const std::string lower = rtl::LowerCase(rtl::Trim(type));
  // This is checked before the base, so "int unsigned" and "decimal(10,2) unsigned" are both
  // Unjudged.
  if (ContainsString(lower, "unsigned")) return Room(TKind::Unjudged);
  const std::string base = rtl::Trim(TDBFieldTypeMap::GetBaseType(lower));
  const std::string size = TextBetween(lower, "(", ")");
  if (IsOneOf(base, {"tinyblob", "blob", "mediumblob", "longblob", "binary", "varbinary"})) return Room(TKind::Binary);
  if (IsOneOf(base, {"char", "nchar", "varchar", "nvarchar"})) {
    const auto chars = rtl::TryStrToInt64(size);
    // A character type without a numeric size, such as a bare "varchar", is Unjudged.
    return chars ? TextRoom(*chars) : Room(TKind::Unjudged);
  }
  if (base == "tinytext") return TextRoom(kTinytextChars);
  if (base == "text") return TextRoom(kTextChars);
  if (base == "mediumtext") return TextRoom(kMediumtextChars);
  if (base == "longtext") return TextRoom(std::nullopt);
  if (base == "bigint") {
    TMysqlColumnRoom room = Room(TKind::Integer);
    room.MinInteger = std::numeric_limits<std::int64_t>::min();
    room.MaxInteger = std::numeric_limits<std::int64_t>::max();
    room.IntegerDigits = kBigintDigits;
    return room;
  }
  for (const auto& integer : kIntegerTypes) {
    if (base != integer.name) continue;
    TMysqlColumnRoom room = Room(TKind::Integer);
    room.MinInteger = integer.min;
    room.MaxInteger = integer.max;
    room.IntegerDigits = integer.digits;
    return room;
  }
  if (IsOneOf(base, {"decimal", "numeric", "dec", "fixed"})) {
    const bool scaled = ContainsString(size, ",");
    const auto precision =
        size.empty() ? kDefaultDecimalPrecision : rtl::TryStrToInt(rtl::Trim(scaled ? TextBefore(size, ",") : size));
    const auto scale = scaled ? rtl::TryStrToInt(rtl::Trim(TextAfter(size, ","))) : 0;
    if (!precision || !scale || *scale > *precision) return Room(TKind::Unjudged);
    TMysqlColumnRoom room = Room(TKind::Decimal);
    room.Scale = *scale;
    room.IntegerDigits = *precision - *scale;
    return room;
  }
  // Float is not listed here, so it ends as Unjudged.
  if (IsOneOf(base, {"double", "double precision", "real"})) return Room(TKind::Floating);
  if (IsOneOf(base, {"date", "datetime", "time", "timestamp", "year"})) return Room(TKind::Temporal);
  return Room(TKind::Unjudged);
}
