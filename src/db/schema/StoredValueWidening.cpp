#include "db/schema/StoredValueWidening.h"

#include "base/DBKind.h"
#include "base/FieldTypeClasses.h"
#include "base/log/Log.h"
#include "base/text/ListText.h"
#include "db/schema/DBFieldTypeMap.h"
#include "db/schema/TableInfo.h"
#include "platform/rtl/Convert.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>

namespace {

using TKind = TMysqlColumnRoom::TKind;

// Declared SQLite types whose MySQL types, through the type map, hold what they are chosen for.
constexpr std::string_view kAnyBytes = "blob";
constexpr std::string_view kAnyText = "text";
constexpr std::string_view kAnyInteger = "integer";
constexpr std::string_view kAnyReal = "double";

/// MySQL's decimal limits.
constexpr int kMaxDecimalPrecision = 65;
constexpr int kMaxDecimalScale = 30;
/// The most significant digits of the shortest text of a double.
constexpr int kShortestRealDigits = 17;
/// Every integer up to 2^53 is a double exactly.
constexpr std::int64_t kMaxExactDoubleInteger = std::int64_t{1} << 53;
/// The longest key InnoDB takes, in bytes, and the bytes of a utf8mb4 character.
constexpr std::int64_t kMysqlKeyBytes = 3072;
constexpr std::int64_t kUtf8mb4Bytes = 4;

TStoredValueWidening Widen(std::string_view declaredType, std::string reason) {
  return {std::string(declaredType), std::move(reason)};
}

int IntegerDigits(std::int64_t value) {
  const std::string text = rtl::IntToStr(value);
  return static_cast<int>(text.size()) - (value < 0 ? 1 : 0);
}

/// The power of ten of a positive real's shortest text (2 for 123.4, -3 for 0.00123).
int DecimalExponent(double absValue) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, absValue, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  return rtl::StrToInt(text.substr(text.find('e') + 1));
}

/// The digits before the decimal point of a real written exactly (0 below 1).
int IntegerDigits(double absValue) { return absValue < 1 ? 0 : DecimalExponent(absValue) + 1; }

/// The most decimals the shortest text of a real of at least minAbs can have: a double needs at
/// most 17 significant digits.
int MostDecimals(double minAbs) { return std::max(0, kShortestRealDigits - 1 - DecimalExponent(minAbs)); }

bool IntegersWithin(const TSqliteColumnProfile& profile, std::int64_t min, std::int64_t max) {
  return !profile.MinInteger || (*profile.MinInteger >= min && *profile.MaxInteger <= max);
}

int MaxIntegerDigits(const TSqliteColumnProfile& profile) {
  if (!profile.MinInteger) return 0;
  return std::max(IntegerDigits(*profile.MinInteger), IntegerDigits(*profile.MaxInteger));
}

/// Reals no decimal holds exactly: a double holds them, unless integers too large for a
/// double share the column; then only text keeps every value as it is.
TStoredValueWidening WidenBeyondDecimal(const TSqliteColumnProfile& profile, const std::string& numbers) {
  if (IntegersWithin(profile, -kMaxExactDoubleInteger, kMaxExactDoubleInteger)) return Widen(kAnyReal, numbers);
  return Widen(kAnyText, numbers + " and integers beyond a double's exact range");
}

