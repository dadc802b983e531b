#pragma once

#include "db/dialects/TableTransactions.h"
#include "platform/dac/FieldType.h"
#include "platform/rtl/StringList.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dac {
class Connection;
struct Value;
} // namespace dac

/// The statements of updates of many rows at once through a temporary table of the session.
struct TStagedUpdateSql {
  /// Each makes the table, empty: the target's columns, each of its own type, NULL allowed. They
  /// are tried in turn until one succeeds, the fastest first.
  std::vector<std::string> create;
  /// Adds one row: the value expressions in the columns' order.
  std::string insert;
  /// Sets each target row whose key equals that of a row of the table to that row's values.
  std::string update;
  /// Deletes every row of the table.
  std::string empty;
  std::string drop;
};

/// The SQL dialect of one database kind: the only place where SQL text differs by kind.
/// One instance may serve any number of statements. A helper holds no state beyond the session
/// it may be bound to, whose settings decide how some kinds spell literals.
class TDBHelper {
public:
  virtual ~TDBHelper() = default;

  /// Binds the dialect to the session its SQL runs on (not owned; it must stay usable while the
  /// dialect writes literals). Unbound, a dialect writes for the kind's default settings.
  virtual void SetConnection(dac::Connection& connection);

  /// The identifier as one quoted identifier of the kind. A name that already is one complete
  /// quoted identifier comes back unchanged; any other name is wrapped, inner quote characters
  /// escaped, so no name can end the identifier early.
  virtual std::string QuoteName(std::string_view name) const;
  /// The quoted trimmed table, preceded by the quoted trimmed schema and "." when there is one.
  virtual std::string GetQualifiedTableName(std::string_view schema, std::string_view table) const;
  /// A name read from a database as one quoted identifier of the kind, whatever it holds: never
  /// trimmed and never taken as already quoted, quote characters inside escaped. The base uses
  /// standard SQL double quotes.
  virtual std::string QuoteRawName(std::string_view name) const;
  /// QuoteRawName of the table, preceded by QuoteRawName of the schema and "." when the schema is
  /// not empty.
  virtual std::string GetRawQualifiedTableName(std::string_view schema, std::string_view table) const;
  /// The table the dictionary lists under that name, as a statement names it:
  /// GetRawQualifiedTableName, unless the bare name could find another table first.
  virtual std::string GetListedTableName(std::string_view schema, std::string_view table) const;
  /// The table a result's column came from, named by the schema and table the engine reported as
  /// its origin: GetRawQualifiedTableName, unless the engine's schema is not one of the kind's.
  virtual std::string GetOriginTableName(std::string_view schema, std::string_view table) const;
  /// The body of a single-quoted string literal holding value.
  virtual std::string EscapeStringLiteral(std::string_view value) const;
  /// A bound value as the literal a script file holds, spelled so that any session settings read
  /// it as the same value: NULL, integers and Booleans as numbers, floating point in the
  /// shortest form that reads back the same double, bytes as X'..', texts in single quotes with
  /// quotes doubled.
  virtual std::string GetScriptLiteral(const dac::Value& value) const;
  virtual bool UseTransaction() const;
  virtual int GetCommitCount() const;
  /// Marks a point inside the open transaction that the statement of GetRollbackToSavepointSql
  /// returns to, undoing what ran since while keeping what ran before; name is a plain word.
  virtual std::string GetSavepointSql(std::string_view name) const;
  virtual std::string GetRollbackToSavepointSql(std::string_view name) const;
  /// One statement that inserts a row or updates the row with the same key. valueExpressions
  /// holds the value (placeholder or literal) of each of columnNames, in the same order.
  virtual std::string GetUpsertSql(std::string_view schema, std::string_view table, std::string_view keyColumn,
                                   const rtl::StringList& columnNames, const rtl::StringList& valueExpressions) const;
  /// The statements that update table (quoted, qualified) through the temporary table staging
  /// (quoted, qualified), both of columns (quoted), columns[key] being the key each update
  /// compares with "="; valueExpressions holds the value of each column. Nothing for a kind
  /// that cannot (the default).
  virtual std::optional<TStagedUpdateSql> GetStagedUpdateSql(std::string_view staging, std::string_view table,
                                                             const std::vector<std::string>& columns,
                                                             const rtl::StringList& valueExpressions,
                                                             std::size_t key) const;
  virtual std::string GetParamExpression(std::string_view paramName, std::string_view columnType) const;
  virtual std::string GetLobParamExpression(std::string_view paramName, std::string_view columnType) const;
  virtual std::string GetCurrentDateFunction() const;
  /// Whether date values must pass through a string-to-date function of the server.
  virtual bool NeedStringToDateFunction() const = 0;
  virtual std::string GetStringToDateFunction(dac::FieldType fieldType) const;
  virtual std::string GetServerTimeSql() const;
  /// A statement that returns at most rowCount rows of selectSql (which starts with "select").
  virtual std::string GetLimitRowsSql(std::string_view selectSql, int rowCount) const;
  virtual std::string GetDateColumnExpression(std::string_view column, std::string_view displayFormat) const;
  virtual std::string GetNumberColumnExpression(std::string_view column, std::string_view displayFormat) const;
  virtual std::string GetBlobTypeName() const;
  virtual std::string GetClobTypeName() const;
  virtual std::string GetWideClobTypeName() const;
  /// Whether the driver may count the records of selectSql, or the reader must count them itself.
  virtual bool CanQueryRecordCount(dac::Connection& connection, std::string_view selectSql) const;
  /// Whether the table keeps transactions, so that rows written within one are undone with it,
  /// and whether it has triggers, whose writes to other tables may not be; asks the server.
  /// Nothing where the dialect cannot tell.
  virtual std::optional<TTableTransactions> KeepsTransactions(dac::Connection& connection, std::string_view schema,
                                                              std::string_view table) const;
  /// Whether rows of different values of the key column may be written over several sessions at
  /// once with the outcome of writing them in order: the table keeps transactions, has no
  /// triggers, no foreign key to itself and no column that takes values of its own (no
  /// auto-increment), and the key column holds whole numbers as they are. Asks the server.
  /// Nothing when they may not, or where the dialect cannot tell; else the statement each such
  /// session runs first, empty when none is needed.
  virtual std::optional<std::string> KeyLaneSessionSql(dac::Connection& connection, std::string_view schema,
                                                       std::string_view table, std::string_view key) const;
  /// Last rewrite of the "name=type" lines of a table about to be created.
  virtual void AdjustColumnTypes(rtl::StringList& columns) const;
  /// The statement that makes the connection refuse (on) or allow again (off) every change to
  /// the database; empty for a kind that cannot be told so.
  virtual std::string GetQueryOnlySql(bool on) const;
  /// The statement that begins (begin) or ends a transaction in which a connection only reads;
  /// empty for a kind where holding one costs more than it saves.
  virtual std::string GetReadSnapshotSql(bool begin) const;

