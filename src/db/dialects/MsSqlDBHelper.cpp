/*
 * Supplies the SQL Server flavour of the shared dialect helper: bracket quoting, SAVE and ROLLBACK
 * TRANSACTION savepoints, an if-not-exists upsert, TOP-based row limits and parameters wrapped in
 * convert. Each method builds text from its arguments and the base class's list helpers without
 * touching a connection, so the calls may come in any order.
 */
#include "db/dialects/MsSqlDBHelper.h"

#include "platform/rtl/Convert.h"

namespace {

// The number of rows per commit batch that GetCommitCount reports for this dialect.
constexpr int kMsSqlCommitCount = 100;

} // namespace

std::string TMsSqlDBHelper::QuoteName(std::string_view name) const { return QuoteWith(name, '[', ']'); }

std::string TMsSqlDBHelper::QuoteRawName(std::string_view name) const { return WrapWith(name, '[', ']'); }

int TMsSqlDBHelper::GetCommitCount() const { return kMsSqlCommitCount; }

std::string TMsSqlDBHelper::GetSavepointSql(std::string_view name) const {
  return "SAVE TRANSACTION " + std::string(name);
}

std::string TMsSqlDBHelper::GetRollbackToSavepointSql(std::string_view name) const {
  return "ROLLBACK TRANSACTION " + std::string(name);
}

std::string TMsSqlDBHelper::GetUpsertSql(std::string_view schema, std::string_view table, std::string_view keyColumn,
                                         const rtl::StringList& columnNames,
                                         const rtl::StringList& valueExpressions) const {
  const std::string qualified = GetQualifiedTableName(schema, table);
  const std::string where = WherePart(keyColumn, columnNames, valueExpressions);
  // The same where text guards the existence test and the update, so both branches address the
  // same row. Unlike the Oracle and PostgreSQL forms, this one passes no key column to
  // AssignmentList.
  return "if not exists (select 1 from " + qualified + " where " + where + ")" + rtl::CRLF + "\tinsert into " +
         qualified + " (" + ColumnList(columnNames) + ") values (" + ValueList(valueExpressions) + ")" + rtl::CRLF +
         "else" + rtl::CRLF + "\tupdate " + qualified + " set " +
         AssignmentList(columnNames, valueExpressions, std::nullopt) + " where " + where;
}

std::string TMsSqlDBHelper::GetParamExpression(std::string_view paramName, std::string_view columnType) const {
  // Example: paramName id with columnType int gives convert(int,:id).
  return "convert(" + std::string(columnType) + ",:" + std::string(paramName) + ")";
}

std::string TMsSqlDBHelper::GetLobParamExpression(std::string_view paramName, std::string_view columnType) const {
  // Large objects go through the same convert wrapper as other parameters.
  return GetParamExpression(paramName, columnType);
}

bool TMsSqlDBHelper::NeedStringToDateFunction() const { return false; }

std::string TMsSqlDBHelper::GetServerTimeSql() const { return "select getdate()"; }

std::string TMsSqlDBHelper::GetLimitRowsSql(std::string_view selectSql, int rowCount) const {
  // Delegates to the base class's TopRowsSql, where the MySQL, PostgreSQL and SQLite helpers use
  // LimitRowsSql instead.
  return TopRowsSql(selectSql, rowCount);
}

// Returns two names joined by a comma rather than a single type name.
std::string TMsSqlDBHelper::GetBlobTypeName() const { return "IMAGE, VARBINARY(MAX)"; }

std::string TMsSqlDBHelper::GetClobTypeName() const { return "[N]TEXT, [N]VARCHAR(MAX)"; }

std::string TMsSqlDBHelper::GetWideClobTypeName() const { return "NVARCHAR(MAX)"; }
