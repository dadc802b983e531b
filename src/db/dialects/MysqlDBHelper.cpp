#include "db/dialects/MysqlDBHelper.h"

#include "base/text/ListText.h"
#include "base/text/StringUtils.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/dac/Value.h"
#include "platform/rtl/Convert.h"

namespace {

/// Whether the engine of the table :table in the schema :schema (the session's database when
/// empty) keeps transactions ("YES", "NO"); NULL for a view, a temporary table or none.
constexpr const char* kTableTransactionsSql =
    "(select e.TRANSACTIONS from information_schema.TABLES t join information_schema.ENGINES e "
    "on e.ENGINE = t.ENGINE where t.TABLE_SCHEMA = coalesce(nullif(:schema, ''), database()) "
    "and t.TABLE_NAME = :table)";
/// How many triggers that table has.
constexpr const char* kTableTriggersSql =
    "(select count(*) from information_schema.TRIGGERS where EVENT_OBJECT_SCHEMA = "
    "coalesce(nullif(:schema, ''), database()) and EVENT_OBJECT_TABLE = :table)";

constexpr int kMysqlCommitCount = 50;
constexpr std::string_view kVarchar = "varchar";

/// The size of a "varchar(n)" type, lower-cased; raises EConvertError when n is not an integer.
int VarcharSize(const std::string& lowerType) { return rtl::StrToInt(TextBetween(lowerType, "varchar(", ")")); }

// The server refuses a table whose columns, outside the large-object types, can take more than
// 65535 bytes of a row. The estimate stays above what the server counts, so a table it accepts
// is never refused.
constexpr long long kMaxRowBytes = 65535;
constexpr long long kUtf8mb4CharBytes = 4;
constexpr long long kVarcharLengthBytes = 2;
constexpr long long kDecimalBytes = 32;
constexpr long long kOtherColumnBytes = 12;
constexpr std::string_view kTextType = "text";

long long RowBytes(const std::string& lowerType) {
  if (ContainsString(lowerType, kVarchar)) return VarcharSize(lowerType) * kUtf8mb4CharBytes + kVarcharLengthBytes;
  if (ContainsString(lowerType, "decimal") || ContainsString(lowerType, "numeric")) return kDecimalBytes;
  return kOtherColumnBytes;
}

/// Turns the longest varchars into "text", which holds every value they could, until the row fits.
void FitRowSize(rtl::StringList& columns) {
  long long total = (columns.Count() + 7) / 8;
  for (int i = 0; i < columns.Count(); ++i) total += RowBytes(rtl::LowerCase(ValueOfLine(columns[i])));
  while (total > kMaxRowBytes) {
    int longest = -1;
    int longestSize = 0;
    for (int i = 0; i < columns.Count(); ++i) {
      const std::string type = rtl::LowerCase(ValueOfLine(columns[i]));
      if (ContainsString(type, kVarchar) && VarcharSize(type) > longestSize) {
        longest = i;
        longestSize = VarcharSize(type);
      }
    }
    if (longest < 0) return;
    total -= RowBytes(rtl::LowerCase(ValueOfLine(columns[longest]))) - kOtherColumnBytes;
    columns[longest] = LineWithValue(columns[longest], std::string(kTextType));
  }
}

} // namespace

std::string TMysqlDBHelper::QuoteName(std::string_view name) const { return QuoteWith(name, '`', '`'); }

std::string TMysqlDBHelper::QuoteRawName(std::string_view name) const { return WrapWith(name, '`', '`'); }

void TMysqlDBHelper::SetConnection(dac::Connection& connection) {
  FConnection = &connection;
}

bool TMysqlDBHelper::NoBackslashEscapes() const { return FConnection && FConnection->NoBackslashEscapes(); }

bool TMysqlDBHelper::ServesMariaDB() const {
  return FConnection && FConnection->Connected() && FConnection->ServerVersion().find("MariaDB") != std::string::npos;
}

std::string TMysqlDBHelper::EscapeStringLiteral(std::string_view value) const {
  if (NoBackslashEscapes()) return TDBHelper::EscapeStringLiteral(value);
  std::string result;
  result.reserve(value.size());
  for (const char c : value) {
    if (c == '\\' || c == '\'') result += '\\';
    result += c;
  }
  return result;
}

int TMysqlDBHelper::GetCommitCount() const { return kMysqlCommitCount; }

std::string TMysqlDBHelper::GetUpsertSql(std::string_view schema, std::string_view table, std::string_view keyColumn,
                                         const rtl::StringList& columnNames,
                                         const rtl::StringList& valueExpressions) const {
  // Each column takes the value its row would have inserted, so the statement names every
  // parameter once, in its values group, and may carry many rows as one multi-row statement.
  rtl::StringList insertedValues;
  for (const std::string& column : columnNames) insertedValues.Add("VALUES(" + QuoteName(column) + ")");
  std::string assignments = AssignmentList(columnNames, insertedValues, keyColumn);
  // A table of only its key has nothing to update; an empty list would make every row fail,
  // so the duplicate is kept as it is by assigning the key to itself.
  if (assignments.empty()) assignments = QuoteName(keyColumn) + "=" + QuoteName(keyColumn);
  return "INSERT INTO " + GetQualifiedTableName(schema, table) + " (" + ColumnList(columnNames) + ")" + rtl::CRLF +
         "VALUES (" + ValueList(valueExpressions) + ")" + rtl::CRLF + "ON DUPLICATE KEY UPDATE " + assignments;
}

