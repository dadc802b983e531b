#include "db/schema/SqliteDBDictionary.h"

#include "base/log/Log.h"
#include "base/text/ListText.h"
#include "db/schema/TableInfo.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

namespace {

constexpr const char* kTableColumnsSql = "select name, pk from pragma_table_info(:table, 'main') order by cid";
// Key columns of every index in key order; cid -2 marks an expression, partial a WHERE clause.
constexpr const char* kIndexColumnsSql =
    "select i.name as index_name, i.\"unique\" as is_unique, i.partial as partial, i.origin as origin, k.cid as cid, "
    "k.name as column_name "
    "from pragma_index_list(:table, 'main') i join pragma_index_xinfo(i.name, 'main') k where k.key = 1 "
    "order by i.seq, k.seqno";
// hidden 2 and 3 mark virtual and stored generated columns.
constexpr const char* kGeneratedColumnsSql =
    "select name from pragma_table_xinfo(:table, 'main') where hidden >= 2 order by cid";
constexpr const char* kSequenceSql = "select count(1) c from main.sqlite_sequence where name = :table";
/// The columns of sqlite_sequence, which SQLite makes the first time a table with AUTOINCREMENT
/// is created: none before. The table is looked up by its name, where sqlite_schema would be
/// read whole, which costs a schema of thousands of tables a scan for each table described.
constexpr const char* kSequenceTableSql = "select count(1) c from pragma_table_info('sqlite_sequence', 'main')";
/// SQLite reserves every name with this prefix, in any letter case, for its own tables.
constexpr std::string_view kInternalPrefix = "sqlite_";

/// Whether the count the query gives in its column "c" is above 0.
bool CountsAny(dac::Query& query) {
  query.Open();
  return !query.Eof() && rtl::StrToInt64Def(query.AsString("c"), 0) > 0;
}

bool IsInternalTable(const std::string& name) {
  return name.size() >= kInternalPrefix.size() &&
         rtl::SameText(name.substr(0, kInternalPrefix.size()), kInternalPrefix);
}

} // namespace

rtl::StringList TSqliteDBDictionary::GetSchemas() { return {}; }

std::string TSqliteDBDictionary::GetDefaultSchema() const { return {}; }

rtl::StringList TSqliteDBDictionary::GetTables(const std::string& schema) {
  rtl::StringList tables;
  for (const auto& name : TUniDBDictionary::GetTables(schema))
    if (!IsInternalTable(name)) tables.Add(name);
  return tables;
}

std::unique_ptr<dac::Query> TSqliteDBDictionary::OpenTableColumns(const std::string& table) const {
  auto query = CreateQuery();
  query->SetSQL(kTableColumnsSql);
  query->ParamByName("table").SetString(NormalizeName(table));
  query->Open();
  return query;
}

bool TSqliteDBDictionary::HasSequenceRow(const std::string& table) const {
  // Asked first so that a database without the table, the common case, fails no statement.
  auto sequenceTable = CreateQuery();
  sequenceTable->SetSQL(kSequenceTableSql);
  if (!CountsAny(*sequenceTable)) return false;
  auto query = CreateQuery();
  query->SetSQL(kSequenceSql);
  query->ParamByName("table").SetString(NormalizeName(table));
  return CountsAny(*query);
}

void TSqliteDBDictionary::LoadColumns(const std::string& schema, const std::string& table, TTableInfo& info) {
  TUniDBDictionary::LoadColumns(schema, table, info);
  auto query = CreateQuery();
  query->SetSQL(kGeneratedColumnsSql);
  query->ParamByName("table").SetString(NormalizeName(table));
  std::string generated;
  for (query->Open(); !query->Eof(); query->Next())
    generated += (generated.empty() ? "\"" : ", \"") + query->AsString("name") + "\"";
  if (generated.empty()) return;
  const std::string notice = "Columns generated in the source table \"" + table +
                             "\", created as plain columns holding their values: " + generated;
  TLog::GetDefaultLogger().Info("TSqliteDBDictionary.LoadColumns: " + notice);
  info.Notices.Add(notice);
}