  /// QuoteName of every name, joined by ",".
  std::string QuoteNames(const rtl::StringList& names) const;
  /// QuoteRawName of every name, joined by ",".
  std::string QuoteRawNames(const rtl::StringList& names) const;

protected:
  /// The class name that error messages report.
  virtual std::string_view ClassName() const = 0;

  /// "," joined value expressions, as given.
  static std::string ValueList(const rtl::StringList& valueExpressions);
  /// "," joined quoted names, each preceded by prefix.
  std::string ColumnList(const rtl::StringList& columnNames, std::string_view prefix = {}) const;
  /// quoted name + "=" + value for every column but the one named exactly skipColumn, if given.
  std::string AssignmentList(const rtl::StringList& columnNames, const rtl::StringList& valueExpressions,
                             std::optional<std::string_view> skipColumn) const;
  /// QuoteName(key) + "=" + the value expression at the key column's position.
  std::string WherePart(std::string_view keyColumn, const rtl::StringList& columnNames,
                        const rtl::StringList& valueExpressions) const;
  /// name between open and close with every close inside doubled, unless name already is
  /// exactly such a quoted identifier.
  static std::string QuoteWith(std::string_view name, char open, char close);
  /// name between open and close with every close inside doubled, whatever name looks like.
  static std::string WrapWith(std::string_view name, char open, char close);
  static bool IsQuotedWith(std::string_view name, char open, char close);
  /// "select top " + rowCount + the text after the first "select".
  static std::string TopRowsSql(std::string_view selectSql, int rowCount);
  /// selectSql + " limit " + rowCount.
  static std::string LimitRowsSql(std::string_view selectSql, int rowCount);
};