std::optional<TStoredValueWidening> WidenExactNumbers(const TMysqlColumnRoom& room,
                                                      const TSqliteColumnProfile& profile) {
  if (profile.HasTexts) return Widen(kAnyText, "texts");
  const bool integersFit = room.Kind == TKind::Integer ? IntegersWithin(profile, room.MinInteger, room.MaxInteger)
                                                       : MaxIntegerDigits(profile) <= room.IntegerDigits;
  if (!profile.HasReals && integersFit) return std::nullopt;
  if (!profile.HasReals && room.Kind == TKind::Integer)
    return Widen(kAnyInteger,
                 "integers from " + rtl::IntToStr(*profile.MinInteger) + " to " + rtl::IntToStr(*profile.MaxInteger));
  const std::string inexact = "real numbers without an exact short decimal form";
  if (profile.HasInexactReals) return WidenBeyondDecimal(profile, inexact);
  // Unmeasured, the decimals of the reals are bounded by the smallest of them.
  if (!profile.MaxRealScale && profile.MinRealAbs && MostDecimals(*profile.MinRealAbs) > room.Scale)
    return WidenBeyondDecimal(profile, inexact);
  const int scale = std::max(room.Scale, profile.MaxRealScale.value_or(0));
  const int digits =
      std::max({room.IntegerDigits, MaxIntegerDigits(profile), IntegerDigits(profile.MaxRealAbs.value_or(0))});
  if (room.Kind == TKind::Decimal && scale == room.Scale && digits == room.IntegerDigits) return std::nullopt;
  const std::string numbers = "numbers of " + rtl::IntToStr(digits) + " digits before the decimal point and " +
                              rtl::IntToStr(scale) + " after it";
  if (digits + scale > kMaxDecimalPrecision || scale > kMaxDecimalScale) return WidenBeyondDecimal(profile, numbers);
  return Widen("numeric(" + rtl::IntToStr(digits + scale) + "," + rtl::IntToStr(scale) + ")", numbers);
}

} // namespace

std::optional<TStoredValueWidening> GetStoredValueWidening(const TMysqlColumnRoom& room,
                                                           const TSqliteColumnProfile& profile) {
  if (room.Kind == TKind::Binary || room.Kind == TKind::Unjudged) return std::nullopt;
  if (profile.HasBlobs) return Widen(kAnyBytes, "blobs");
  switch (room.Kind) {
  case TKind::Text:
    if (room.MaxChars && profile.MaxChars && *profile.MaxChars > *room.MaxChars)
      return Widen("varchar(" + rtl::IntToStr(*profile.MaxChars) + ")",
                   "values of up to " + rtl::IntToStr(*profile.MaxChars) + " characters");
    return std::nullopt;
  case TKind::Temporal:
    if (profile.HasIntegers || profile.HasReals) return Widen(kAnyText, "numbers");
    return std::nullopt;
  case TKind::Floating:
    if (profile.HasTexts) return Widen(kAnyText, "texts");
    if (!IntegersWithin(profile, -kMaxExactDoubleInteger, kMaxExactDoubleInteger))
      return Widen(kAnyText, "integers beyond a double's exact range");
    return std::nullopt;
  case TKind::Integer:
  case TKind::Decimal:
    return WidenExactNumbers(room, profile);
  default:
    return std::nullopt;
  }
}

namespace {

/// A varchar of the longest value (of limit when nothing was measured) while it holds at most
/// limit characters; longtext beyond.
std::string MeasuredTextType(const TSqliteColumnProfile& profile, std::int64_t limit) {
  const std::int64_t chars = std::max<std::int64_t>(profile.MaxChars.value_or(limit), 1);
  return chars <= limit ? "varchar(" + rtl::IntToStr(chars) + ")" : "longtext";
}

} // namespace

std::optional<std::string> GetMeasuredType(const TSqliteColumnProfile& profile, std::int64_t keyChars) {
  if (profile.HasBlobs) return "longblob";
  if (profile.HasTexts) return MeasuredTextType(profile, keyChars);
  if (profile.HasReals && !IntegersWithin(profile, -kMaxExactDoubleInteger, kMaxExactDoubleInteger))
    return MeasuredTextType(profile, keyChars);
  if (profile.HasReals) return "double";
  if (profile.HasIntegers) return "bigint";
  return std::nullopt;
}

std::optional<std::string> GetKeyTextType(const TSqliteColumnProfile& profile, std::int64_t keyChars) {
  if (profile.HasBlobs) return std::nullopt;
  const std::string type = MeasuredTextType(profile, keyChars);
  if (!IsVarcharWithSize(type)) return std::nullopt;
  return type;
}

