/*
 * Supplies the SQLite flavour of the dialect helper. Names go in square brackets unless they
 * contain ']', in which case double quotes or backquotes are used. Schemas are dropped from
 * qualified names, except in the listed and origin forms. NUL characters in literals are spliced
 * in with char(0), and the upsert is an INSERT OR REPLACE. QuoteName returns a name already in
 * brackets or double quotes unchanged, so quoting it twice does not nest the quotes.
 */
#include "db/dialects/SqliteDBHelper.h"

#include "platform/rtl/Convert.h"

namespace {

// Closes the current literal, concatenates a NUL built by char(0), and reopens the literal.
constexpr std::string_view kLiteralNul = "'||char(0)||'";

bool IsBracketQuoted(std::string_view name) {
  // A name counts as bracket-quoted only if no ']' lies between its outer brackets, so '[a]b]'
  // does not qualify.
  return name.size() >= 2 && name.front() == '[' && name.back() == ']' &&
         name.substr(1, name.size() - 2).find(']') == std::string_view::npos;
}

} // namespace

std::string TSqliteDBHelper::QuoteName(std::string_view name) const {
  // Example: Order becomes [Order], while [Order] and "Order" are returned as given. A name such
  // as a]b becomes "a]b" through QuoteWith, since brackets cannot enclose ']'.
  if (IsBracketQuoted(name) || IsQuotedWith(name, '"', '"')) return std::string(name);
  if (name.find(']') == std::string_view::npos) return "[" + std::string(name) + "]";
  return QuoteWith(name, '"', '"');
}

std::string TSqliteDBHelper::GetQualifiedTableName(std::string_view, std::string_view table) const {
  // The schema is ignored, and surrounding spaces are trimmed before quoting.
  return QuoteName(rtl::Trim(table));
}

std::string TSqliteDBHelper::QuoteRawName(std::string_view name) const {
  // Backquotes take over for a name that contains ']'.
  if (name.find(']') == std::string_view::npos) return WrapWith(name, '[', ']');
  return WrapWith(name, '`', '`');
}

std::string TSqliteDBHelper::GetRawQualifiedTableName(std::string_view, std::string_view table) const {
  return QuoteRawName(table);
}

std::string TSqliteDBHelper::GetListedTableName(std::string_view, std::string_view table) const {
  // Example: table T gives main.[T].
  return "main." + QuoteRawName(table);
}

std::string TSqliteDBHelper::GetOriginTableName(std::string_view schema, std::string_view table) const {
  // The general form, schema and table, which this kind's own qualified name leaves the schema out of.
  return TDBHelper::GetRawQualifiedTableName(schema, table);
}

std::string TSqliteDBHelper::EscapeStringLiteral(std::string_view value) const {
  std::string result;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nul = value.find('\0', start);
    // Example: 'a\0b' gives escape(a), then '||char(0)||', then escape(b), which the caller's
    // quotes turn into 'a'||char(0)||'b'. When no NUL remains, npos - start still reaches the end
    // of the text.
    result += TDBHelper::EscapeStringLiteral(value.substr(start, nul - start));
    if (nul == std::string_view::npos) return result;
    result += kLiteralNul;
    start = nul + 1;
  }
}

std::string TSqliteDBHelper::GetUpsertSql(std::string_view schema, std::string_view table, std::string_view,
                                          const rtl::StringList& columnNames,
                                          const rtl::StringList& valueExpressions) const {
  // The key column is unused: REPLACE relies on the table's own primary or unique constraint and
  // deletes any conflicting row before inserting the new one.
  return "INSERT OR REPLACE INTO " + GetQualifiedTableName(schema, table) + " (" + ColumnList(columnNames) + ")" +
         rtl::CRLF + "VALUES (" + ValueList(valueExpressions) + ")";
}

bool TSqliteDBHelper::NeedStringToDateFunction() const { return false; }

std::string TSqliteDBHelper::GetQueryOnlySql(bool on) const {
  // query_only = 1 makes the connection refuse writes, and 0 lifts that restriction.
  return on ? "PRAGMA query_only = 1" : "PRAGMA query_only = 0";
}

// A deferred transaction takes the file's shared lock at its first read and keeps it to the end.
std::string TSqliteDBHelper::GetReadSnapshotSql(bool begin) const { return begin ? "BEGIN" : "COMMIT"; }

std::string TSqliteDBHelper::GetLimitRowsSql(std::string_view selectSql, int rowCount) const {
  return LimitRowsSql(selectSql, rowCount);
}
