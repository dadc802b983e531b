#include "db/schema/StoredValueWidening.h"

#include "base/DBKind.h"
#include "base/ListText.h"
#include "base/Log.h"
#include "db/schema/DBFieldTypeMap.h"
#include "db/schema/TableInfo.h"
#include "platform/rtl/Convert.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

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

void WidenToStoredValues(dac::Connection& source, const std::string& table, TTableInfo& info,
                         const TDBFieldTypeMap& map) {
  if (map.GetSourceDBType() != DBTypeSqlite || map.GetDestDBType() != DBTypeMysql) return;
  const std::vector<std::string>& columns = info.ColumnNames.Items();
  std::vector<std::string> declared;
  std::vector<TMysqlColumnRoom> rooms;
  for (const auto& column : columns) {
    declared.push_back(ValueOfName(info.ColumnTypes, column));
    rooms.push_back(TMysqlColumnRoom::Of(map.ConvertType(declared.back())));
  }
  const std::vector<TSqliteColumnProfile> profiles = MeasureSqliteColumns(source, table, columns, rooms);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto widening = GetStoredValueWidening(rooms[i], profiles[i]);
    if (!widening) continue;
    SetValueOfName(info.ColumnTypes, columns[i], widening->DeclaredType);
    TLog::GetDefaultLogger().Info("WidenToStoredValues: column \"" + columns[i] + "\" of \"" + table +
                                  "\", declared \"" + declared[i] + "\", holds " + widening->Reason +
                                  ": created as \"" + map.ConvertType(widening->DeclaredType) + "\"");
  }
}
