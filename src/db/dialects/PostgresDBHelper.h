#pragma once

#include "db/dialects/DBHelper.h"

/// The PostgreSQL dialect.
class TPostgresDBHelper : public TDBHelper {
public:
  /// Double quotes, inner double quotes doubled.
  std::string QuoteName(std::string_view name) const override;
  bool UseTransaction() const override;
  /// An UPDATE ... RETURNING in a WITH clause, followed by an INSERT when it touched no row.
  std::string GetUpsertSql(std::string_view schema, std::string_view table, std::string_view keyColumn,
                           const rtl::StringList& columnNames, const rtl::StringList& valueExpressions) const override;
  bool NeedStringToDateFunction() const override;
  std::string GetStringToDateFunction(dac::FieldType fieldType) const override;
  std::string GetServerTimeSql() const override;
  std::string GetLimitRowsSql(std::string_view selectSql, int rowCount) const override;
  std::string GetBlobTypeName() const override;
  std::string GetClobTypeName() const override;

protected:
  std::string_view ClassName() const override { return "TPostgresDBHelper"; }
};
