#pragma once

#include "db/dialects/DBHelper.h"

/// The SQL Server dialect, also used for Azure SQL.
class TMsSqlDBHelper : public TDBHelper {
public:
  /// Square brackets, inner "]" doubled.
  std::string QuoteName(std::string_view name) const override;
  /// Square brackets, inner "]" doubled.
  std::string QuoteRawName(std::string_view name) const override;
  int GetCommitCount() const override;
  std::string GetSavepointSql(std::string_view name) const override;
  std::string GetRollbackToSavepointSql(std::string_view name) const override;
  std::string GetUpsertSql(std::string_view schema, std::string_view table, std::string_view keyColumn,
                           const rtl::StringList& columnNames, const rtl::StringList& valueExpressions) const override;
  /// The placeholder converted to the column type, so the server does not guess it.
  std::string GetParamExpression(std::string_view paramName, std::string_view columnType) const override;
  std::string GetLobParamExpression(std::string_view paramName, std::string_view columnType) const override;
  bool NeedStringToDateFunction() const override;
  std::string GetServerTimeSql() const override;
  std::string GetLimitRowsSql(std::string_view selectSql, int rowCount) const override;
  std::string GetBlobTypeName() const override;
  std::string GetClobTypeName() const override;
  std::string GetWideClobTypeName() const override;

protected:
  std::string_view ClassName() const override { return "TMsSqlDBHelper"; }
};
