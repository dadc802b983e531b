/*
 * Turns a source table's description, read from the source side's dictionary, into one for a
 * destination kind. Map records the two kinds on the object, then runs the steps in a fixed order:
 * defaults are read by source kind, column types are converted, numeric types are adjusted,
 * defaults are checked against the converted types, and indexes on large-object columns are
 * removed. The order matters because the later default checks read the types that the conversion
 * produced. A default that cannot be carried is deleted, logged at info level and added to the
 * description's notices.
 */
#include "db/TableInfoMapper.h"

#include "base/DBKind.h"
#include "base/log/Log.h"
#include "base/text/ListText.h"
#include "base/text/StringUtils.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"
#include "db/schema/DefaultValues.h"
#include "db/schema/StoredValueWidening.h"
#include "db/schema/TableInfo.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StringReplace.h"

namespace {

// Largest decimal precision kept for a DB2 destination; AdjustNumericTypes turns a wider decimal
// into double.
constexpr int kDB2MaxDecimalPrecision = 31;
// IsLobType treats a DB2 varchar of this length or longer as a large object, so any index on it is
// dropped.
constexpr int kDB2LongVarcharSize = 1023;

TLogger& Log() { return TLog::GetDefaultLogger(); }

std::string ColumnType(const TTableInfo& info, const std::string& column) {
  return ValueOfName(info.ColumnTypes, column);
}

// Deletes the line, so callers walk Defaults from the end; deleting the current line then never
// skips the next one. The same text goes to the log and to the description's notices.
void DropDefault(TTableInfo& info, int line, const std::string& reason) {
  const std::string column = NameOfLine(info.Defaults[line]);
  const std::string notice = "The default \"" + ValueOfLine(info.Defaults[line]) + "\" of column \"" + column +
                             "\" of \"" + info.TableName + "\" is not carried: " + reason;
  Log().Info("TTableInfoMapper: " + notice);
  info.Notices.Add(notice);
  info.Defaults.Delete(line);
}

// Does nothing when no line has that name.
void RemoveLine(rtl::StringList& list, const std::string& name) {
  const int at = IndexOfLineName(list, name);
  if (at >= 0) list.Delete(at);
}

} // namespace

TTableInfoMapper::TTableInfoMapper(TDBObjectFactory& source)
    : FSource(source), FTypeMap(std::make_unique<TDBFieldTypeMap>()) {}

TTableInfoMapper::~TTableInfoMapper() = default;

// The kinds set here are read by every later step, so one mapper handles one Map call at a time.
// The names are switched to the destination's before any conversion, so logs and notices name the
// destination table.
std::unique_ptr<TTableInfo> TTableInfoMapper::Map(const std::string& sourceKind, const std::string& sourceSchema,
                                                  const std::string& sourceTable, const std::string& destKind,
                                                  const std::string& destSchema, const std::string& destTable) {
  Log().Debug("TTableInfoMapper.Map: " + sourceKind + " " + sourceSchema + "." + sourceTable + " to " + destKind + " " +
              destSchema + "." + destTable);
  FSourceDBType = sourceKind;
  FDestDBType = destKind;
  auto info = FSource.GetDictionary().GetTableInfo(sourceSchema, sourceTable);
  info->Schema = destSchema;
  info->TableName = destTable;
  ConvertDefaultValuesBySourceDBType(*info);
  ConvertTypes(*info, sourceTable);
  AdjustNumericTypes(*info);
  ConvertDefaultValuesByDestDBType(*info);
  ConvertLobIndexes(*info);
  return info;
}

// For example, 'it''s' has no brackets, cast or N prefix, so only the outer quotes are stripped
// and the doubled quote is collapsed, giving it's.
std::string TTableInfoMapper::SimplifyDefaultValue(const std::string& value) {
  std::string result = value;
  if (!ContainsString(result, "()") && ContainsString(result, "(") && ContainsString(result, ")"))
    result = TextBetween(result, "(", ")");
  if (ContainsString(result, "(")) result = TextAfter(result, "(");
  // A cast is cut at "::"; when the text mentions seq, the value becomes empty.
  if (ContainsString(result, "::")) result = ContainsString(result, "seq") ? std::string() : TextBefore(result, "::");
  if (ContainsString(result, "N'")) result = TextAfter(result, "N");
  // Only one layer of single quotes is stripped, and only when the text both starts and ends with
  // one.
  if (result.size() >= 2 && result.front() == '\'' && result.back() == '\'')
    result = rtl::StringReplace(result.substr(1, result.size() - 2), "''", "'");
  Log().Debug("TTableInfoMapper.SimplifyDefaultValue: " + value + " => " + result);
  return result;
}

