#pragma once

#include "db/schema/UniDBDictionary.h"

/// The dictionary of a MySQL connection: schemas, column types and table descriptions come
/// from INFORMATION_SCHEMA, with the full column types the server reports.
class TMysqlDBDictionary : public TUniDBDictionary {
public:
  rtl::StringList GetSchemas() override;
  /// The connection's database.
  std::string GetDefaultSchema() const override;
  rtl::StringList GetTables(const std::string& schema) override;
  /// column name=lower-cased full column type, such as "int(11) unsigned".
  rtl::StringList GetDBFieldTypes(const std::string& schema, const std::string& table) override;
  std::unique_ptr<TTableInfo> GetTableInfo(const std::string& schema, const std::string& table) override;
  std::vector<rtl::StringList> GetUniqueKeys(const std::string& schema, const std::string& table) override;

protected:
  std::string ColumnTypesSql(const std::string& schema, const std::string& table) const override;

private:
  /// A query of sql with its :schema and :table parameters bound, open on its rows.
  std::unique_ptr<dac::Query> OpenTableQuery(const std::string& sql, const std::string& schema,
                                             const std::string& table) const;
  void LoadMysqlColumns(const std::string& schema, const std::string& table, TTableInfo& info) const;
  void LoadMysqlIndexes(const std::string& schema, const std::string& table, TTableInfo& info) const;
};
