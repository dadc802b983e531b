/*
 * Converts column type texts between database kinds. The two Select methods point at per-kind
 * lists, filled from the pair tables on first use, and the destination select also makes that
 * kind's dialect helper; ConvertType returns "" until both have found a list. ConvertType splits a
 * type into a lower-cased base and a plain-number size, maps the base to a neutral name (SQLite
 * sources by their affinity rules), looks that up in the destination list, reattaches the size and
 * applies the destination's length limits. ConvertTypes runs this over name=type lines, or only
 * FixSameDBTypes when both kinds match; SQL Server targets read their major version through the
 * connection SetTargetConnection gave.
 */
#include "db/schema/DBFieldTypeMap.h"

#include "base/DBKind.h"
#include "base/FieldTypeClasses.h"
#include "base/log/Log.h"
#include "base/text/ListText.h"
#include "base/text/StringUtils.h"
#include "db/dialects/DBHelperFactory.h"
#include "db/schema/DBFieldTypeMapLists.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Convert.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// GetBaseType keeps the parentheses of a type holding this (compared lower-cased), so
// "nvarchar(MAX)" stays one base "nvarchar(max)" that the SQL Server list names, and SizeAfterBase
// then finds no size in it.
constexpr std::string_view kMax = "(max)";
// The size given to text types that arrive without one and to a source size of "(0)".
constexpr int kDefaultTextSize = 255;
// A SQLite varchar or nvarchar declared longer than this leaves its size behind and becomes clob;
// up to it the size is kept.
constexpr int kSqliteMaxVarcharSize = 255;
// The major version assumed while no target connection is set.
constexpr int kSqlServerDefaultMajorVersion = 12;
// SQL Server targets at or below this major version go through OldSqlServerType, which trades
// (MAX) types for TEXT, NTEXT and IMAGE.
constexpr int kSqlServer2000MajorVersion = 8;
// Sized varchars above the DB2, SQL Server, Oracle and Access limits turn into large-object types
// in ApplyLengthRules: clob, a (MAX) type, clob or nclob, and longchar.
constexpr int kDB2MaxVarcharSize = 4000;
constexpr int kSqlServerMaxVarcharSize = 4000;
constexpr int kOracleMaxVarcharSize = 2000;
constexpr int kAccessMaxVarcharSize = 255;

// MySQL: a row holds at most 65535 bytes and a utf8mb4 character takes up to 4 of them.
constexpr int kMysqlMaxVarcharSize = 16383;
// MySQL binary sizes above this, and a binary with no size, become longblob.
constexpr int kMysqlMaxBinarySize = 255;
// Decimal precision and scale above these are cut to them; a decimal with no size takes the widest
// pair.
constexpr int kMysqlMaxDecimalPrecision = 65;
constexpr int kMysqlMaxDecimalScale = 30;
constexpr std::string_view kMysqlWidestDecimal = "decimal(65,30)";
// Added to a datetime or time without size so the MySQL column keeps microseconds, e.g. "datetime"
// gives "datetime(6)".
constexpr std::string_view kMysqlFractionalSeconds = "(6)";
/// MySQL types that take no size, or whose size would round or cut what the column holds.
constexpr std::array<std::string_view, 8> kMysqlUnsizedTypes = {"longtext", "longblob", "boolean", "date",
                                                                "double",   "real",     "year",    "json"};

// Bare type names that ApplyLengthRules sizes to 255; the match is exact and case-sensitive, so
// neither "varchar(10)" nor "VARCHAR" is among them.
constexpr std::array<std::string_view, 6> kUnsizedTextTypes = {"varchar",   "varchar2", "nvarchar",
                                                               "nvarchar2", "char",     "nchar"};

// Exact, case-sensitive membership test.
template <std::size_t N>
bool IsOneOf(std::string_view text, const std::array<std::string_view, N>& items) {
  return std::find(items.begin(), items.end(), text) != items.end();
}

bool IsSizeChar(char c) { return (c >= '0' && c <= '9') || c == ','; }

