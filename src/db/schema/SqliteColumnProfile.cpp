#include "db/schema/SqliteColumnProfile.h"

#include "db/dialects/SqliteDBHelper.h"
#include "db/schema/SqliteColumnFold.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/dac/StoredRows.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>

namespace {

/// SQLite allows 2000 result columns by default; a table whose measure needs more fields than
/// this is measured by several queries.
constexpr std::size_t kMaxFieldsPerQuery = 1000;

/// One column's measure: the profile it folds into, the quoted column, and where its values
/// stand in the rows of its query.
struct TColumnMeasure {
  std::size_t column;
  std::string quoted;
  TSqliteColumnFold fold;
  std::size_t field = 0;
};

/// The measures one query takes, and its select list.
struct TMeasureQuery {
  std::vector<TColumnMeasure> measures;
  std::string fields;
  std::size_t fieldCount = 0;
};

/// The measures the rooms ask for.
std::vector<TColumnMeasure> MeasuresFor(const std::vector<std::string>& quoted,
                                        const std::vector<TMysqlColumnRoom>& rooms) {
  std::vector<TColumnMeasure> measures;
  for (std::size_t c = 0; c < rooms.size(); ++c)
    if (const auto fold = TSqliteColumnFold::For(rooms[c])) measures.push_back({c, quoted[c], *fold});
  return measures;
}

/// The queries that read the values of the measures' columns, each of at most kMaxFieldsPerQuery
/// fields; with realTexts, each value of a column whose measure reads the texts of its reals is
/// followed by SQLite's text of it when it is a real.
std::vector<TMeasureQuery> QueriesFor(const std::vector<TColumnMeasure>& measures, bool realTexts) {
  std::vector<TMeasureQuery> queries;
  for (TColumnMeasure measure : measures) {
    const bool text = realTexts && measure.fold.ReadsRealText();
    const std::size_t fields = text ? 2 : 1;
    if (queries.empty() || queries.back().fieldCount + fields > kMaxFieldsPerQuery) queries.emplace_back();
    TMeasureQuery& query = queries.back();
    measure.field = query.fieldCount;
    query.fields += (query.fieldCount > 0 ? ", " : "") + measure.quoted;
    if (text) query.fields += ", " + TSqliteColumnFold::RealTextOf(measure.quoted);
    query.fieldCount += fields;
    query.measures.push_back(std::move(measure));
  }
  return queries;
}

/// Told the rows read so far, after each row.
using TRowCount = std::function<void(std::int64_t)>;

/// Measures the rows of from, reading them once per query of their values; tells counted each row
/// the last of those queries reads. Returns how many rows there were.
///
/// The reals of a column whose measure reads their texts are read with their texts: with
/// textsBeside in the same reading, else by one more reading of the columns that hold any, so
/// that no other value pays for making them.
std::int64_t MeasureRows(dac::Connection& connection, const std::string& from,
                         const std::vector<TColumnMeasure>& measures, std::vector<TSqliteColumnProfile>& profiles,
                         bool textsBeside, const TRowCount& counted = {}) {
  std::vector<bool> holdsReals(profiles.size());
  std::int64_t rows = 0;
  const std::vector<TMeasureQuery> queries = QueriesFor(measures, textsBeside);
  for (const TMeasureQuery& query : queries) {
    rows = 0;
    const bool last = &query == &queries.back();
    dac::ReadStoredRows(connection, "select " + query.fields + " from " + from, [&](const dac::StoredRow& row) {
      for (const TColumnMeasure& measure : query.measures) {
        if (measure.fold.Add(row, measure.field, profiles[measure.column])) continue;
        if (textsBeside)
          measure.fold.AddReal(row, measure.field, profiles[measure.column]);
        else
          holdsReals[measure.column] = true;
      }
      ++rows;
      if (last && counted) counted(rows);
    });
  }
  std::vector<TColumnMeasure> withReals;
  std::copy_if(measures.begin(), measures.end(), std::back_inserter(withReals),
               [&](const TColumnMeasure& measure) { return holdsReals[measure.column]; });
  for (const TMeasureQuery& query : QueriesFor(withReals, true))
    dac::ReadStoredRows(connection, "select " + query.fields + " from " + from, [&](const dac::StoredRow& row) {
      for (const TColumnMeasure& measure : query.measures)
        measure.fold.AddReal(row, measure.field, profiles[measure.column]);
    });
  return rows;
}

std::vector<std::string> Quoted(const std::vector<std::string>& columns) {
  const TSqliteDBHelper helper;
  std::vector<std::string> quoted;
  for (const auto& column : columns) quoted.push_back(helper.QuoteRawName(column));
  return quoted;
}

/// The name of the table's row key that no column takes for itself; none when all three do.
std::optional<std::string> RowKeyName(const std::vector<std::string>& columns) {
  for (const char* name : {"rowid", "_rowid_", "oid"}) {
    const bool taken = std::any_of(columns.begin(), columns.end(),
                                   [&](const std::string& column) { return rtl::SameText(column, name); });
    if (!taken) return std::string(name);
  }
  return std::nullopt;
}
std::int64_t CountRows(dac::Connection& connection, const std::string& table) {
  dac::Query query(connection);
  query.SetSQL("select count(*) from " + table);
  query.Open();
  return rtl::StrToInt64(query.AsString(0));
}

/// Whether the table's rows have keys of that name that read as numbers: not a view, nor a
/// WITHOUT ROWID table, nor an empty one.
bool HasRowKeys(dac::Connection& connection, const std::string& table, const std::string& key) {
  dac::Query query(connection);
  query.SetSQL("select " + key + " from " + table + " limit 1");
  try {
    query.Open();
  } catch (const rtl::EDatabaseError&) {
    return false;
  }
  return !query.Eof() && !query.IsNull(0);
}

} // namespace

std::vector<TSqliteColumnProfile> MeasureSqliteColumns(dac::Connection& connection, const std::string& table,
                                                       const std::vector<std::string>& columns,
                                                       const std::vector<TMysqlColumnRoom>& rooms,
                                                       const TMeasureProgress& progress, std::int64_t stepRows) {
  const std::string from = TSqliteDBHelper().GetListedTableName("", table);
  const std::vector<TColumnMeasure> measures = MeasuresFor(Quoted(columns), rooms);
  std::vector<TSqliteColumnProfile> profiles(columns.size());
  if (measures.empty()) return profiles;
  const std::int64_t rows = CountRows(connection, from);
  const std::optional<std::string> key = RowKeyName(columns);
  // A table with row keys tells its progress after each stepRows rows, read in the order of their
  // keys; any other after its last row.
  const bool stepped = key && HasRowKeys(connection, from, *key);
  const std::string ordered = stepped ? from + " order by " + *key : from;
  const std::int64_t measured = MeasureRows(connection, ordered, measures, profiles, false, [&](std::int64_t read) {
    if (stepped && read % stepRows == 0) progress(read, rows);
  });
  if (!stepped || measured % stepRows != 0) progress(measured, rows);
  return profiles;
}

std::vector<TSqliteColumnProfile> MeasureSqliteQueryColumns(dac::Connection& connection, const std::string& sql,
                                                            const std::vector<std::string>& columns,
                                                            const std::vector<TMysqlColumnRoom>& rooms) {
  std::vector<TSqliteColumnProfile> profiles(columns.size());
  // The line break ends a comment on the query's last line. The query, which may join or group,
  // runs once.
  MeasureRows(connection, "(" + sql + "\n)", MeasuresFor(Quoted(columns), rooms), profiles, true);
  return profiles;
}
