#pragma once

#include "base/log/Logger.h"
#include "db/schema/TableStructureHandOver.h"
#include "platform/rtl/StringList.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace dac {
class Connection;
class MetaData;
} // namespace dac

class TDBHelper;
class TTableInfo;

/// The schema metadata of one connection: schemas, tables, views, column types, table
/// descriptions and unique keys, and the "drop table" and "select * from" texts of a table.
/// Lists and descriptions it returns belong to the caller. Names reach the database only as
/// bound values, never inside statement text.
class TDBDictionary {
public:
  TDBDictionary();
  virtual ~TDBDictionary();
  TDBDictionary(const TDBDictionary&) = delete;
  TDBDictionary& operator=(const TDBDictionary&) = delete;

  /// The schema and table the user last picked in the object view; the dictionary's own
  /// operations do not read them.
  std::string CurrentSchema;
  std::string CurrentTable;

  virtual void LoadColumns(const std::string& schema, const std::string& table, TTableInfo& info);
  virtual void LoadIndexes(const std::string& schema, const std::string& table, TTableInfo& info);
  /// Key and auto-increment marks the generic metadata does not carry; nothing in the base.
  virtual void GetConstraints(const std::string& schema, const std::string& table, TTableInfo& info);
  /// Applied to schema and table names before they restrict metadata or reach a log line.
  virtual std::string NormalizeName(const std::string& name) const;
  virtual std::string GetConnectionDescription() const = 0;
  virtual rtl::StringList GetSchemas() = 0;
  virtual std::string GetDefaultSchema() const = 0;
  virtual rtl::StringList GetTables(const std::string& schema) = 0;
  virtual rtl::StringList GetViews(const std::string& schema) = 0;
  /// One NameValueLine per column: name=type text, a name holding "=" kept whole.
  virtual rtl::StringList GetDBFieldTypes(const std::string& schema, const std::string& table);
  virtual std::unique_ptr<TTableInfo> GetTableInfo(const std::string& schema, const std::string& table);
  /// The columns of the single-column unique indexes.
  virtual rtl::StringList GetUniqueIndexFields(const std::string& schema, const std::string& table);
  /// Every unique key of the table, its primary key among them, each as its columns in key
  /// order, names as the database gives them; none in the base.
  virtual std::vector<rtl::StringList> GetUniqueKeys(const std::string& schema, const std::string& table);
  /// "drop table " and the table as the database names it (raw, each name quoted whole).
  virtual std::string GetDropTableSql(const std::string& schema, const std::string& table) const;

  /// Binds the dictionary to a connection (not owned) and makes the dialect of its kind.
  void SetConnection(dac::Connection& connection);
  /// The connection's provider name.
  std::string GetDBType() const;
  bool HasSchemas() const;
  std::string GetDatabaseName() const;
  /// "select * from " and the table as the database names it (raw, each name quoted whole).
  std::string GetSelectAllSql(const std::string& schema, const std::string& table) const;
  /// A statement whose one value is the table's row count, counted no further than limit rows: a
  /// large table is not read whole to learn that it is large.
  std::string GetCountUpToSql(const std::string& schema, const std::string& table, int limit) const;
  std::string GetQualifiedTableName(const std::string& schema, const std::string& table) const;
  bool CanQueryRecordCount(const std::string& sql) const;

  /// The table's column types (GetDBFieldTypes) and the fields of "select * from" it that reads
  /// no row; during a hand-over (TTableStructureHandOver) what was kept for the table instead.
  TTableStructureReading ReadTableStructure(const std::string& schema, const std::string& table);
  /// Has the queries of ReadTableStructure travel right behind the connection's next statement,
  /// the one that makes the table, so that reading it next takes their replies on their way
  /// instead of a round trip of its own. Nothing where the column types take more than one query.
  void SendStructureReadingWithNext(const std::string& schema, const std::string& table);
  /// Reads a table's structure as ReadTableStructure does, over connection (another one of this
  /// side's logon, which saw the table made), for the next ReadTableStructure, when that one reads
  /// this table.
  void KeepStructureReadOver(dac::Connection& connection, const std::string& schema, const std::string& table);
  /// SendStructureReadingWithNext over connection, for KeepStructureReadOver of the same table.
  void SendStructureReadingOver(dac::Connection& connection, const std::string& schema, const std::string& table);
  /// Drops a reading KeepStructureReadOver kept: the run that read it is over.
  void ForgetReadOver() noexcept { FReadOver.reset(); }
  /// The fields of the statement's result, which is opened but never read.
  std::vector<dac::FieldDef> DescribeResult(const std::string& sql);
  /// What this dictionary keeps for a hand-over; whoever makes or changes a table forgets it there.
  TKeptTableStructures& KeptStructures() noexcept { return FKeptStructures; }
  /// While on, a table's metadata of one kind is read once and its later readings take that one
  /// (see TKeptMetaDataScope); turning it off forgets what was kept.
  void KeepMetaData(bool keep);

protected:
  dac::Connection& Connection() const;
  /// The statement that describes the table's fields and reads none of its rows.
  std::string DescribeSql(const std::string& schema, const std::string& table) const;
  /// The one query from text whose rows GetDBFieldTypes reads; empty where they come otherwise.
  virtual std::string ColumnTypesSql(const std::string& /*schema*/, const std::string& /*table*/) const { return {}; }
  /// Logs "<operation>: <schema>.<table>" at info level on "Global".
  void LogOperation(const std::string& operation, const std::string& schema, const std::string& table) const;
  /// A metadata object of kind restricted to the normalized schema and table.
  std::unique_ptr<dac::MetaData> OpenTableMetaData(const std::string& kind, const std::string& schema,
                                                   const std::string& table) const;
  /// An empty description of the table.
  static std::unique_ptr<TTableInfo> NewTableInfo(const std::string& schema, const std::string& table);
  /// Adds column to the index's column list in IndexColumns, after the columns it holds.
  static void AppendIndexColumn(TTableInfo& info, const std::string& index, const std::string& column);

private:
  const TDBHelper& DBHelper() const;
  /// The column types and the description of a table, read on the dictionary's connection now.
  TTableStructureReading ReadStructureNow(const std::string& schema, const std::string& table);

  dac::Connection* FConnection = nullptr;
  std::unique_ptr<TDBHelper> FDBHelper;
  TKeptTableStructures FKeptStructures;
  /// A table's structure read over another connection, for its next ReadTableStructure.
  struct TReadOver {
    std::string schema;
    std::string table;
    TTableStructureReading reading;
    /// What reading it logged, for the reading it serves to log.
    std::vector<THeldLogLine> lines;
  };
  std::optional<TReadOver> FReadOver;
  /// By kind, normalized schema and table, while KeepMetaData is on.
  using TMetaDataKey = std::tuple<std::string, std::string, std::string>;
  mutable std::optional<std::map<TMetaDataKey, std::unique_ptr<dac::MetaData>>> FKeptMetaData;
};

/// Keeps a dictionary's table metadata for its life, so that the readings of one item of a run
/// (its source table described for the table it creates, and again for the copy) take one
/// reading of the database. Nothing is kept beyond it: the next item reads afresh.
class TKeptMetaDataScope {
public:
  /// Keeps nothing without a dictionary.
  explicit TKeptMetaDataScope(TDBDictionary* dictionary);
  ~TKeptMetaDataScope();
  TKeptMetaDataScope(const TKeptMetaDataScope&) = delete;
  TKeptMetaDataScope& operator=(const TKeptMetaDataScope&) = delete;

private:
  TDBDictionary* FDictionary;
};
