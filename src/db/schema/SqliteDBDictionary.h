#pragma once

#include "db/schema/UniDBDictionary.h"

/// The dictionary of a SQLite database: no schemas; key and auto-increment marks come from
/// the table's own pragma and sqlite_sequence.
class TSqliteDBDictionary : public TUniDBDictionary {
public:
  /// Primary-key columns marked with their position in the key ("1", "2", ...); the last of
  /// them marked auto-increment once sqlite_sequence holds a row for the table.
  /// The columns "select *" reads, generated ones among them; a line on the "Global" logger names
  /// the table's generated columns, which a copy creates as plain columns holding their values.
  void LoadColumns(const std::string& schema, const std::string& table, TTableInfo& info) override;
  void GetConstraints(const std::string& schema, const std::string& table, TTableInfo& info) override;
  /// The indexes with their columns in key order; expression and partial indexes are left out,
  /// each with a line on the "Global" logger.
  void LoadIndexes(const std::string& schema, const std::string& table, TTableInfo& info) override;
  /// Always empty.
  rtl::StringList GetSchemas() override;
  /// Always ''.
  std::string GetDefaultSchema() const override;
  /// The user tables: SQLite's own "sqlite_" tables are left out.
  rtl::StringList GetTables(const std::string& schema) override;
  /// The primary-key columns, in table order.
  rtl::StringList GetUniqueIndexFields(const std::string& schema, const std::string& table) override;

private:
  /// A query over the table's columns (name, pk), open on its rows.
  std::unique_ptr<dac::Query> OpenTableColumns(const std::string& table) const;
  bool HasSequenceRow(const std::string& table) const;
  /// Renames the index of a UNIQUE or PRIMARY KEY constraint after its table and columns
  /// ("<table>_<column>..._key"): SQLite's own name for it means nothing elsewhere.
  static void NameConstraintIndex(TTableInfo& info, const std::string& table, const std::string& index);
};
