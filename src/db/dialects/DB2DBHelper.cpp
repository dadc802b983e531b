/*
 * Builds DB2's SQL: double-quoted names, an upsert as one MERGE statement, TIMESTAMP_FORMAT for
 * dates, FETCH FIRST row limits and a server-time query. Whether the driver may count records is
 * decided by a TDB2RecordCounter bound to the connection, which reads the server version.
 */
#include "db/dialects/DB2DBHelper.h"

#include "db/dialects/DB2RecordCounter.h"
#include "platform/rtl/Convert.h"

namespace {

/// "tab." + quoted name + "=" + "merge." + quoted name for every column.
std::string MergeAssignments(const TDBHelper& helper, const rtl::StringList& columnNames) {
  // tab and merge are the aliases GetUpsertSql gives the target and the one-row source; e.g.
  // column a gives tab."a"=merge."a", the key included, set to the value it matched on.
  std::string result;
  for (int i = 0; i < columnNames.Count(); ++i) {
    if (i > 0) result += ',';
    const std::string quoted = helper.QuoteName(columnNames[i]);
    result += "tab." + quoted + "=merge." + quoted;
  }
  return result;
}

} // namespace

std::string TDB2DBHelper::QuoteName(std::string_view name) const { return QuoteWith(name, '"', '"'); }

std::string TDB2DBHelper::GetUpsertSql(std::string_view schema, std::string_view table, std::string_view keyColumn,
                                       const rtl::StringList& columnNames,
                                       const rtl::StringList& valueExpressions) const {
  // The key is quoted once for both sides of ON; columns serves both the source alias's column
  // list and the INSERT list.
  const std::string key = QuoteName(keyColumn);
  const std::string columns = ColumnList(columnNames);
  // E.g. schema s, table t, key a, columns a,b: MERGE INTO "s"."t" AS tab / USING (VALUES (v1,v2))
  // AS merge ("a","b") / ON tab."a" = merge."a", then the update and insert branches, lines joined
  // by CRLF.
  return "MERGE INTO " + GetQualifiedTableName(schema, table) + " AS tab" + rtl::CRLF + "USING (VALUES" + rtl::CRLF +
         "\t(" + ValueList(valueExpressions) + ")" + rtl::CRLF + ") AS merge (" + columns + ")" + rtl::CRLF +
         "ON tab." + key + " = merge." + key + rtl::CRLF + "WHEN MATCHED THEN" + rtl::CRLF + "\tUPDATE SET " +
         MergeAssignments(*this, columnNames) + rtl::CRLF + "WHEN NOT MATCHED THEN" + rtl::CRLF + "\tINSERT (" +
         columns + ")" + rtl::CRLF + "\tVALUES (" + ColumnList(columnNames, "merge.") + ")";
}

bool TDB2DBHelper::NeedStringToDateFunction() const { return true; }

std::string TDB2DBHelper::GetStringToDateFunction(dac::FieldType) const { return "TIMESTAMP_FORMAT"; }

std::string TDB2DBHelper::GetServerTimeSql() const { return "select current time from (values 1) as test"; }

std::string TDB2DBHelper::GetLimitRowsSql(std::string_view selectSql, int rowCount) const {
  // Appends to the statement as given, e.g. 10 gives "select a from t fetch first 10 rows only".
  return std::string(selectSql) + " fetch first " + rtl::IntToStr(rowCount) + " rows only";
}

bool TDB2DBHelper::CanQueryRecordCount(dac::Connection& connection, std::string_view) const {
  // A new counter is made on each call, so every call reads the version from the server again.
  TDB2RecordCounter counter;
  counter.SetConnection(connection);
  return !counter.IsVersion6();
}
