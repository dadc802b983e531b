/*
 * Supplies MySQL's SQL dialect: backtick quoting, backslash escaping, ON DUPLICATE KEY UPDATE
 * upserts, str_to_date conversion, and a type adjustment that turns long varchar columns into text
 * when the varchar sizes add up to too much.
 */
#include "db/MysqlDBHelper.h"

#include "core/services/StringUtils.h"
#include "platform/rtl/Convert.h"

namespace {

constexpr int MysqlCommitCount = 50;
constexpr std::string_view Varchar = "varchar";

/// The size of a "varchar(n)" type, lower-cased; raises EConvertError when n is not an integer.
int VarcharSize(const std::string& lowerType) { return rtl::StrToInt(TextBetween(lowerType, "varchar(", ")")); }

} // namespace

std::string TMysqlDBHelper::QuoteName(std::string_view name) const { return QuoteWith(name, '`', '`'); }

std::string TMysqlDBHelper::EscapeStringLiteral(std::string_view value) const {
  std::string result;
  result.reserve(value.size());
  for (const char c : value) {
    // Example: the text it's becomes it\'s, and a lone backslash becomes two.
    if (c == '\\' || c == '\'') result += '\\';
    result += c;
  }
  return result;
}

int TMysqlDBHelper::GetCommitCount() const { return MysqlCommitCount; }

std::string TMysqlDBHelper::GetUpsertSql(std::string_view schema, std::string_view table, std::string_view keyColumn,
                                         const rtl::StringList& columnNames,
                                         const rtl::StringList& valueExpressions) const {
  // Columns and values pair up by position; when a row's key already exists, that row is updated
  // instead of inserted.
  return "INSERT INTO " + GetQualifiedTableName(schema, table) + " (" + ColumnList(columnNames) + ")\r\n" +
         "VALUES (" + ValueList(valueExpressions) + ")\r\n" +
         "ON DUPLICATE KEY UPDATE " + AssignmentList(columnNames, valueExpressions, keyColumn);
}

bool TMysqlDBHelper::NeedStringToDateFunction() const { return true; }

std::string TMysqlDBHelper::GetStringToDateFunction(dac::FieldType) const { return "str_to_date"; }

std::string TMysqlDBHelper::GetServerTimeSql() const { return "select now()"; }

std::string TMysqlDBHelper::GetLimitRowsSql(std::string_view selectSql, int rowCount) const {
  return LimitRowsSql(selectSql, rowCount);
}

std::string TMysqlDBHelper::GetClobTypeName() const { return "TEXT"; }

bool TMysqlDBHelper::CanQueryRecordCount(dac::Connection&, std::string_view selectSql) const {
  // Counts "select" anywhere in the lower-cased text, so a subquery, or a name such as
  // "selected_at" beside the main select, gives false.
  return CountSubString("select", rtl::LowerCase(selectSql)) <= 1;
}

void TMysqlDBHelper::AdjustColumnTypes(rtl::StringList& columns) const {
  // long long keeps the sum of many sizes from overflowing an int.
  long long total = 0;
  for (int i = 0; i < columns.Count(); ++i) {
    const std::string type = rtl::LowerCase(columns.ValueFromIndex(i));
    if (ContainsString(type, Varchar)) total += VarcharSize(type);
  }
  // Within the limit every type is kept. Above it, only varchar columns larger than
  // MaxKeptVarcharSize become text: if that size were 255, sizes 100 and 5000 would turn just the
  // second.
  if (total <= MaxVarcharTotal) return;
  for (int i = 0; i < columns.Count(); ++i) {
    const std::string type = rtl::LowerCase(columns.ValueFromIndex(i));
    // Entries are name=type, so the name is kept and only the type is replaced.
    if (ContainsString(type, Varchar) && VarcharSize(type) > MaxKeptVarcharSize) columns[i] = columns.Names(i) + "=text";
  }
}