// Walks backwards because lines may be deleted. A value of nullopt means no default is carried,
// and the line is removed.
void TTableInfoMapper::ConvertDefaultValuesBySourceDBType(TTableInfo& info) const {
  const bool differ = FSourceDBType != FDestDBType;
  for (int i = info.Defaults.Count() - 1; i >= 0; --i) {
    const std::string column = NameOfLine(info.Defaults[i]);
    const std::string asRead = ValueOfLine(info.Defaults[i]);
    const std::string type = rtl::LowerCase(ColumnType(info, column));
    std::optional<std::string> value;
    if (FSourceDBType == DBTypeSqlite) {
      const TDefaultReading reading = ReadSqliteDefault(asRead);
      // The clock word is kept and flagged as an expression default; ConvertClockDefaults later
      // picks its form once the MySQL types are known.
      if (const auto clock = SqliteClockDefault(asRead); clock && FDestDBType == DBTypeMysql) {
        // Kept as the word; the column's MySQL type, known once the types are converted, picks its form.
        info.Defaults[i] = LineWithValue(info.Defaults[i], *clock);
        SetValueOfName(info.ExpressionDefaults, column, "-1");
        continue;
      }
      if (reading.Expression) {
        DropDefault(info, i, "an expression MySQL cannot take");
        continue;
      }
      value = reading.Value;
      // Boolean defaults are mapped only across kinds; within one kind the value read is kept.
      if (value && differ && TDBFieldTypeMap::GetBaseType(type) == "boolean") value = BooleanDefault(*value);
    } else {
      value = SimplifyDefaultValue(asRead);
      // For a MySQL bit default, any "1" in the text gives "1", so b'1' becomes 1 and b'0' becomes
      // 0.
      if (differ && FSourceDBType == DBTypeMysql && type == "bit") value = ContainsString(asRead, "1") ? "1" : "0";
      if (differ && FSourceDBType == DBTypeMysql && ContainsString(type, "int")) value = UnquoteString(*value, '"');
      // An integer default fed by a Postgres sequence becomes empty text, not nullopt, so the line
      // stays.
      if (differ && FSourceDBType == DBTypePostgres && ContainsString(type, "int") && ContainsString(asRead, "seq"))
        value = std::string();
    }
    if (!value) {
      info.Defaults.Delete(i);
      continue;
    }
    if (*value != asRead)
      Log().Debug("TTableInfoMapper.ConvertDefaultValuesBySourceDBType: " + asRead + " => " + *value);
    info.Defaults[i] = LineWithValue(info.Defaults[i], *value);
  }
}

// The type map is pointed at both kinds before converting.
void TTableInfoMapper::ConvertTypes(TTableInfo& info, const std::string& sourceTable) {
  FTypeMap->SelectSourceDBType(FSourceDBType);
  FTypeMap->SelectDestDBType(FDestDBType);
  rtl::StringList measured;
  // Only a SQLite source going to another kind is measured. A column that WidenToStoredValues
  // returns gets that type instead of the mapped one, because its lines are applied after the
  // map's conversion.
  if (FSourceDBType != FDestDBType && FSourceDBType == DBTypeSqlite)
    measured = WidenToStoredValues(FSource.GetConnection(), sourceTable, info, *FTypeMap);
  info.ColumnTypes = FTypeMap->ConvertTypes(info.ColumnTypes);
  for (const auto& line : measured) SetValueOfName(info.ColumnTypes, NameOfLine(line), ValueOfLine(line));
}

// Runs only on defaults flagged as expressions. A form that the column type cannot take drops both
// the default and its flag, so later steps no longer skip that column.
void TTableInfoMapper::ConvertClockDefaults(TTableInfo& info) const {
  for (int i = info.Defaults.Count() - 1; i >= 0; --i) {
    const std::string column = NameOfLine(info.Defaults[i]);
    if (!ReadFlag(info.ExpressionDefaults, column)) continue;
    const std::string type = ColumnType(info, column);
    if (const auto form = MysqlClockDefault(type, ValueOfLine(info.Defaults[i]))) {
      info.Defaults[i] = LineWithValue(info.Defaults[i], *form);
      continue;
    }
    DropDefault(info, i, "a \"" + type + "\" column takes no such expression");
    RemoveLine(info.ExpressionDefaults, column);
  }
}

// Runs only across kinds. For example, decimal(38,10) going to DB2 reads precision 38, which is
// above 31, so the column becomes double. Text that cannot be read gives 0 and is left as it is.
void TTableInfoMapper::AdjustNumericTypes(TTableInfo& info) const {
  if (FSourceDBType == FDestDBType) return;
  for (int i = 0; i < info.ColumnTypes.Count(); ++i) {
    const std::string column = NameOfLine(info.ColumnTypes[i]);
    const std::string type = ValueOfLine(info.ColumnTypes[i]);
    if (FDestDBType == DBTypeDB2 && ContainsString(type, "decimal(")) {
      const int precision = static_cast<int>(rtl::StrToInt64Def(rtl::Trim(TextBetween(type, "(", ",")), 0));
      if (precision > kDB2MaxDecimalPrecision) info.ColumnTypes[i] = LineWithValue(info.ColumnTypes[i], "double");
    }
    // This reads the type from before any DB2 change on the same line.
    if (ReadFlag(info.AutoIncrements, column) && type == "numeric(18,0)")
      info.ColumnTypes[i] = LineWithValue(info.ColumnTypes[i], "bigint");
  }
}

