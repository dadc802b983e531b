#pragma once

#include "db/schema/TableCreator.h"

/// Tables of the MySQL kind: names lower-cased and at most 64 characters, 4-byte UTF-8 text
/// compared byte for byte as the source compared it.
class TMysqlTableCreator final : public TTableCreator {
public:
  explicit TMysqlTableCreator(const TDBImportSettings& settings = {});

  int GetMaxTableNameLength() const override;
  int GetMaxFieldNameLength() const override;
  std::string FormatName(std::string_view name) const override;
  /// The server refuses them in identifiers.
  bool AllowsSupplementaryChars() const override;
  bool SupportsAutoIncrement() const override;
  /// A text or binary large-object type becomes varchar or varbinary.
  std::string GetKeyFieldType(const std::string& fieldType, int keyColumns) const override;

protected:
  std::unique_ptr<TDBHelper> CreateDBHelper() const override;
  /// A key column gets GetKeyFieldType.
  std::string GetFieldTypeText(const std::string& fieldType) const override;
  /// An integer default of a "boolean" or "bit" column unquoted, other values as string literals.
  std::string GetDefaultClause() const override;
  std::string GetAutoIncrementClause() const override;
  std::string GetTableOptions() const override;
  void LoadDataTypes() override;
  void LoadLobTypes() override;
};
