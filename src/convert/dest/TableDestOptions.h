#pragma once

#include "convert/dest/DestOptions.h"
#include "convert/dest/DestSchemaOptions.h"
#include "convert/dest/DestTableOptions.h"

#include <memory>
#include <string>
#include <vector>

class TDBObjectFactory;
class TDBTableStruct;
class TSqlWriter;
class TUniDBWriter;
struct TDBSides;

/// A database table of the target side as destination, or an SQL script file holding the
/// statements that would load it. It owns the table's structure, the target side's database
/// writer and the script writer, and gives the item the one of them its settings choose.
class TTableDestOptions : public TDestOptions {
public:
  /// Needs the target side's factories and a connected target (the default schema is read);
  /// the source side's, when given, name the files a run must not overwrite.
  explicit TTableDestOptions(const TDBSides& sides);
  ~TTableDestOptions() override;

  /// "DestSchema", the table options' keys, then "DestFields".
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// The same keys; "DestFields" (or the older "Fields") adds to the fields already held.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// Same schema, same table options and the same fields.
  bool IsSame(const TDataConvertModel& other) const override;
  /// Reads the target table's columns; the destination fields with their date formats and
  /// NULLIF values become the structure's. Nothing is read without a table name.
  void Refresh() override;
  void ApplyDestFields() override;
  /// The base description, then the fields' types and the columns' database types.
  std::string GetDescription() const override;
  /// Every column of the target table in table order, as the last Refresh read them.
  rtl::StringList GetDestFieldNames() const override;
  /// The script writer for SQL File with a file name, else the database writer. "Upsert" into a
  /// MySQL table raises naming table and key unless the update key is the primary key or a
  /// unique index of that column alone: the server matches any unique key, so with another key
  /// every row would be inserted again.
  void PrepareDataWriter(TClock& clock) override;
  /// False for Struct Only.
  bool NeedConvertData() const override;
  /// The script file, or "DB: " + the target logon's description + ", Table: " + [schema + "."] + table.
  std::string GetCaption() const override;
  /// The table name trimmed.
  std::string GetItemName() const override;
  /// Every column, "auto detect" kept on the date columns only.
  void AddAllFieldsAutoDetect() override;
  void SetSessionFileName(const std::string& fileName) override { FSessionFileName = fileName; }

  std::string GetSchema() const { return SchemaOptions.DestSchema; }
  /// Sets the schema of both the schema and the table options.
  void SetSchema(const std::string& schema);
  std::string GetTableName() const { return TableOptions.DestTable; }
  void SetTableName(const std::string& name) { TableOptions.DestTable = name; }
  TLoadType GetLoadType() const { return TableOptions.LoadType; }
  void SetLoadType(TLoadType loadType) { TableOptions.LoadType = loadType; }
  std::string GetUpdateKey() const { return TableOptions.UpdateKey; }
  std::optional<TSaveTo> GetSaveTo() const { return TableOptions.SaveTo; }
  std::string GetSaveToSqlFile() const { return TableOptions.SaveToSqlFile; }
  std::string GetSqlToSqlEncoding() const { return TableOptions.SqlToSqlEncoding; }
  /// name=column type of every column the last Refresh read.
  const rtl::StringList& GetDestFieldDBTypes() const;
  bool IsSaveToSqlFile() const { return TableOptions.SaveTo == TSaveTo::SqlFile; }
  /// The item writes a script rather than the table: "SQL File" with a file name.
  bool WritesSqlFile() const { return IsSaveToSqlFile() && !GetSaveToSqlFile().empty(); }

  TDBTableStruct& DBTableStruct() const { return *FDBTableStruct; }
  TUniDBWriter& DBWriter() const { return *FDBWriter; }
  TSqlWriter& SqlWriter() const { return *FSqlWriter; }

  TDestSchemaOptions SchemaOptions;
  TDestTableOptions TableOptions;
  /// Files of the task that a script may not replace, such as its log file; the session file
  /// this destination was last loaded from or saved into and the SQLite files of both sides
  /// are added by the destination itself.
  rtl::StringList TaskFiles;

private:
  /// The destination fields, date formats and NULLIF values onto the structure as read.
  void ApplyFieldsToStruct();
  /// The unique keys of a MySQL table that an Update or Upsert writes, each as its columns; none
  /// for other load types and kinds.
  std::vector<rtl::StringList> UniqueKeysOfUpdates() const;
  void CheckUpsertKey(const std::vector<rtl::StringList>& uniqueKeys) const;
  /// The update key is the table's primary key or a unique index of exactly that column.
  bool IsUpdateKeyUnique(const std::vector<rtl::StringList>& uniqueKeys) const;
  /// A unique key other than the update key's holds one of the fields written.
  bool OtherUniqueKeyHoldsAField(const std::vector<rtl::StringList>& uniqueKeys) const;
  /// TaskFiles, the session file and the database files of SQLite sides.
  rtl::StringList ProtectedFiles() const;

  TDBObjectFactory* FDBObjectFactory;
  TDBObjectFactory* FSourceDBObjectFactory;
  std::unique_ptr<TDBTableStruct> FDBTableStruct;
  std::unique_ptr<TUniDBWriter> FDBWriter;
  std::unique_ptr<TSqlWriter> FSqlWriter;
  /// The session file of the last LoadFromFile or SaveToFile.
  mutable std::string FSessionFileName;
};
