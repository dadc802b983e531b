#pragma once

#include "db/dialects/DBHelper.h"

/// The SQLite dialect: the product's source kind. Tables have no schema.
class TSqliteDBHelper : public TDBHelper {
public:
  /// "[" + name + "]"; a name holding "]" (which brackets cannot hold) is double-quoted with
  /// inner double quotes doubled instead.
  std::string QuoteName(std::string_view name) const override;
  /// QuoteName of the trimmed table; the schema is ignored.
  std::string GetQualifiedTableName(std::string_view schema, std::string_view table) const override;
  /// "[" + name + "]"; a name holding "]" goes between backquotes with inner backquotes doubled
  /// (unlike double quotes, backquotes never fall back to a string literal).
  std::string QuoteRawName(std::string_view name) const override;
  /// QuoteRawName of the table; the schema is ignored.
  std::string GetRawQualifiedTableName(std::string_view schema, std::string_view table) const override;
  /// The table of the file's own database ("main"), which the dictionary lists: a temporary table
  /// of the same name, which the bare name finds first, is never read or dropped in its place.
  std::string GetListedTableName(std::string_view schema, std::string_view table) const override;
  /// The table in the database the origin names ("main", "temp" or an attached one): the bare
  /// name could find a temporary table in place of the file's.
  std::string GetOriginTableName(std::string_view schema, std::string_view table) const override;
  /// "'" doubled; a NUL, which would end the statement text, is spliced in as '||char(0)||'.
  std::string EscapeStringLiteral(std::string_view value) const override;
  /// INSERT OR REPLACE: the key column is not needed, the table's keys find the row.
  std::string GetUpsertSql(std::string_view schema, std::string_view table, std::string_view keyColumn,
                           const rtl::StringList& columnNames, const rtl::StringList& valueExpressions) const override;
  bool NeedStringToDateFunction() const override;
  std::string GetLimitRowsSql(std::string_view selectSql, int rowCount) const override;
  /// PRAGMA query_only, which holds for the connection until it is switched off again.
  std::string GetQueryOnlySql(bool on) const override;
  std::string GetReadSnapshotSql(bool begin) const override;

protected:
  std::string_view ClassName() const override { return "TSqliteDBHelper"; }
};
