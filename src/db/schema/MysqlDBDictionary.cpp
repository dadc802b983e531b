/*
 * Reads MySQL's catalogue through INFORMATION_SCHEMA: schemas, base tables and column types, and
 * for one table its columns, defaults, primary key, indexes and unique keys. Table queries go
 * through OpenTableQuery, which binds the schema and table parameters and opens the query.
 * GetTableInfo fills a new TTableInfo with the columns first and then the indexes. An empty schema
 * stands for the logon database wherever a schema is taken.
 */
#include "db/schema/MysqlDBDictionary.h"

#include "base/text/ListText.h"
#include "db/schema/TableInfo.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Convert.h"

#include <initializer_list>

namespace {

constexpr const char* kColumnsSql =
    "SELECT COLUMN_NAME, DATA_TYPE, COLUMN_DEFAULT, IS_NULLABLE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, "
    "NUMERIC_SCALE, EXTRA FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = :schema and TABLE_NAME = :table "
    "ORDER BY ORDINAL_POSITION";
constexpr const char* kIndexesSql =
    "SELECT INDEX_NAME, COLUMN_NAME, NON_UNIQUE FROM INFORMATION_SCHEMA.STATISTICS WHERE TABLE_SCHEMA = :schema "
    "and TABLE_NAME = :table";
constexpr const char* kUniqueKeysSql =
    "SELECT INDEX_NAME, COLUMN_NAME FROM INFORMATION_SCHEMA.STATISTICS WHERE TABLE_SCHEMA = :schema "
    "and TABLE_NAME = :table and NON_UNIQUE = 0 ORDER BY INDEX_NAME, SEQ_IN_INDEX";
constexpr const char* kPrimaryIndex = "PRIMARY";

bool IsOneOf(const std::string& text, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (text == name) return true;
  return false;
}

/// The type text of an INFORMATION_SCHEMA.COLUMNS row: sizes where the type takes them,
/// without the attributes (unsigned, zerofill) that COLUMN_TYPE carries.
std::string TypeText(const dac::Query& row) {
  const std::string type = rtl::LowerCase(row.AsString("DATA_TYPE"));
  if (type.find("decimal") != std::string::npos || type.find("numeric") != std::string::npos)
    return type + "(" + row.AsString("NUMERIC_PRECISION") + "," + row.AsString("NUMERIC_SCALE") + ")";
  if (IsOneOf(type, {"char", "varchar", "enum", "varbinary"}))
    return type + "(" + row.AsString("CHARACTER_MAXIMUM_LENGTH") + ")";
  return type;
}

} // namespace

rtl::StringList TMysqlDBDictionary::GetSchemas() {
  auto query = CreateQuery();
  query->SetSQL("select SCHEMA_NAME from INFORMATION_SCHEMA.SCHEMATA");
  query->Open();
  rtl::StringList schemas;
  // Adds one entry per SCHEMATA row, in the order the server returns them.
  for (; !query->Eof(); query->Next()) schemas.Add(query->AsString("SCHEMA_NAME"));
  return schemas;
}

std::string TMysqlDBDictionary::GetDefaultSchema() const { return GetDatabaseName(); }

rtl::StringList TMysqlDBDictionary::GetTables(const std::string& schema) {
  return GetTablesOfType(schema, "BASE TABLE");
}

// Returns the query already open on its first row, for the caller to walk with Eof and Next.
std::unique_ptr<dac::Query> TMysqlDBDictionary::OpenTableQuery(const std::string& sql, const std::string& schema,
                                                               const std::string& table) const {
  auto query = CreateQuery();
  query->SetSQL(sql);
  // A table named without its schema is the logon database's, as statements resolve it.
  query->ParamByName("schema").SetString(NormalizeName(schema.empty() ? GetDefaultSchema() : schema));
  query->ParamByName("table").SetString(NormalizeName(table));
  query->Open();
  return query;
}