// Clock defaults are settled first, so the loops below can skip every line still flagged as an
// expression.
void TTableInfoMapper::ConvertDefaultValuesByDestDBType(TTableInfo& info) const {
  const bool differ = FSourceDBType != FDestDBType;
  ConvertClockDefaults(info);
  for (int i = info.Defaults.Count() - 1; i >= 0; --i) {
    const std::string column = NameOfLine(info.Defaults[i]);
    const std::string type = rtl::LowerCase(ColumnType(info, column));
    if (ReadFlag(info.ExpressionDefaults, column)) continue;
    // A NULL default, as other kinds report it, is no default of any type; SQLite's were read
    // already, and its 'null' in quotes is a text.
    if (FSourceDBType != DBTypeSqlite && rtl::LowerCase(ValueOfLine(info.Defaults[i])) == "null")
      info.Defaults.Delete(i);
    else if (differ && FDestDBType == DBTypeMysql && (ContainsString(type, "text") || ContainsString(type, "blob")))
      DropDefault(info, i, "a large-object column takes no default");
    else if (differ && FDestDBType == DBTypeMysql && type == "datetime")
      DropDefault(info, i, "a datetime column gets none");
    else if (differ && FDestDBType == DBTypeSqlServer && ReadFlag(info.PrimaryKeys, column))
      DropDefault(info, i, "a key column gets none");
  }
  if (FDestDBType != DBTypeMysql) return;
  // When a MySQL table has more than one timestamp column, every one of them loses its plain
  // default. With two timestamp columns that both have defaults, both defaults are dropped.
  int timestamps = 0;
  for (const auto& line : info.ColumnTypes) timestamps += rtl::LowerCase(ValueOfLine(line)) == "timestamp" ? 1 : 0;
  for (int i = info.Defaults.Count() - 1; i >= 0; --i) {
    if (ReadFlag(info.ExpressionDefaults, NameOfLine(info.Defaults[i]))) continue;
    if (timestamps > 1 && rtl::LowerCase(ColumnType(info, NameOfLine(info.Defaults[i]))) == "timestamp")
      DropDefault(info, i, "one of several timestamp columns");
  }
  // The final fit check runs only for MySQL, after the drops above.
  DropUnfitDefaults(info);
}

// Expression defaults are skipped because MysqlDefaultFits is asked only about plain values.
void TTableInfoMapper::DropUnfitDefaults(TTableInfo& info) const {
  for (int i = info.Defaults.Count() - 1; i >= 0; --i) {
    const std::string type = ColumnType(info, NameOfLine(info.Defaults[i]));
    if (ReadFlag(info.ExpressionDefaults, NameOfLine(info.Defaults[i]))) continue;
    if (!MysqlDefaultFits(type, ValueOfLine(info.Defaults[i])))
      DropDefault(info, i, "a \"" + type + "\" column cannot hold it");
  }
}

// Answers for the destination kind. Any kind not listed here has no large-object types.
bool TTableInfoMapper::IsLobType(const std::string& type) const {
  const std::string lower = rtl::LowerCase(type);
  if (FDestDBType == DBTypeDB2) {
    for (const char* lob : {"blob", "clob", "dbclob", "long varchar", "long vargraphic"})
      if (lower == lob) return true;
    // For example, varchar(2000) counts as a large object and varchar(255) does not; unreadable
    // lengths give 0, which is not.
    return ContainsString(lower, "varchar(") &&
           rtl::StrToInt64Def(TextBetween(lower, "(", ")"), 0) >= kDB2LongVarcharSize;
  }
  if (FDestDBType == DBTypeOracle) return lower == "blob" || lower == "clob" || lower == "nclob";
  if (FDestDBType == DBTypeMysql) return ContainsString(lower, "blob") || ContainsString(lower, "text");
  if (FDestDBType == DBTypeSqlServer) return ContainsString(lower, "(max)");
  return false;
}

// An index is dropped as a whole when any of its columns is a large object the destination cannot
// index; a key stays the key, since the creator gives a large-object key column a type it can index.
void TTableInfoMapper::ConvertLobIndexes(TTableInfo& info) const {
  // Walks backwards so that deleting an index line keeps the remaining positions valid. The break
  // stops checking the deleted index's other columns.
  for (int i = info.IndexColumns.Count() - 1; i >= 0; --i) {
    const std::string index = NameOfLine(info.IndexColumns[i]);
    for (const auto& column : IndexColumnList(info, i)) {
      const std::string type = ColumnType(info, column);
      if (!IsLobType(type)) continue;
      Log().Info("TTableInfoMapper.ConvertLobIndexes: index \"" + index + "\" of \"" + info.TableName +
                 "\" is not carried: its column \"" + column + "\" is \"" + type + "\"");
      info.IndexColumns.Delete(i);
      // The kind line is removed under the same name, so IndexKinds keeps no kind for an index
      // that is gone.
      RemoveLine(info.IndexKinds, index);
      break;
    }
  }
  // Each column whose auto-increment flag is true is marked as a key column, whatever PrimaryKeys
  // said before.
  for (const auto& line : info.AutoIncrements) {
    if (rtl::StrToBool(ValueOfLine(line))) SetValueOfName(info.PrimaryKeys, NameOfLine(line), "-1");
  }
}