void TSqliteDBDictionary::GetConstraints(const std::string& schema, const std::string& table, TTableInfo& info) {
  LogOperation("TSqliteDBDictionary.GetConstraints", schema, table);
  std::string lastKeyColumn;
  for (auto query = OpenTableColumns(table); !query->Eof(); query->Next()) {
    const std::string position = query->AsString("pk");
    if (position == "0") continue;
    lastKeyColumn = query->AsString("name");
    SetValueOfName(info.PrimaryKeys, lastKeyColumn, position);
  }
  if (lastKeyColumn.empty()) return;
  try {
    if (HasSequenceRow(table)) SetValueOfName(info.AutoIncrements, lastKeyColumn, "-1");
  } catch (const rtl::Exception& e) {
    // The key is carried still, only without its numbering.
    TLog::GetDefaultLogger().Info("TSqliteDBDictionary.GetConstraints: " + e.Message());
  }
}

void TSqliteDBDictionary::LoadIndexes(const std::string&, const std::string& table, TTableInfo& info) {
  auto query = CreateQuery();
  query->SetSQL(kIndexColumnsSql);
  query->ParamByName("table").SetString(NormalizeName(table));
  rtl::StringList skipped;
  rtl::StringList constraintIndexes;
  for (query->Open(); !query->Eof(); query->Next()) {
    const std::string index = query->AsString("index_name");
    if (skipped.IndexOf(index) >= 0) continue;
    // Without its expression or its WHERE clause such an index would mean something else (a
    // unique one would be stricter than the source), so it is not carried.
    const char* reason = query->AsString("partial") == "1" ? "a partial index"
                         : query->AsString("cid") == "-2"  ? "an expression index"
                                                           : nullptr;
    if (reason != nullptr) {
      skipped.Add(index);
      TLog::GetDefaultLogger().Info("TSqliteDBDictionary.LoadIndexes: index \"" + index + "\" of \"" + table +
                                    "\" is not carried: " + reason);
      continue;
    }
    // UNIQUE and PRIMARY KEY constraints get indexes SQLite names itself ("sqlite_autoindex_...").
    if (query->AsString("origin") != "c" && constraintIndexes.IndexOf(index) < 0) constraintIndexes.Add(index);
    SetValueOfName(info.IndexKinds, index, query->AsString("is_unique") == "1" ? "UNIQUE" : "NON_UNIQUE");
    AppendIndexColumn(info, index, query->AsString("column_name"));
  }
  // A skipped index may have shown a plain column before its expression.
  for (const auto& index : skipped) {
    for (auto* list : {&info.IndexColumns, &info.IndexKinds}) {
      const int at = IndexOfLineName(*list, index);
      if (at >= 0) list->Delete(at);
    }
  }
  for (const auto& index : constraintIndexes) NameConstraintIndex(info, table, index);
}

void TSqliteDBDictionary::NameConstraintIndex(TTableInfo& info, const std::string& table, const std::string& index) {
  const int at = IndexOfLineName(info.IndexColumns, index);
  if (at < 0) return;
  std::string name = table;
  for (const auto& column : IndexColumnList(info, at)) name += "_" + column;
  name += "_key";
  info.IndexColumns[at] = NameValueLine(name, ValueOfLine(info.IndexColumns[at]));
  const int kind = IndexOfLineName(info.IndexKinds, index);
  if (kind >= 0) info.IndexKinds[kind] = NameValueLine(name, ValueOfLine(info.IndexKinds[kind]));
}

rtl::StringList TSqliteDBDictionary::GetUniqueIndexFields(const std::string& schema, const std::string& table) {
  LogOperation("TSqliteDBDictionary.GetUniqueIndexFields", schema, table);
  rtl::StringList fields;
  for (auto query = OpenTableColumns(table); !query->Eof(); query->Next())
    if (query->AsString("pk") != "0") fields.Add(query->AsString("name"));
  return fields;
}
