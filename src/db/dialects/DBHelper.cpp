/*
 * Default SQL dialect shared by every kind: names unquoted, raw names in standard double quotes,
 * ':' parameter markers, savepoints, a commit count and script literals. Kinds override the
 * virtuals and reuse the protected static helpers that build quoted identifiers, comma lists and
 * row-limit forms. QuoteWith leaves an already complete quoted identifier alone while WrapWith
 * always wraps, so a raw name from a database is never taken as already quoted.
 */
#include "db/dialects/DBHelper.h"

#include "base/text/StringUtils.h"
#include "platform/dac/Value.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

// Prefix of the default parameter expressions: parameter id becomes ":id".
constexpr char kParamMarker = ':';
// Rows per commit unless a kind overrides GetCommitCount.
constexpr int kDefaultCommitCount = 1000;

/// The quoted names, each preceded by prefix, joined by ",".
template <class Quote>
std::string JoinQuoted(const rtl::StringList& names, std::string_view prefix, Quote quote) {
  // An empty list gives ""; commas go only between items.
  std::string result;
  for (int i = 0; i < names.Count(); ++i) {
    if (i > 0) result += ',';
    result += std::string(prefix) + quote(names[i]);
  }
  return result;
}

} // namespace

void TDBHelper::SetConnection(dac::Connection&) {}

// The base does no quoting at all; quoting kinds override this.
std::string TDBHelper::QuoteName(std::string_view name) const { return std::string(name); }

std::string TDBHelper::GetQualifiedTableName(std::string_view schema, std::string_view table) const {
  // The schema prefix is added only when non-blank after trimming, so schema " " gives just the
  // table.
  std::string result = QuoteName(rtl::Trim(table));
  const std::string trimmedSchema = rtl::Trim(schema);
  if (!trimmedSchema.empty()) result = QuoteName(trimmedSchema) + "." + result;
  return result;
}

std::string TDBHelper::QuoteRawName(std::string_view name) const { return WrapWith(name, '"', '"'); }

std::string TDBHelper::GetRawQualifiedTableName(std::string_view schema, std::string_view table) const {
  // Untrimmed: a schema of spaces counts as present and is quoted.
  if (schema.empty()) return QuoteRawName(table);
  return QuoteRawName(schema) + "." + QuoteRawName(table);
}

std::string TDBHelper::GetListedTableName(std::string_view schema, std::string_view table) const {
  return GetRawQualifiedTableName(schema, table);
}

std::string TDBHelper::GetOriginTableName(std::string_view schema, std::string_view table) const {
  return GetRawQualifiedTableName(schema, table);
}

std::string TDBHelper::EscapeStringLiteral(std::string_view value) const {
  std::string result;
  result.reserve(value.size());
  // Each single quote is doubled, so O'Brien gives O''Brien; the caller adds the surrounding
  // quotes.
  for (const char c : value) {
    result += c;
    if (c == '\'') result += '\'';
  }
  return result;
}

bool TDBHelper::UseTransaction() const { return true; }

int TDBHelper::GetCommitCount() const { return kDefaultCommitCount; }

// The name goes in unquoted, hence the plain-word rule.
std::string TDBHelper::GetSavepointSql(std::string_view name) const { return "SAVEPOINT " + std::string(name); }

std::string TDBHelper::GetRollbackToSavepointSql(std::string_view name) const {
  return "ROLLBACK TO SAVEPOINT " + std::string(name);
}

std::string TDBHelper::GetUpsertSql(std::string_view, std::string_view, std::string_view, const rtl::StringList&,
                                    const rtl::StringList&) const {
  // Kinds without an upsert override throw, naming the concrete class through ClassName.
  throw rtl::EInternalError(std::string(ClassName()) + ".GetUpsertSql: Abstract method called");
}

std::optional<TStagedUpdateSql> TDBHelper::GetStagedUpdateSql(std::string_view, std::string_view,
                                                              const std::vector<std::string>&, const rtl::StringList&,
                                                              std::size_t) const {
  return std::nullopt;
}

std::string TDBHelper::GetParamExpression(std::string_view paramName, std::string_view) const {
  return kParamMarker + std::string(paramName);
}

std::string TDBHelper::GetLobParamExpression(std::string_view paramName, std::string_view) const {
  return kParamMarker + std::string(paramName);
}

std::string TDBHelper::GetCurrentDateFunction() const { return {}; }

std::string TDBHelper::GetStringToDateFunction(dac::FieldType) const {
  // Throws when the kind needs a conversion function but has not overridden this; otherwise ""
  // means none.
  if (NeedStringToDateFunction()) {
    throw rtl::EInternalError("Class: " + std::string(ClassName()) + " Should implement GetStringToDateFunction");
  }
  return {};
}

std::string TDBHelper::GetServerTimeSql() const { return {}; }

// Returns the statement unchanged, so kinds without an override apply no limit.
std::string TDBHelper::GetLimitRowsSql(std::string_view selectSql, int) const { return std::string(selectSql); }

std::string TDBHelper::GetDateColumnExpression(std::string_view column, std::string_view) const {
  return QuoteName(column);
}

std::string TDBHelper::GetNumberColumnExpression(std::string_view column, std::string_view) const {
  return QuoteName(column);
}

std::string TDBHelper::GetBlobTypeName() const { return "BLOB"; }

std::string TDBHelper::GetClobTypeName() const { return "CLOB"; }

// Follows GetClobTypeName, including a kind's override of it.
std::string TDBHelper::GetWideClobTypeName() const { return GetClobTypeName(); }

bool TDBHelper::CanQueryRecordCount(dac::Connection&, std::string_view) const { return true; }