namespace {

/// The most characters of a text column that a unique key of keyColumns columns can hold.
std::int64_t KeyChars(int keyColumns) { return kMysqlKeyBytes / kUtf8mb4Bytes / std::max(keyColumns, 1); }

/// The most columns of a unique index that holds the column, 0 when none does.
int UniqueKeyColumns(const TTableInfo& info, const std::string& column) {
  int most = 0;
  for (int i = 0; i < info.IndexColumns.Count(); ++i) {
    if (ValueOfName(info.IndexKinds, NameOfLine(info.IndexColumns[i])) != "UNIQUE") continue;
    const rtl::StringList columns = IndexColumnList(info, i);
    if (columns.IndexOf(column) >= 0) most = std::max(most, columns.Count());
  }
  return most;
}

/// A unique text column whose type is a large object: the server builds no key over it.
bool NeedsKeyType(const TTableInfo& info, const std::string& column, const TMysqlColumnRoom& room) {
  return room.Kind == TKind::Text && !room.MaxChars && !ReadFlag(info.PrimaryKeys, column) &&
         UniqueKeyColumns(info, column) > 0;
}

using TMeasure = std::function<std::vector<TSqliteColumnProfile>(const std::vector<std::string>&,
                                                                  const std::vector<TMysqlColumnRoom>&)>;

/// Measures the columns of info (of the table or query named label in log lines) and sets what
/// they store: widened declared types in info, and the MySQL types chosen by the values in the
/// result.
rtl::StringList WidenColumns(const std::string& label, TTableInfo& info, const TDBFieldTypeMap& map,
                             const TMeasure& measure) {
  rtl::StringList measured;
  if (map.GetSourceDBType() != DBTypeSqlite || map.GetDestDBType() != DBTypeMysql) return measured;
  const std::vector<std::string>& columns = info.ColumnNames.Items();
  std::vector<std::string> declared;
  std::vector<TMysqlColumnRoom> rooms;
  for (const auto& column : columns) {
    declared.push_back(ValueOfName(info.ColumnTypes, column));
    rooms.push_back(TMysqlColumnRoom::Of(map.ConvertType(declared.back())));
    if (!map.MapsSqliteType(declared.back()) || NeedsKeyType(info, column, rooms.back()))
      rooms.back().Kind = TKind::Measured;
  }
  const std::vector<TSqliteColumnProfile> profiles = measure(columns, rooms);
  auto& log = TLog::GetDefaultLogger();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::string of = "column \"" + columns[i] + "\" of \"" + label + "\", declared \"" + declared[i] + "\", ";
    if (rooms[i].Kind == TKind::Measured) {
      const std::int64_t keyChars = KeyChars(UniqueKeyColumns(info, columns[i]));
      // A unique text column that holds more than a key can keeps its type; its index is not carried.
      const auto type = map.MapsSqliteType(declared[i]) ? GetKeyTextType(profiles[i], keyChars)
                                                         : GetMeasuredType(profiles[i], keyChars);
      if (!type) continue;
      SetValueOfName(measured, columns[i], *type);
      log.Info("WidenToStoredValues: " + of + "created as \"" + *type + "\" by the values it holds");
      continue;
    }
    const auto widening = GetStoredValueWidening(rooms[i], profiles[i]);
    if (!widening) continue;
    SetValueOfName(info.ColumnTypes, columns[i], widening->DeclaredType);
    log.Info("WidenToStoredValues: " + of + "holds " + widening->Reason + ": created as \"" +
             map.ConvertType(widening->DeclaredType) + "\"");
  }
  return measured;
}

} // namespace

rtl::StringList WidenToStoredValues(dac::Connection& source, const std::string& table, TTableInfo& info,
                                    const TDBFieldTypeMap& map, std::int64_t stepRows) {
  const auto progress = [&table](std::int64_t measured, std::int64_t rows) {
    TLog::GetDefaultLogger().Info("Measuring " + table + ": " + std::to_string(measured) + " of " +
                                  std::to_string(rows) + " rows");
  };
  return WidenColumns(table, info, map, [&](const auto& columns, const auto& rooms) {
    return MeasureSqliteColumns(source, table, columns, rooms, progress, stepRows);
  });
}

rtl::StringList WidenQueryToStoredValues(dac::Connection& source, const std::string& sql, TTableInfo& info,
                                         const TDBFieldTypeMap& map) {
  return WidenColumns("query", info, map, [&](const auto& columns, const auto& rooms) {
    return MeasureSqliteQueryColumns(source, sql, columns, rooms);
  });
}