/// A size made only of digits and at most one comma in parentheses, without blanks; anything
/// else gives "", so nothing but a size can follow a type name.
std::string CleanSize(std::string_view size) {
  // e.g. " ( 10, 2 ) " gives "(10,2)", "(MAX)" gives "", and "(,)" passes as it is, for
  // ConvertType to drop.
  const std::string trimmed = rtl::Trim(size);
  if (trimmed.size() < 2 || trimmed.front() != '(' || trimmed.back() != ')') return {};
  std::string inner;
  for (const char c : std::string_view(trimmed).substr(1, trimmed.size() - 2)) {
    if (c == ' ') continue;
    if (!IsSizeChar(c)) return {};
    inner += c;
  }
  // A second comma refuses the whole size, e.g. "(1,2,3)" gives "".
  if (std::count(inner.begin(), inner.end(), ',') > 1) return {};
  return "(" + inner + ")";
}

/// The text of sourceType after base, found ignoring letter case.
std::string SizeAfterBase(const std::string& sourceType, const std::string& base) {
  // No size is looked for when base is empty or keeps "(max)". The first place base occurs in the
  // lower-cased copy cuts sourceType itself: "  NUMBER(10,0)" with base "number" gives "(10,0)".
  if (base.empty() || ContainsString(base, kMax)) return {};
  const std::size_t at = rtl::LowerCase(sourceType).find(base);
  if (at == std::string::npos) return {};
  return sourceType.substr(at + base.size());
}

/// The first number of a size such as "(300)" or "(10,2)"; 0 when there is none.
int FirstSizeNumber(std::string_view size) {
  // e.g. "(10,2)" gives 10, "(300)" gives 300, and "(,)" or "" gives 0, which none of the size
  // limits exceeds.
  std::string inner = TextBetween(size, "(", ")");
  if (ContainsString(inner, ",")) inner = TextBefore(inner, ",");
  return rtl::StrToIntDef(inner, 0);
}

// The scale of a size such as "(10,2)", here 2; 0 when it is no integer.
int SecondSizeNumber(std::string_view size) { return rtl::StrToIntDef(TextAfter(TextBetween(size, "(", ")"), ","), 0); }

/// The neutral name of the kind's base type; names compare ignoring letter case and outer blanks.
std::optional<std::string> FindNeutral(const rtl::StringList& list, const std::string& base) {
  // The exact lookup goes first; the loop then serves keys stored with outer blanks, such as
  // "float ".
  const int exact = list.IndexOfName(base);
  if (exact >= 0) return list.ValueFromIndex(exact);
  const std::string trimmed = rtl::Trim(base);
  for (int i = 0; i < list.Count(); ++i) {
    if (rtl::SameText(rtl::Trim(list.Names(i)), trimmed)) return list.ValueFromIndex(i);
  }
  return std::nullopt;
}

/// The neutral name SQLite's own reading of a declared type calls for: integer, text, blob
/// and real affinities by the words the name contains, binary data for names that say so; none
/// for no name and for a name without such a word.
std::optional<std::string> SqliteAffinityNeutral(const std::string& lowerType) {
  // The tests run in order and the first hit wins, as in SQLite: "floating point" holds "int" and
  // gives "bigint", "character" gives "clob". Timestamp, time and json are taken by their whole
  // name first.
  const std::string base = rtl::Trim(lowerType);
  if (base == "timestamp") return "datetime";
  if (base == "time") return "time";
  if (base == "json") return "clob";
  if (ContainsString(base, "int")) return "bigint";
  if (ContainsString(base, "char") || ContainsString(base, "clob") || ContainsString(base, "text")) return "clob";
  if (ContainsString(base, "blob") || ContainsString(base, "binary")) return "blob";
  if (ContainsString(base, "real") || ContainsString(base, "floa") || ContainsString(base, "doub")) return "double";
  return std::nullopt;
}

/// Without a type a column holds anything as it is: binary data; any other name keeps text.
std::string SqliteUnknownNeutral(const std::string& base) { return rtl::Trim(base).empty() ? "blob" : "clob"; }

// e.g. ("decimal", 65, 2) gives "decimal(65,2)".
std::string DecimalType(std::string_view name, int precision, int scale) {
  return std::string(name) + "(" + rtl::IntToStr(precision) + "," + rtl::IntToStr(scale) + ")";
}