std::optional<TTableTransactions> TDBHelper::KeepsTransactions(dac::Connection&, std::string_view,
                                                               std::string_view) const {
  return std::nullopt;
}

std::optional<std::string> TDBHelper::KeyLaneSessionSql(dac::Connection&, std::string_view, std::string_view,
                                                        std::string_view) const {
  return std::nullopt;
}

void TDBHelper::AdjustColumnTypes(rtl::StringList&) const {}

std::string TDBHelper::GetQueryOnlySql(bool) const { return {}; }
std::string TDBHelper::GetReadSnapshotSql(bool) const { return {}; }

std::string TDBHelper::QuoteNames(const rtl::StringList& names) const { return ColumnList(names); }

std::string TDBHelper::QuoteRawNames(const rtl::StringList& names) const {
  return JoinQuoted(names, {}, [this](std::string_view name) { return QuoteRawName(name); });
}

std::string TDBHelper::ColumnList(const rtl::StringList& columnNames, std::string_view prefix) const {
  // The lambda calls the virtual QuoteName, so a kind's quoting applies.
  return JoinQuoted(columnNames, prefix, [this](std::string_view name) { return QuoteName(name); });
}

std::string TDBHelper::ValueList(const rtl::StringList& valueExpressions) {
  std::string result;
  for (int i = 0; i < valueExpressions.Count(); ++i) {
    if (i > 0) result += ',';
    result += valueExpressions[i];
  }
  return result;
}

std::string TDBHelper::AssignmentList(const rtl::StringList& columnNames, const rtl::StringList& valueExpressions,
                                      std::optional<std::string_view> skipColumn) const {
  std::string result;
  for (int i = 0; i < columnNames.Count(); ++i) {
    // An absent skipColumn never equals a name, so every column is assigned; commas follow
    // result's emptiness, so skipping the first column leaves no leading comma. valueExpressions
    // must hold an entry for every index of columnNames.
    if (columnNames[i] == skipColumn) continue;
    if (!result.empty()) result += ',';
    result += QuoteName(columnNames[i]) + "=" + valueExpressions[i];
  }
  return result;
}

std::string TDBHelper::WherePart(std::string_view keyColumn, const rtl::StringList& columnNames,
                                 const rtl::StringList& valueExpressions) const {
  const int keyIndex = columnNames.IndexOf(keyColumn);
  // A key not among the columns throws a user error instead of indexing valueExpressions at -1.
  if (keyIndex < 0) {
    throw rtl::EUserError("List index (-1) out of bounds: key column \"" + std::string(keyColumn) +
                          "\" is not among the columns");
  }
  return QuoteName(keyColumn) + "=" + valueExpressions[keyIndex];
}

std::string TDBHelper::QuoteWith(std::string_view name, char open, char close) {
  // E.g. [a]]b] stays as is, while [a]b] is not complete and becomes [[a]]b]]].
  if (IsQuotedWith(name, open, close)) return std::string(name);
  return WrapWith(name, open, close);
}

std::string TDBHelper::WrapWith(std::string_view name, char open, char close) {
  std::string result(1, open);
  for (const char c : name) {
    result += c;
    if (c == close) result += close;
  }
  result += close;
  return result;
}

bool TDBHelper::IsQuotedWith(std::string_view name, char open, char close) {
  // Fewer than two characters or wrong ends mean not quoted; "[]" counts as quoted.
  if (name.size() < 2 || name.front() != open || name.back() != close) return false;
  const std::string_view inner = name.substr(1, name.size() - 2);
  for (std::size_t i = 0; i < inner.size(); ++i) {
    // Every close inside must be one of a pair; ++i skips the pair's second, so "a]]]b" fails at
    // its third close.
    if (inner[i] != close) continue;
    if (i + 1 >= inner.size() || inner[i + 1] != close) return false;
    ++i;
  }
  return true;
}

std::string TDBHelper::TopRowsSql(std::string_view selectSql, int rowCount) {
  // E.g. "select a from t" with 5 gives "select top 5 a from t"; the text after "select" keeps its
  // leading space.
  return "select top " + rtl::IntToStr(rowCount) + TextAfter(selectSql, "select");
}

std::string TDBHelper::LimitRowsSql(std::string_view selectSql, int rowCount) {
  // E.g. 10 gives "select a from t limit 10".
  return std::string(selectSql) + " limit " + rtl::IntToStr(rowCount);
}

std::string TDBHelper::GetScriptLiteral(const dac::Value& value) const {
  switch (value.kind) {
  case dac::Value::Kind::Null:
    return "null";
  case dac::Value::Kind::Int64:
    return std::to_string(value.int64);
  case dac::Value::Kind::Boolean:
    return value.boolean ? "1" : "0";
  case dac::Value::Kind::Float: {
    // NaN and infinities have no SQL literal, so they throw rather than write inf or nan.
    if (!std::isfinite(value.number))
      throw rtl::EConvertError("No SQL literal holds the number " + std::to_string(value.number));
    // A shortest round-trip double takes at most 24 characters, so 32 always suffice and to_chars
    // cannot run out of room.
    std::array<char, 32> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value.number).ptr;
    return std::string(digits.data(), end);
  }
  case dac::Value::Kind::Bytes:
    return "X'" + rtl::ToHex(value.Bytes()) + "'";
  case dac::Value::Kind::Text:
    // Qualified call skips a kind's override, so script texts always get plain doubled quotes.
    return "'" + TDBHelper::EscapeStringLiteral(value.Bytes()) + "'";
  }
  // Reached only for a kind value outside the listed enumerators.
  return "null";
}
