#include "db/schema/SqliteDBDictionary.h"

#include "base/Log.h"
#include "db/schema/TableInfo.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

namespace {

constexpr const char* kTableColumnsSql = "select name, pk from pragma_table_info(:table) order by cid";
constexpr const char* kSequenceSql = "select count(1) c from sqlite_sequence where name = :table";
/// SQLite reserves every name with this prefix, in any letter case, for its own tables.
constexpr std::string_view kInternalPrefix = "sqlite_";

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
  auto query = CreateQuery();
  query->SetSQL(kSequenceSql);
  query->ParamByName("table").SetString(NormalizeName(table));
  query->Open();
  return !query->Eof() && rtl::StrToInt64Def(query->AsString("c"), 0) > 0;
}

void TSqliteDBDictionary::GetConstraints(const std::string& schema, const std::string& table, TTableInfo& info) {
  LogOperation("TSqliteDBDictionary.GetConstraints", schema, table);
  std::string lastKeyColumn;
  for (auto query = OpenTableColumns(table); !query->Eof(); query->Next()) {
    const std::string position = query->AsString("pk");
    if (position == "0") continue;
    lastKeyColumn = query->AsString("name");
    info.PrimaryKeys.SetValues(lastKeyColumn, position);
  }
  if (lastKeyColumn.empty()) return;
  try {
    if (HasSequenceRow(table)) info.AutoIncrements.SetValues(lastKeyColumn, "-1");
  } catch (const rtl::Exception& e) {
    // A database that never used AUTOINCREMENT has no sqlite_sequence table.
    TLog::GetDefaultLogger().Info("TSqliteDBDictionary.GetConstraints: " + e.Message());
  }
}

rtl::StringList TSqliteDBDictionary::GetUniqueIndexFields(const std::string& schema, const std::string& table) {
  LogOperation("TSqliteDBDictionary.GetUniqueIndexFields", schema, table);
  rtl::StringList fields;
  for (auto query = OpenTableColumns(table); !query->Eof(); query->Next())
    if (query->AsString("pk") != "0") fields.Add(query->AsString("name"));
  return fields;
}
