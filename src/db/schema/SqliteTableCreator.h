#pragma once

#include "db/schema/TableCreator.h"

/// Tables of the SQLite kind. Index names are shared by the whole database, so each gets the
/// table name appended.
class TSqliteTableCreator final : public TTableCreator {
public:
  explicit TSqliteTableCreator(const TDBImportSettings& settings = {});

  bool SupportsAutoIncrement() const override;

protected:
  std::unique_ptr<TDBHelper> CreateDBHelper() const override;
  std::string GetDefaultClause() const override;
  /// Carries the key: a column with it makes the table's key constraint unnecessary.
  std::string GetAutoIncrementClause() const override;
  bool IndexNamesPerTable() const override;
  void LoadDataTypes() override;
  void LoadLobTypes() override;
};
