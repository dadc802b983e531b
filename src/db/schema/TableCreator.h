#pragma once

#include "base/DBSettings.h"
#include "db/dialects/DBHelper.h"
#include "db/schema/FieldInfo.h"
#include "db/schema/TableInfo.h"
#include "platform/rtl/StringList.h"

#include <memory>
#include <string>
#include <string_view>

class TSqlExecutor;

/// Turns a table description into the CREATE TABLE and CREATE INDEX statements of one kind
/// and runs them through that side's SQL executor; owns the naming rules for new tables,
/// columns and indexes. The description and the executor belong to the caller.
///
/// Every name and value read from a description reaches the SQL only through the dialect:
/// names quoted, defaults as escaped literals. Column types are written as given.
class TTableCreator {
public:
  virtual ~TTableCreator();
  TTableCreator(const TTableCreator&) = delete;
  TTableCreator& operator=(const TTableCreator&) = delete;

  /// The executor to run the statements; its session also decides how default values are spelled.
  void SetSqlExecutor(TSqlExecutor* executor);
  TSqlExecutor* SqlExecutor() const { return FSqlExecutor; }
  void SetTableInfo(TTableInfo* tableInfo) { FTableInfo = tableInfo; }

  /// Fills the CREATE TABLE text and the index statements from the description.
  void GenerateSql();
  /// Creates the table and, when that succeeded, its indexes; whether the table was created.
  bool CreateTableAndIndexes(TTableInfo* tableInfo);
  /// Creates the table only; the index statements stay for ExecuteIndexSql.
  bool CreateTable(TTableInfo* tableInfo);
  /// Runs every index statement; one that fails is logged and does not stop the others.
  void ExecuteIndexSql();
  bool ExecuteSql(const std::string& sql);
  /// The statements as one script text, each ending in ";".
  std::string GetSql() const;

  std::string CleanTableName(std::string_view name) const;
  std::string CleanFieldName(std::string_view name) const;
  /// A message for the user, or "" when the name is acceptable.
  std::string CheckTableName(std::string_view name) const;
  std::string CheckFieldName(std::string_view name) const;
  std::string CheckIndexName(std::string_view name) const;
  /// Drops the container part of names such as orders.order.id (which becomes order.id).
  static std::string SimplifyDottedName(std::string_view name);

  virtual int GetMaxTableNameLength() const;
  virtual int GetMaxFieldNameLength() const;
  virtual std::string FormatName(std::string_view name) const;
  /// Whether names may hold characters beyond the Basic Multilingual Plane (4-byte UTF-8).
  virtual bool AllowsSupplementaryChars() const;
  virtual bool SupportsAutoIncrement() const;
  virtual bool SupportsDefaultValue() const;
  virtual bool SupportsNotNull() const;
  virtual bool SupportsIndexes() const;
  /// The type a key column of fieldType gets in a key of keyColumns columns: a type the kind can
  /// index; the base keeps fieldType.
  virtual std::string GetKeyFieldType(const std::string& fieldType, int keyColumns) const;

  const std::string& Sql() const { return FSql; }
  const rtl::StringList& IndexSql() const { return FIndexSql; }
  const rtl::StringList& FieldNames() const { return FFieldNames; }
  const std::string& DefaultFieldType() const { return FDefaultFieldType; }
  const rtl::StringList& DataTypes() const { return FDataTypes; }
  const rtl::StringList& DefaultTypes() const { return FDefaultTypes; }
  const rtl::StringList& LobTypes() const { return FLobTypes; }

protected:
  TTableCreator() = default;
  /// Completes construction; each kind's constructor calls it last, since it reaches the
  /// kind's overrides. The settings' default field type, when set, replaces the kind's own.
  void Initialize(const TDBImportSettings& settings);

  virtual void BeforeExecute();
  virtual void AfterExecute();
  virtual std::unique_ptr<TDBHelper> CreateDBHelper() const = 0;
  virtual std::string GetQualifiedTableName() const;
  virtual std::string GetFieldTypeText(const std::string& fieldType) const;
  /// The DEFAULT clause of FFieldInfo's default, which is a value, never an expression.
  virtual std::string GetDefaultClause() const = 0;
  virtual std::string GetAutoIncrementClause() const = 0;
  virtual std::string AddAutoIncrement(const std::string& columnLine) const;
  virtual std::string GetTableOptions() const;
  /// Whether index names need only be unique per table (else per database).
  virtual bool IndexNamesPerTable() const;
  /// Fills FDataTypes and sets FDefaultFieldType.
  virtual void LoadDataTypes() = 0;
  virtual void LoadLobTypes() = 0;

  /// The default of FFieldInfo as the body of a string literal of the kind.
  std::string EscapedDefault() const;

  std::string FSql;
  rtl::StringList FIndexSql;
  rtl::StringList FDroppedChars;
  rtl::StringList FForbiddenChars;
  rtl::StringList FSeparatorChars;
  rtl::StringList FWideSeparatorChars;
  TTableInfo* FTableInfo = nullptr;
  TFieldInfo FFieldInfo;
  TSqlExecutor* FSqlExecutor = nullptr;
  std::unique_ptr<TDBHelper> FDBHelper;
  rtl::StringList FFieldNames;
  std::string FDefaultFieldType;
  rtl::StringList FDataTypes;
  rtl::StringList FDefaultTypes;
  rtl::StringList FLobTypes;

private:
  void MarkNotNull();
  void MakeUniqueFieldNames();
  /// The setting of the column at index in a name=value list of the description, found under
  /// the column's own name; columns whose names differ only in case each find their own line.
  std::string ColumnValue(const rtl::StringList& list, int index) const;
  /// The position of that line, -1 when the column has none.
  int ColumnLine(const rtl::StringList& list, int index) const;
  /// Settings of the column at index into FFieldInfo. A column whose name had to be cut or
  /// numbered keeps them.
  void LoadFieldInfo(int index);
  void BuildCreateTableSql();
  std::string ColumnDefinition() const;
  /// A name of the description as one identifier: raw when the description was read from a
  /// database, so a name such as "[t]" is created as exactly that name.
  std::string Quote(const std::string& name) const;
  std::string QuoteList(const rtl::StringList& names) const;
  void BuildIndexSql();
  /// The position of an index column in the description: the column of exactly that name,
  /// else the first whose name differs only in case; -1 when there is none.
  int ColumnIndex(const std::string& column) const;
  bool IsKeyColumn(const std::string& column) const;
  bool HasPrimaryKeyColumn(const rtl::StringList& columns) const;
  /// The index holds the primary key's columns and no other: the key's own index.
  bool IsPrimaryKeyIndex(const rtl::StringList& columns) const;
  /// An index the primary key makes needless or that would stand in its way: the key's own
  /// index, and a plain index over a key column. A unique index holding other columns besides
  /// key columns is a constraint of its own and is created.
  bool SkipsKeyIndex(const rtl::StringList& columns, bool unique) const;
  /// Index columns under the names the columns were created with (cut or numbered ones
  /// differ from the description's); a column the table lacks keeps its name.
  rtl::StringList CreatedColumnNames(const rtl::StringList& columns) const;
  std::string MakeIndexName(const std::string& name) const;
  std::string CleanName(std::string_view name, bool simplifyDots, int maxLength) const;
  std::string CheckName(std::string_view name, std::string_view label, int maxLength) const;
  std::string FindForbiddenChars(std::string_view name) const;
  bool RunStatement(const std::string& sql);
};
