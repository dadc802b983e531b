#pragma once

#include "db/dialects/DBHelper.h"

/// The DB2 dialect.
class TDB2DBHelper : public TDBHelper {
public:
  /// Double quotes, inner double quotes doubled.
  std::string QuoteName(std::string_view name) const override;
  /// MERGE from a one-row VALUES table, updating every column when the key matches.
  std::string GetUpsertSql(std::string_view schema, std::string_view table, std::string_view keyColumn,
                           const rtl::StringList& columnNames, const rtl::StringList& valueExpressions) const override;
  bool NeedStringToDateFunction() const override;
  std::string GetStringToDateFunction(dac::FieldType fieldType) const override;
  std::string GetServerTimeSql() const override;
  std::string GetLimitRowsSql(std::string_view selectSql, int rowCount) const override;
  /// False on a version 6 server, whose driver cannot count a query's records.
  bool CanQueryRecordCount(dac::Connection& connection, std::string_view selectSql) const override;

protected:
  std::string_view ClassName() const override { return "TDB2DBHelper"; }
};
