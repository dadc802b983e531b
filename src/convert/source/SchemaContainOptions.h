#pragma once

#include "convert/dest/DestBatchDBOptions.h"
#include "convert/dest/DestSchemaOptions.h"
#include "convert/dest/DestSetContainOptions.h"

#include <optional>
#include <string>
#include <unordered_set>

class TDBObjectFactory;
class TTableDestOptions;

/// The destination schema of a table-set task, its existing tables and the load type of every item.
class TSchemaContainOptions : public TDestSetContainOptions {
public:
  /// The table list is read from the target side when it is first looked at.
  explicit TSchemaContainOptions(TDBObjectFactory& target);

  /// The table named first configured by ConfigTableDestOptions; a name not in the table list is made valid.
  void ConfigDestOptions(TDestOptions& destOptions, const TReferableItems& items) override;
  /// Not in the table list, letter case ignored.
  bool IsNewItem(const std::string& name) const override;
  /// The schema, or the target database's name when the schema is empty.
  std::string GetCaption() const override;
  /// "DestSchema", then "LoadType".
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsSame(const TDataConvertModel& other) const override;
  void Refresh() override { RefreshTableList(); }

  /// The table list becomes the tables of the destination schema as it is now; they are read
  /// when the list is next looked at, so that refreshes in a row read it once.
  void RefreshTableList();
  /// Adds a table the run created to the table list.
  void AddTable(const std::string& name);
  /// Schema, table name and load type of destOptions set from this container (Append while
  /// none is chosen: rows are added, nothing emptied), its field list cleared; the caller
  /// refreshes it.
  void ConfigTableDestOptions(TTableDestOptions& destOptions, const std::string& name) const;

  std::string GetSchema() const { return SchemaOptions.DestSchema; }
  void SetSchema(const std::string& schema) { SchemaOptions.DestSchema = schema; }
  std::optional<TLoadType> GetLoadType() const { return BatchOptions.LoadType; }
  void SetLoadType(std::optional<TLoadType> loadType) { BatchOptions.LoadType = loadType; }

  TDestSchemaOptions SchemaOptions;
  TDestBatchDBOptions BatchOptions;

private:
  /// The table list, read first where a refresh left it to be read.
  std::unordered_set<std::string>& Tables() const;

  TDBObjectFactory* FDBObjectFactory;
  /// The schema whose tables the list is to hold while it is still to be read.
  mutable std::optional<std::string> FSchemaToRead;
  /// The destination schema's tables, letter case folded, so that looking one up does not
  /// take longer the more tables the schema holds.
  mutable std::unordered_set<std::string> FTables;
};
