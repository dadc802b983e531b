/*
 * Supplies the PostgreSQL flavour of the dialect helper, which TRedshiftDBHelper inherits
 * unchanged apart from its class name: double-quoted names, a CTE-based upsert, to_timestamp
 * conversion, LIMIT row limits and BYTEA and TEXT as the large-object types.
 */
#include "db/dialects/PostgresDBHelper.h"

#include "platform/rtl/Convert.h"

std::string TPostgresDBHelper::QuoteName(std::string_view name) const { return QuoteWith(name, '"', '"'); }

bool TPostgresDBHelper::UseTransaction() const { return false; }

std::string TPostgresDBHelper::GetUpsertSql(std::string_view schema, std::string_view table, std::string_view keyColumn,
                                            const rtl::StringList& columnNames,
                                            const rtl::StringList& valueExpressions) const {
  const std::string qualified = GetQualifiedTableName(schema, table);
  // The UPDATE runs inside the WITH clause, and RETURNING * exposes the rows it changed. The
  // INSERT's SELECT produces its one row of values only when upsert is empty, so for a key that
  // matches one row only one of the two statements writes.
  return "WITH upsert AS (UPDATE " + qualified + " SET " + AssignmentList(columnNames, valueExpressions, keyColumn) +
         " WHERE " + WherePart(keyColumn, columnNames, valueExpressions) + " RETURNING *)" + rtl::CRLF +
         "INSERT INTO " + qualified + " (" + ColumnList(columnNames) + ") SELECT " + ValueList(valueExpressions) +
         " WHERE NOT EXISTS (SELECT * FROM upsert)";
}

bool TPostgresDBHelper::NeedStringToDateFunction() const { return true; }

std::string TPostgresDBHelper::GetStringToDateFunction(dac::FieldType) const { return "to_timestamp"; }

std::string TPostgresDBHelper::GetServerTimeSql() const { return "select now()"; }

std::string TPostgresDBHelper::GetLimitRowsSql(std::string_view selectSql, int rowCount) const {
  return LimitRowsSql(selectSql, rowCount);
}

std::string TPostgresDBHelper::GetBlobTypeName() const { return "BYTEA"; }

std::string TPostgresDBHelper::GetClobTypeName() const { return "TEXT"; }