std::optional<TStagedUpdateSql> TMysqlDBHelper::GetStagedUpdateSql(std::string_view staging, std::string_view table,
                                                                   const std::vector<std::string>& columns,
                                                                   const rtl::StringList& valueExpressions,
                                                                   std::size_t key) const {
  const std::string target(table), temporary(staging);
  std::string listed, selected, assignments;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    listed += (i > 0 ? ", " : "") + columns[i];
    selected += (i > 0 ? ", t." : "t.") + columns[i];
    if (i == key) continue;
    assignments += (assignments.empty() ? "t." : ", t.") + columns[i] + " = s." + columns[i];
  }
  TStagedUpdateSql sql;
  // The target's row of a join that finds none: its columns keep their types and allow NULL.
  const std::string select = " select " + selected + " from (select 1) d left join " + target + " t on 0 limit 0";
  // On MariaDB, rows that go in and out without undo or redo cost a fraction of the default
  // engine's time; a server without the engine makes the table in its default one. MySQL keeps
  // its default engine: with GTID consistency enforced it refuses a transaction that writes a
  // table without undo beside the target.
  if (ServesMariaDB()) sql.create.push_back("create temporary table " + temporary + " engine=MyISAM" + select);
  sql.create.push_back("create temporary table " + temporary + select);
  sql.insert = "insert into " + temporary + " (" + listed + ") values (" +
               ValueList(valueExpressions) + ")";
  sql.update = "update " + target + " t join " + temporary + " s on t." + columns[key] + " = s." + columns[key] +
               " set " + assignments;
  sql.empty = "delete from " + temporary;
  sql.drop = "drop temporary table if exists " + temporary;
  return sql;
}

bool TMysqlDBHelper::NeedStringToDateFunction() const { return true; }

std::string TMysqlDBHelper::GetStringToDateFunction(dac::FieldType) const { return "str_to_date"; }

std::string TMysqlDBHelper::GetServerTimeSql() const { return "select now()"; }

std::string TMysqlDBHelper::GetLimitRowsSql(std::string_view selectSql, int rowCount) const {
  return LimitRowsSql(selectSql, rowCount);
}

std::string TMysqlDBHelper::GetClobTypeName() const { return "TEXT"; }

bool TMysqlDBHelper::CanQueryRecordCount(dac::Connection&, std::string_view selectSql) const {
  return CountSubString("select", rtl::LowerCase(selectSql)) <= 1;
}

std::optional<TTableTransactions>
TMysqlDBHelper::KeepsTransactions(dac::Connection& connection, std::string_view schema, std::string_view table) const {
  dac::Query query(connection);
  query.SetSQL(std::string("select ") + kTableTransactionsSql + ", " + kTableTriggersSql);
  query.ParamByName("schema").SetString(schema);
  query.ParamByName("table").SetString(table);
  query.Open();
  // A view, a temporary table or a table not found has no engine to tell.
  if (query.IsNull(0)) return std::nullopt;
  const std::string transactions = query.AsString(0);
  if (transactions != "YES" && transactions != "NO") return std::nullopt;
  return TTableTransactions{transactions == "YES", query.AsString(1) != "0"};
}

std::optional<std::string> TMysqlDBHelper::KeyLaneSessionSql(dac::Connection& connection, std::string_view schema,
                                                             std::string_view table, std::string_view key) const {
  dac::Query query(connection);
  query.SetSQL(std::string("select ") + kTableTransactionsSql + ", " + kTableTriggersSql +
               " + (select count(*) from information_schema.REFERENTIAL_CONSTRAINTS where CONSTRAINT_SCHEMA = "
               "coalesce(nullif(:schema, ''), database()) and TABLE_NAME = :table and REFERENCED_TABLE_NAME = :table "
               "and UNIQUE_CONSTRAINT_SCHEMA = CONSTRAINT_SCHEMA) + "
               "(select count(*) from information_schema.COLUMNS where TABLE_SCHEMA = "
               "coalesce(nullif(:schema, ''), database()) and TABLE_NAME = :table and (EXTRA like '%auto_increment%' "
               "or COLUMN_NAME = :key and DATA_TYPE not in ('tinyint', 'smallint', 'mediumint', 'int', 'bigint'))), "
               "@@log_bin = 0 or @@binlog_format <> 'STATEMENT'");
  query.ParamByName("schema").SetString(schema);
  query.ParamByName("table").SetString(table);
  query.ParamByName("key").SetString(key);
  query.Open();
  // A view, a temporary table or a table not found has no engine to tell.
  if (query.IsNull(0) || query.AsString(0) != "YES" || query.AsString(1) != "0") return std::nullopt;
  if (query.AsString(2) != "1") return std::string();
  return std::string("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED");
}

void TMysqlDBHelper::AdjustColumnTypes(rtl::StringList& columns) const {
  long long total = 0;
  for (int i = 0; i < columns.Count(); ++i) {
    const std::string type = rtl::LowerCase(ValueOfLine(columns[i]));
    if (ContainsString(type, kVarchar)) total += VarcharSize(type);
  }
  if (total > kMaxVarcharTotal) {
    for (int i = 0; i < columns.Count(); ++i) {
      const std::string type = rtl::LowerCase(ValueOfLine(columns[i]));
      if (ContainsString(type, kVarchar) && VarcharSize(type) > kMaxKeptVarcharSize)
        columns[i] = LineWithValue(columns[i], "text");
    }
  }
  FitRowSize(columns);
}

std::string TMysqlDBHelper::GetScriptLiteral(const dac::Value& value) const {
  if (value.kind == dac::Value::Kind::Text &&
      value.Bytes().find_first_of(std::string_view("\\\0\r\n", 4)) != std::string::npos)
    return "_utf8mb4 X'" + rtl::ToHex(value.Bytes()) + "'";
  return TDBHelper::GetScriptLiteral(value);
}