/// MySQL's limits: wide text and binary sizes, decimal precision, fractional seconds.
std::string MysqlLengthRules(const std::string& type) {
  // Base and size come from the destination type: "decimal(70,40)" has n 70 and scale 40 and gives
  // "decimal(65,30)", while "decimal(70,2)" gives "decimal(65,2)".
  const std::string base = TDBFieldTypeMap::GetBaseType(type);
  const std::string size = SizeAfterBase(type, base);
  const int n = FirstSizeNumber(size);
  if (base == "decimal" || base == "numeric") {
    if (size.empty()) return std::string(kMysqlWidestDecimal);
    const int scale = SecondSizeNumber(size);
    if (n <= kMysqlMaxDecimalPrecision && scale <= kMysqlMaxDecimalScale) return type;
    return DecimalType("decimal", kMysqlMaxDecimalPrecision, std::min(scale, kMysqlMaxDecimalScale));
  }
  // e.g. "varchar(20000)" gives "longtext"; a MAX size or none gives n 0 and keeps the type.
  if (base == "varchar" || base == "nvarchar") return n > kMysqlMaxVarcharSize ? "longtext" : type;
  if (base == "binary" && (size.empty() || n > kMysqlMaxBinarySize)) return "longblob";
  if ((base == "datetime" || base == "time") && size.empty()) return type + std::string(kMysqlFractionalSeconds);
  // Sizes are dropped from these, e.g. "double(10,2)" gives "double".
  if (IsOneOf(base, kMysqlUnsizedTypes)) return base;
  return type;
}

/// Fills a kind's list from its pairs when first selected: a map serves one or two kinds.
const rtl::StringList& FilledList(rtl::StringList& list, const std::vector<TypePair>& pairs) {
  // Fills the slot only while it is empty, so a kind selected again reuses its list; the reference
  // points into the map's own arrays and stays valid for the map's life.
  if (list.Empty())
    for (const auto& [name, value] : pairs) list.SetValues(name, value);
  return list;
}

} // namespace

TDBFieldTypeMap::TDBFieldTypeMap() = default;

TDBFieldTypeMap::~TDBFieldTypeMap() = default;

// An unknown kind (index -1) returns before anything changes.
void TDBFieldTypeMap::SelectSourceDBType(std::string_view kind) {
  const int index = TypeMapKindIndex(kind);
  if (index < 0) return;
  FSourceDBType = kind;
  FSourceList = &FilledList(FSourceLists[index], SourceTypeLists()[static_cast<std::size_t>(index)]);
}

void TDBFieldTypeMap::SelectDestDBType(std::string_view kind) {
  const int index = TypeMapKindIndex(kind);
  if (index < 0) return;
  // The helper is made before the kind is stored; ConvertTypes hands it the converted list for the
  // dialect's own adjustments.
  FDestDBHelper = CreateDBHelper(kind);
  FDestDBType = kind;
  FDestList = &FilledList(FDestLists[index], DestTypeLists()[static_cast<std::size_t>(index)]);
}

// Before any selection both kinds are "" and equal, so the lines take the same-kind path and keep
// their types.
rtl::StringList TDBFieldTypeMap::ConvertTypes(const rtl::StringList& list) const {
  rtl::StringList result;
  // Same kind: no neutral mapping and no dialect adjustment, only the few rewrites FixSameDBTypes
  // makes.
  if (FSourceDBType == FDestDBType) {
    result = list;
    FixSameDBTypes(result);
    return result;
  }
  // Each line keeps its name and gets its value converted; the dialect then adjusts the whole list
  // at once.
  for (int i = 0; i < list.Count(); ++i) result.Add(LineWithValue(list[i], ConvertType(ValueOfLine(list[i]))));
  if (FDestDBHelper) FDestDBHelper->AdjustColumnTypes(result);
  return result;
}

// e.g. " VARCHAR(50) " gives "varchar", "nvarchar(MAX)" gives "nvarchar(max)", and "timestamp with
// time zone" stays whole.
std::string TDBFieldTypeMap::GetBaseType(std::string_view type) {
  std::string result = rtl::LowerCase(rtl::Trim(type));
  if (ContainsString(result, "(") && !ContainsString(result, kMax)) result = TextBefore(result, "(");
  return result;
}

// size is read and may be cleared for the caller. A varchar (nvarchar too), found anywhere in the
// whole lower-cased type, is decided by its length alone.
std::string TDBFieldTypeMap::SqliteNeutralName(const std::string& sourceType, const std::string& base,
                                               std::string& size) const {
  const std::string lowerType = rtl::LowerCase(sourceType);
  if (ContainsString(lowerType, "varchar")) {
    // Up to 255, or with no size, the size stays and the neutral name is empty; above it, e.g.
    // "varchar(300)", the size goes and the column becomes clob.
    if (FirstSizeNumber(size) <= kSqliteMaxVarcharSize) return {};
    size.clear();
    return "clob";
  }
  // A listed name keeps its size; names found only by affinity, or not at all, lose it.
  if (auto neutral = FindNeutral(*FSourceList, base)) return *neutral;
  size.clear();
  return SqliteAffinityNeutral(base).value_or(SqliteUnknownNeutral(base));
}

