#pragma once

#include "db/dialects/DBHelper.h"

/// The Oracle dialect.
class TOracleDBHelper : public TDBHelper {
public:
  /// Double quotes, inner double quotes doubled.
  std::string QuoteName(std::string_view name) const override;
  std::string GetUpsertSql(std::string_view schema, std::string_view table, std::string_view keyColumn,
                           const rtl::StringList& columnNames, const rtl::StringList& valueExpressions) const override;
  std::string GetCurrentDateFunction() const override;
  bool NeedStringToDateFunction() const override;
  /// "to_date" for dates and times, "to_timestamp" for timestamps, empty otherwise.
  std::string GetStringToDateFunction(dac::FieldType fieldType) const override;
  std::string GetServerTimeSql() const override;
  /// Joins "ROWNUM <= n" to the statement's condition, or adds it as the condition.
  std::string GetLimitRowsSql(std::string_view selectSql, int rowCount) const override;
  /// The column rendered through to_char with the format, unless it is empty or "default".
  std::string GetDateColumnExpression(std::string_view column, std::string_view displayFormat) const override;
  /// The column rendered through ltrim(to_char(...)) with the format, unless it is empty.
  std::string GetNumberColumnExpression(std::string_view column, std::string_view displayFormat) const override;
  /// False for PIVOT and UNPIVOT queries, which the driver cannot count.
  bool CanQueryRecordCount(dac::Connection& connection, std::string_view selectSql) const override;

protected:
  std::string_view ClassName() const override { return "TOracleDBHelper"; }
};