std::string TMysqlDBDictionary::ColumnTypesSql(const std::string& schema, const std::string& table) const {
  // Spelt out whole, so that the query asked to travel behind a statement has the very text run here.
  const auto literal = [this](const std::string& name) {
    dac::Value value;
    value.SetText(NormalizeName(name));
    // The connection renders the name as an SQL literal, so that it can be spliced into the
    // statement text.
    return Connection().Literal(value);
  };
  return "SELECT COLUMN_NAME, COLUMN_TYPE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = " +
         literal(schema.empty() ? GetDefaultSchema() : schema) + " and TABLE_NAME = " + literal(table) +
         " ORDER BY ORDINAL_POSITION";
}

rtl::StringList TMysqlDBDictionary::GetDBFieldTypes(const std::string& schema, const std::string& table) {
  LogOperation("TMysqlDBDictionary.GetDBFieldTypes", schema, table);
  rtl::StringList types;
  auto query = CreateQuery();
  query->SetSQL(ColumnTypesSql(schema, table));
  for (query->Open(); !query->Eof(); query->Next())
    SetValueOfName(types, query->AsString("COLUMN_NAME"), rtl::LowerCase(query->AsString("COLUMN_TYPE")));
  return types;
}

std::unique_ptr<TTableInfo> TMysqlDBDictionary::GetTableInfo(const std::string& schema, const std::string& table) {
  LogOperation("TMysqlDBDictionary.GetTableInfo", schema, table);
  auto info = NewTableInfo(schema, table);
  LoadMysqlColumns(schema, table, *info);
  LoadMysqlIndexes(schema, table, *info);
  return info;
}

void TMysqlDBDictionary::LoadMysqlColumns(const std::string& schema, const std::string& table, TTableInfo& info) const {
  for (auto query = OpenTableQuery(kColumnsSql, schema, table); !query->Eof(); query->Next()) {
    const std::string name = query->AsString("COLUMN_NAME");
    info.ColumnNames.Add(name);
    SetValueOfName(info.ColumnTypes, name, TypeText(*query));
    // "-1" marks a NOT NULL column and "0" a nullable one; AutoIncrements below uses the same two
    // texts.
    SetValueOfName(info.NotNulls, name, query->AsString("IS_NULLABLE") == "NO" ? "-1" : "0");
    SetValueOfName(info.AutoIncrements, name, query->AsString("EXTRA") == "auto_increment" ? "-1" : "0");
    // A NULL COLUMN_DEFAULT leaves the column out of Defaults. A missing entry therefore means no
    // default, while an empty text means an empty default.
    if (!query->IsNull(static_cast<std::size_t>(query->FieldIndex("COLUMN_DEFAULT"))))
      SetValueOfName(info.Defaults, name, query->AsString("COLUMN_DEFAULT"));
  }
}

void TMysqlDBDictionary::LoadMysqlIndexes(const std::string& schema, const std::string& table, TTableInfo& info) const {
  for (auto query = OpenTableQuery(kIndexesSql, schema, table); !query->Eof(); query->Next()) {
    const std::string index = query->AsString("INDEX_NAME");
    const std::string column = query->AsString("COLUMN_NAME");
    // Primary key columns are only marked in PrimaryKeys and are never listed as an index.
    if (index == kPrimaryIndex) {
      SetValueOfName(info.PrimaryKeys, column, "-1");
      continue;
    }
    AppendIndexColumn(info, index, column);
    // Each row of an index writes the kind again, so the value from its last row stands.
    SetValueOfName(info.IndexKinds, index, query->AsString("NON_UNIQUE") == "0" ? "UNIQUE" : "NON_UNIQUE");
  }
}

std::vector<rtl::StringList> TMysqlDBDictionary::GetUniqueKeys(const std::string& schema, const std::string& table) {
  std::vector<rtl::StringList> keys;
  std::string lastIndex;
  for (auto query = OpenTableQuery(kUniqueKeysSql, schema, table); !query->Eof(); query->Next()) {
    const std::string index = query->AsString("INDEX_NAME");
    // Rows arrive sorted by index name and then position, so a new list starts whenever the name
    // changes; the empty check opens the first list. Because NON_UNIQUE is 0 for it, PRIMARY is
    // included as one of the keys.
    if (keys.empty() || index != lastIndex) keys.emplace_back();
    lastIndex = index;
    keys.back().Add(query->AsString("COLUMN_NAME"));
  }
  return keys;
}