// Follows SqliteNeutralName without its last fallback: with the SQLite list selected, "" or a name
// like "money" gives false. A null source list is skipped rather than read.
bool TDBFieldTypeMap::MapsSqliteType(const std::string& sourceType) const {
  const std::string base = GetBaseType(sourceType);
  if (ContainsString(base, "varchar")) return true;
  if (FSourceList != nullptr && FindNeutral(*FSourceList, base)) return true;
  return SqliteAffinityNeutral(base).has_value();
}

// Non-SQLite types missing from the source list become "other", whose destination line is a
// varchar type in every kind.
std::string TDBFieldTypeMap::NeutralName(const std::string& sourceType, const std::string& base,
                                         std::string& size) const {
  if (FSourceDBType == DBTypeSqlite) return SqliteNeutralName(sourceType, base, size);
  const auto neutral = FindNeutral(*FSourceList, base);
  if (!neutral) return "other";
  // Exact whole-text cases: PostgreSQL's "numeric(,)" stays numeric with no size, and SQL Server's
  // "decimal(18,0)" becomes bigint with no size.
  if (FSourceDBType == DBTypePostgres && sourceType == "numeric(,)") {
    size.clear();
    return "numeric";
  }
  if (FSourceDBType == DBTypeSqlServer && sourceType == "decimal(18,0)") {
    size.clear();
    return "bigint";
  }
  // An Oracle number with a zero scale or no numbers becomes bigint, e.g. "number(10,0)" with size
  // "(10,0)".
  if (FSourceDBType == DBTypeOracle && base == "number" && (ContainsString(size, ",0") || size == "(,)")) {
    size.clear();
    return "bigint";
  }
  // e.g. "timestamp(6)" keeps neutral "timestamp" but loses "(6)".
  if (FSourceDBType == DBTypeOracle && base == "timestamp") size.clear();
  return *neutral;
}

// A neutral name without a destination line takes the kind's "other" line.
std::string TDBFieldTypeMap::DestType(const std::string& neutral) const {
  std::string result = FDestList->Values(neutral);
  return result.empty() ? FDestList->Values("other") : result;
}

// Oracle "NUMBER(10,0)" to PostgreSQL: base "number", size "(10,0)", neutral "bigint" with the
// size cleared, destination "bigint", which then meets the length rules.
std::string TDBFieldTypeMap::ConvertType(const std::string& sourceType) const {
  if (FSourceList == nullptr || FDestList == nullptr) return {};
  const std::string base = GetBaseType(sourceType);
  std::string size = CleanSize(SizeAfterBase(sourceType, base));
  const std::string neutral = NeutralName(sourceType, base, size);
  std::string result = DestType(neutral);
  // "(,)" carries no numbers and is dropped; "(0)" becomes "(255)", so a "char(0)" reaching a kind
  // that keeps "char" is "char(255)" before the length rules.
  if (size == "(,)") size.clear();
  if (size == "(0)") size = "(" + rtl::IntToStr(kDefaultTextSize) + ")";
  // The length rules see the type with the size it will carry, so their limits compare that
  // number.
  result = ApplyLengthRules(rtl::Trim(result + size));
  TLog::GetDefaultLogger().Info("TDBFieldTypeMap.ConvertType: " + FSourceDBType + " " + sourceType + " => " +
                                FDestDBType + " " + result);
  // Runs after the length rules and the log line: a clob to SQL Server is "varchar(MAX)" from the
  // list and, at version 8 or below, becomes "TEXT", logged on a line of its own.
  if (FDestDBType == DBTypeSqlServer) {
    const int version = GetSqlServerMajorVersion();
    if (version <= kSqlServer2000MajorVersion) {
      result = OldSqlServerType(result);
      TLog::GetDefaultLogger().Info("For SQL Server version : " + rtl::IntToStr(version) + " => " + result);
    }
  }
  return result;
}

