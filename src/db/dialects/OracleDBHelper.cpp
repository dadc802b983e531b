/*
 * Supplies the Oracle flavour of the dialect helper: double-quoted names, a MERGE ... USING dual
 * upsert, ROWNUM row limits, to_char display formatting of date and number columns, and to_date or
 * to_timestamp chosen by field type. Each method assembles SQL text from its arguments and
 * base-class helpers and holds no state.
 */
#include "db/dialects/OracleDBHelper.h"

#include "base/text/StringUtils.h"
#include "platform/rtl/Convert.h"

std::string TOracleDBHelper::QuoteName(std::string_view name) const { return QuoteWith(name, '"', '"'); }

std::string TOracleDBHelper::GetUpsertSql(std::string_view schema, std::string_view table, std::string_view keyColumn,
                                          const rtl::StringList& columnNames,
                                          const rtl::StringList& valueExpressions) const {
  // The key condition is matched against dual, a one-row table, so a single statement either
  // updates the matched row or inserts a new one. The key column is passed to AssignmentList so
  // the SET leaves out the column in the ON condition, which MERGE refuses to update.
  return "MERGE INTO " + GetQualifiedTableName(schema, table) + " USING dual ON (" +
         WherePart(keyColumn, columnNames, valueExpressions) + ")" + rtl::CRLF + "WHEN MATCHED THEN UPDATE SET " +
         AssignmentList(columnNames, valueExpressions, keyColumn) + rtl::CRLF + "WHEN NOT MATCHED THEN INSERT (" +
         ColumnList(columnNames) + ")" + rtl::CRLF + "VALUES (" + ValueList(valueExpressions) + ")";
}

std::string TOracleDBHelper::GetCurrentDateFunction() const { return "sysdate"; }

bool TOracleDBHelper::NeedStringToDateFunction() const { return true; }

std::string TOracleDBHelper::GetStringToDateFunction(dac::FieldType fieldType) const {
  switch (fieldType) {
  case dac::FieldType::ftDate:
  case dac::FieldType::ftTime:
  case dac::FieldType::ftDateTime:
    return "to_date";
  case dac::FieldType::ftTimeStamp:
    return "to_timestamp";
  default:
    // Any other field type gets an empty name, so callers must handle an empty result.
    return {};
  }
}

std::string TOracleDBHelper::GetServerTimeSql() const { return "select sysdate from dual"; }

std::string TOracleDBHelper::GetLimitRowsSql(std::string_view selectSql, int rowCount) const {
  std::string result(selectSql);
  // The test is a substring search on the lower-cased text. Example: 'select * from T' with 10
  // gives 'select * from T where ROWNUM <= 10'.
  result += ContainsString(rtl::LowerCase(selectSql), "where") ? " and" : " where";
  return result + " ROWNUM <= " + rtl::IntToStr(rowCount);
}

std::string TOracleDBHelper::GetDateColumnExpression(std::string_view column, std::string_view displayFormat) const {
  // 'default' is compared ignoring case, so 'DEFAULT' also leaves the column as it is.
  if (displayFormat.empty() || rtl::SameText(displayFormat, "default")) return QuoteName(column);
  const std::string quoted = QuoteName(column);
  // Example: column HIRED with format DD.MM.YYYY gives to_char("HIRED",'DD.MM.YYYY') "HIRED"; the
  // trailing alias keeps the result column's name, and the format is escaped because it lands
  // inside a string literal.
  return "to_char(" + quoted + ",'" + EscapeStringLiteral(displayFormat) + "') " + quoted;
}

std::string TOracleDBHelper::GetNumberColumnExpression(std::string_view column, std::string_view displayFormat) const {
  if (displayFormat.empty()) return QuoteName(column);
  const std::string quoted = QuoteName(column);
  // ltrim removes the leading blank that to_char reserves for a sign. Unlike the date form,
  // 'default' gets no special treatment here.
  return "ltrim(to_char(" + quoted + ",'" + EscapeStringLiteral(displayFormat) + "')) " + quoted;
}

bool TOracleDBHelper::CanQueryRecordCount(dac::Connection&, std::string_view selectSql) const {
  const std::string lower = rtl::LowerCase(selectSql);
  // Both keywords are searched with a leading space in the lower-cased statement.
  return !ContainsString(lower, " pivot") && !ContainsString(lower, " unpivot");
}
