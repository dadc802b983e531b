#pragma once

#include "convert/source/SourceOptions.h"
#include "convert/source/SourceSchemaOptions.h"
#include "convert/source/SourceTableOptions.h"

#include <memory>
#include <string>

class TDBHelper;
class TDBObjectFactory;
class TDBReader;
class TDBTableStruct;
struct TDBSides;

/// A database table (or view) of the source side as source item. Table and column names are
/// the database's own: every statement quotes each one whole, as it is.
class TTableSourceOptions : public TSourceOptions {
public:
  /// Needs the source side's factories and a connected source (the schema's tables are read).
  explicit TTableSourceOptions(const TDBSides& sides);
  ~TTableSourceOptions() override;

  /// The base keys, then the schema's and the table's; loading a section named "Unload" without
  /// selected names takes them from the older "SelectedFields" or "UnloadFields".
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// Same schema options, same table and same selection.
  bool IsSame(const TDataConvertModel& other) const override;
  /// The base description, then the field types and the columns' database types.
  std::string GetDescription() const override;
  /// The reader itself: its statement already lists the selected columns in order.
  TDataReader& GetDataReader() override;
  void ConfigDataReader() override;
  void ConfigRefreshReader() override;
  /// Column types of the table, narrowed to the selected names once the columns are known.
  void FillTableStruct() override;
  /// SelectedColumnNames when it holds names, else the base list.
  rtl::StringList GetSelectedColumnNames() const override;
  /// "DB: " + the source logon's description + ", Table: " + [schema + "."] + table.
  std::string GetCaption() const override;
  /// The table name trimmed.
  std::string GetItemName() const override;
  void SetItemName(const std::string& name) override;
  /// "select " + the selected columns + " from " + the table.
  virtual std::string GetSelectSql() const;

  std::string GetSchema() const { return SchemaOptions.SourceSchema; }
  /// Sets the schema of both the schema and the table options.
  void SetSchema(const std::string& schema);
  bool GetShowViews() const { return SchemaOptions.ShowViews; }
  void SetShowViews(bool showViews) { SchemaOptions.ShowViews = showViews; }
  std::string GetTableName() const { return TableOptions.SourceTable; }
  /// Sets the table, ItemName and ReferenceName.
  void SetTableName(const std::string& name);
  /// The kind name of the source side.
  std::string GetSourceDBType() const;

  TDBReader& DBReader() const;
  TDBTableStruct& DBTableStruct() const;

  TSourceSchemaOptions SchemaOptions;
  TSourceTableOptions TableOptions;

private:
  /// Points the reader at the table with sql.
  void ConfigReader(std::string sql);

  TDBObjectFactory* FDBObjectFactory;
  std::unique_ptr<TDBHelper> FDBHelper;
};