// In order: a bare text name gets (255); a varchar size that is neither an integer nor MAX becomes
// (255); MySQL and Access apply their own rules; other kinds change only sized varchars over their
// limit, or reduce any PostgreSQL type holding "bytea" to "bytea".
std::string TDBFieldTypeMap::ApplyLengthRules(const std::string& type) const {
  if (IsOneOf(std::string_view(type), kUnsizedTextTypes)) return type + "(" + rtl::IntToStr(kDefaultTextSize) + ")";
  const bool sizedVarchar = IsVarcharWithSize(type);
  int n = 0;
  if (sizedVarchar) {
    const std::string inner = TextBetween(type, "(", ")");
    const auto number = rtl::TryStrToInt(inner);
    // e.g. "varchar(abc)" gives "varchar(255)"; "(MAX)" passes with n 0.
    if (!number && !rtl::SameText(inner, "MAX"))
      return TextBefore(type, "(") + "(" + rtl::IntToStr(kDefaultTextSize) + ")";
    n = number.value_or(0);
  }
  // MySQL gets the type as it came here; its rules read the size themselves.
  if (FDestDBType == DBTypeMysql) return MysqlLengthRules(type);
  if (FDestDBType == DBTypeAccess) {
    // Any type holding "numeric" loses its size on Access, e.g. "numeric(10,2)" gives "numeric".
    if (ContainsString(type, "numeric")) return "numeric";
    return sizedVarchar && n > kAccessMaxVarcharSize ? "longchar" : type;
  }
  if (!sizedVarchar) return FDestDBType == DBTypePostgres && ContainsString(type, "bytea") ? "bytea" : type;
  if (FDestDBType == DBTypeDB2 && n > kDB2MaxVarcharSize) return "clob";
  // e.g. "nvarchar(5000)" gives "nvarchar(MAX)".
  if (FDestDBType == DBTypeSqlServer && n > kSqlServerMaxVarcharSize) return GetBaseType(type) + "(MAX)";
  if (FDestDBType == DBTypeOracle && n > kOracleMaxVarcharSize)
    return ContainsString(type, "nvarchar2") ? "nclob" : "clob";
  return type;
}

// The version is read once for the whole list. Only the exact texts below change, and every line
// keeps its name.
void TDBFieldTypeMap::FixSameDBTypes(rtl::StringList& list) const {
  const bool oldSqlServer = FDestDBType == DBTypeSqlServer && GetSqlServerMajorVersion() <= kSqlServer2000MajorVersion;
  for (int i = 0; i < list.Count(); ++i) {
    std::string type = ValueOfLine(list[i]);
    // An enum's members are at most 255 characters long; the member list is no varchar size.
    if (FDestDBType == DBTypeMysql && ContainsString(type, "enum")) type = "varchar(255)";
    if (oldSqlServer) type = OldSqlServerType(type);
    // Forms a kind reports but cannot create as they stand: Oracle's "number(,)", and PostgreSQL's
    // "numeric(,)", "character varying()" and bare "character", each get a form it takes.
    if (FDestDBType == DBTypeOracle && type == "number(,)") type = "number";
    if (FDestDBType == DBTypePostgres) {
      if (type == "numeric(,)") type = "numeric";
      if (type == "character varying()") type = "character varying(255)";
      if (type == "character") type = "character(255)";
    }
    list[i] = LineWithValue(list[i], type);
  }
}

// Compares upper-cased; any other type comes back unchanged, in its own letter case.
std::string TDBFieldTypeMap::OldSqlServerType(const std::string& type) {
  const std::string upper = rtl::UpperCase(type);
  if (upper == "VARCHAR(MAX)") return "TEXT";
  if (upper == "NVARCHAR(MAX)") return "NTEXT";
  if (upper == "VARBINARY(MAX)") return "IMAGE";
  return type;
}

// The connection is read on each call, so a connection set later is seen by the next conversion.
int TDBFieldTypeMap::GetSqlServerMajorVersion() const {
  if (FTargetConnection == nullptr) return kSqlServerDefaultMajorVersion;
  return SqlServerMajorVersion(FTargetConnection->ServerVersion());
}

// The text after "Microsoft SQL Server" is trimmed and cut at its first ".", e.g. " 12.0" gives
// 12; a text without "." is converted whole.
int TDBFieldTypeMap::SqlServerMajorVersion(std::string_view serverVersionFull) {
  const std::string version = rtl::Trim(TextAfter(serverVersionFull, "Microsoft SQL Server"));
  return rtl::StrToInt(ContainsString(version, ".") ? TextBefore(version, ".") : version);
}
