#pragma once

#include "db/dialects/DBHelper.h"

/// The MySQL (and MariaDB) dialect: the product's target kind.
class TMysqlDBHelper : public TDBHelper {
public:
  /// Backquotes, inner backquotes doubled.
  std::string QuoteName(std::string_view name) const override;
  /// Backquotes, inner backquotes doubled.
  std::string QuoteRawName(std::string_view name) const override;
  /// Literals follow the session's sql_mode, read when the first literal is written; a session
  /// whose mode changes afterwards is bound again.
  void SetConnection(dac::Connection& connection) override;
  /// The literal as the session reads it. Under NO_BACKSLASH_ESCAPES a backslash escapes
  /// nothing, so only "'" is doubled; otherwise backslashes are doubled, then "'" becomes "\'".
  /// Unbound, the server's default mode (backslash escapes) is assumed.
  std::string EscapeStringLiteral(std::string_view value) const override;
  /// A text holding a backslash, NUL, CR or LF is a hexadecimal literal with its character-set
  /// introducer: backslashes mean different things under different modes, a client refuses NUL
  /// and may turn CR LF into LF.
  std::string GetScriptLiteral(const dac::Value& value) const override;
  int GetCommitCount() const override;
  /// INSERT ... ON DUPLICATE KEY UPDATE of every column but the key to the value of its row
  /// (VALUES(column)); the server finds the row through the table's primary or unique key.
  std::string GetUpsertSql(std::string_view schema, std::string_view table, std::string_view keyColumn,
                           const rtl::StringList& columnNames, const rtl::StringList& valueExpressions) const override;
  /// A temporary table made by CREATE ... SELECT of the target's columns from an outer join that
  /// finds no row, which keeps each column's type, character set and collation but allows NULL,
  /// in MyISAM where the server has it; and one UPDATE ... JOIN of the target with it on the key.
  std::optional<TStagedUpdateSql> GetStagedUpdateSql(std::string_view staging, std::string_view table,
                                                     const std::vector<std::string>& columns,
                                                     const rtl::StringList& valueExpressions,
                                                     std::size_t key) const override;
  bool NeedStringToDateFunction() const override;
  std::string GetStringToDateFunction(dac::FieldType fieldType) const override;
  std::string GetServerTimeSql() const override;
  std::string GetLimitRowsSql(std::string_view selectSql, int rowCount) const override;
  std::string GetClobTypeName() const override;
  /// False for a statement with a subquery (more than one "select"): the reader counts those itself.
  bool CanQueryRecordCount(dac::Connection& connection, std::string_view selectSql) const override;
  /// Its engine keeps transactions (InnoDB does, MyISAM, Aria and MEMORY do not); an empty schema
  /// is the session's database. Nothing for a view, a temporary table or a table not found.
  std::optional<TTableTransactions> KeepsTransactions(dac::Connection& connection, std::string_view schema,
                                                      std::string_view table) const override;
  /// Sessions beside each other read committed rows, where the binary log does not log statements
  /// as they are (which that level does not allow): they lock only the rows they write, not the
  /// gaps between keys, which the keys of the others fall in.
  std::optional<std::string> KeyLaneSessionSql(dac::Connection& connection, std::string_view schema,
                                               std::string_view table, std::string_view key) const override;
  /// When the varchar sizes add up to more than MaxVarcharTotal, varchars longer than
  /// MaxKeptVarcharSize become "text"; when the row can still take more than the server's
  /// 65535 bytes (many short varchars), the longest remaining varchars become "text" too.
  void AdjustColumnTypes(rtl::StringList& columns) const override;

  /// New tables hold utf8mb4, up to 4 bytes a character: 15000 characters stay within the
  /// 65535-byte row with room for the other columns.
  static constexpr int kMaxVarcharTotal = 15000;
  static constexpr int kMaxKeptVarcharSize = 250;

protected:
  std::string_view ClassName() const override { return "TMysqlDBHelper"; }

private:
  bool NoBackslashEscapes() const;
  /// Whether the bound session's server is a MariaDB one.
  bool ServesMariaDB() const;

  dac::Connection* FConnection = nullptr;
};
