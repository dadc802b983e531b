#include "db/schema/DBDictionary.h"

#include "base/log/Log.h"
#include "base/text/ListText.h"
#include "db/dialects/DBHelper.h"
#include "db/dialects/DBHelperFactory.h"
#include "db/schema/TableInfo.h"
#include "platform/dac/Connection.h"
#include "platform/dac/MetaData.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

/// Has a dictionary work over another connection of its side until it goes.
class TConnectionSwap {
public:
  TConnectionSwap(dac::Connection*& slot, dac::Connection& other) : FSlot(slot), FOwn(std::exchange(slot, &other)) {}
  ~TConnectionSwap() { FSlot = FOwn; }
  TConnectionSwap(const TConnectionSwap&) = delete;
  TConnectionSwap& operator=(const TConnectionSwap&) = delete;

private:
  dac::Connection*& FSlot;
  dac::Connection* FOwn;
};

/// Describes the result only: no row is wanted, so none is counted or fetched ahead.
constexpr int kDescribeFetchRows = 1;

bool IsOneOf(const std::string& text, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* name) { return text == name; });
}

// Sizes are written only where the metadata holds them: a type declared without a size (which
// SQLite allows for every type) stays unsized, so it is not read as a size of 0 and the type
// map's rules for unsized types apply to it.

/// type(length), or type alone when the row holds no length.
std::string Sized(const std::string& type, const dac::MetaData& row) {
  if (row.IsNull("DATA_LENGTH")) return type;
  return type + "(" + row.AsString("DATA_LENGTH") + ")";
}

/// type(precision,scale), type(precision) without a scale, type alone without a precision.
std::string PrecisionAndScale(const std::string& type, const dac::MetaData& row) {
  if (row.IsNull("DATA_PRECISION")) return type;
  const std::string precision = row.AsString("DATA_PRECISION");
  if (row.IsNull("DATA_SCALE")) return type + "(" + precision + ")";
  return type + "(" + precision + "," + row.AsString("DATA_SCALE") + ")";
}

/// The type text of a "Columns" row as the column-type list gives it.
std::string FieldTypeText(const dac::MetaData& row) {
  const std::string type = rtl::LowerCase(row.AsString("DATA_TYPE"));
  if (IsOneOf(type, {"decimal", "numeric"})) return PrecisionAndScale(type, row);
  if (IsOneOf(type, {"varchar", "nvarchar", "char", "nchar", "vargraphic", "varbinary"})) return Sized(type, row);
  return type;
}

/// The type text of a "Columns" row as a table description gives it: a length of -1 is "MAX".
std::string ColumnTypeText(const dac::MetaData& row) {
  const std::string type = rtl::LowerCase(row.AsString("DATA_TYPE"));
  if (IsOneOf(type, {"decimal", "numeric"})) return PrecisionAndScale(type, row);
  const bool variable = IsOneOf(type, {"varchar", "nvarchar", "varchar2", "nvarchar2", "vargraphic", "varbinary"});
  if (variable && row.AsString("DATA_LENGTH") == "-1") return type + "(MAX)";
  if (variable || IsOneOf(type, {"char", "nchar"})) return Sized(type, row);
  return type;
}

/// Sets the line of name to name=type. A column declared without a type keeps its line with an
/// empty type (where setting an empty value would drop the line), so the column still reaches
/// the type map, whose rule for an untyped column then applies.
void SetColumnType(rtl::StringList& types, const std::string& name, const std::string& type) {
  SetValueOfName(types, name, type);
}

} // namespace

TDBDictionary::TDBDictionary() = default;

TDBDictionary::~TDBDictionary() = default;

void TDBDictionary::SetConnection(dac::Connection& connection) {
  FConnection = &connection;
  FDBHelper = CreateDBHelper(connection.ProviderName());
}

dac::Connection& TDBDictionary::Connection() const {
  if (!FConnection) throw rtl::EUsageError("TDBDictionary", "no connection");
  return *FConnection;
}

const TDBHelper& TDBDictionary::DBHelper() const {
  if (!FDBHelper) throw rtl::EInternalError("TDBDictionary: no SQL dialect for \"" + GetDBType() + "\"");
  return *FDBHelper;
}

std::string TDBDictionary::GetDBType() const { return Connection().ProviderName(); }

bool TDBDictionary::HasSchemas() const {
  const std::string kind = rtl::LowerCase(GetDBType());
  return !IsOneOf(kind, {"access", "sqlite", "dbf"});
}

std::string TDBDictionary::GetDatabaseName() const { return Connection().Database(); }

std::string TDBDictionary::GetQualifiedTableName(const std::string& schema, const std::string& table) const {
  return DBHelper().GetQualifiedTableName(schema, table);
}

std::string TDBDictionary::GetSelectAllSql(const std::string& schema, const std::string& table) const {
  return "select * from " + DBHelper().GetListedTableName(schema, table);
}

std::string TDBDictionary::GetCountUpToSql(const std::string& schema, const std::string& table, int limit) const {
  // Selecting no column spares the engine building each row it counts.
  const std::string rows = "select 1 from " + DBHelper().GetListedTableName(schema, table);
  return "select count(*) from (" + DBHelper().GetLimitRowsSql(rows, limit) + ") as counted";
}

std::string TDBDictionary::GetDropTableSql(const std::string& schema, const std::string& table) const {
  return "drop table " + DBHelper().GetListedTableName(schema, table);
}

bool TDBDictionary::CanQueryRecordCount(const std::string& sql) const {
  return DBHelper().CanQueryRecordCount(Connection(), sql);
}

std::string TDBDictionary::DescribeSql(const std::string& schema, const std::string& table) const {
  return GetSelectAllSql(schema, table) + " where 1=0";
}

TTableStructureReading TDBDictionary::ReadTableStructure(const std::string& schema, const std::string& table) {
  // A reading over another connection serves the reading that follows it, of its table only.
  std::optional<TTableStructureReading> kept = FKeptStructures.Take(schema, table);
  if (std::optional<TReadOver> over = std::exchange(FReadOver, std::nullopt);
      over && over->schema == schema && over->table == table) {
    TLogHold::Write(TLog::GetDefaultLogger(), over->lines);
    return std::move(over->reading);
  }
  if (kept) return std::move(*kept);
  TTableStructureReading reading = ReadStructureNow(schema, table);
  FKeptStructures.Keep(schema, table, reading);
  return reading;
}

TTableStructureReading TDBDictionary::ReadStructureNow(const std::string& schema, const std::string& table) {
  TTableStructureReading reading;
  const std::string describe = DescribeSql(schema, table);
  // The column types are read by a query of their own: the description travels right behind it.
  Connection().SendWithNext(describe);
  reading.FieldDBTypes = GetDBFieldTypes(schema, table);
  reading.Fields = DescribeResult(describe);
  return reading;
}

void TDBDictionary::KeepStructureReadOver(dac::Connection& connection, const std::string& schema,
                                          const std::string& table) {
  FReadOver.reset();
  const TConnectionSwap over(FConnection, connection);
  TLogHold hold(TLog::GetDefaultLogger());
  TTableStructureReading reading = ReadStructureNow(schema, table);
  FReadOver = TReadOver{schema, table, std::move(reading), hold.Take()};
}

void TDBDictionary::SendStructureReadingOver(dac::Connection& connection, const std::string& schema,
                                             const std::string& table) {
  // Spelled on that connection, as KeepStructureReadOver spells the queries that take the replies.
  const TConnectionSwap over(FConnection, connection);
  SendStructureReadingWithNext(schema, table);
}

void TDBDictionary::SendStructureReadingWithNext(const std::string& schema, const std::string& table) {
  const std::string types = ColumnTypesSql(schema, table);
  if (types.empty()) return;
  Connection().SendWithNext(types);
  Connection().SendWithNext(DescribeSql(schema, table));
}

std::vector<dac::FieldDef> TDBDictionary::DescribeResult(const std::string& sql) {
  dac::Query query(Connection());
  query.SetQueryRecCount(false);
  query.SetFetchRows(kDescribeFetchRows);
  query.SetSQL(sql);
  query.Open();
  return query.Fields();
}

std::string TDBDictionary::NormalizeName(const std::string& name) const { return name; }

void TDBDictionary::LogOperation(const std::string& operation, const std::string& schema,
                                 const std::string& table) const {
  TLog::GetDefaultLogger().Info(operation + ": " + NormalizeName(schema) + "." + NormalizeName(table));
}

std::unique_ptr<dac::MetaData> TDBDictionary::OpenTableMetaData(const std::string& kind, const std::string& schema,
                                                                const std::string& table) const {
  TMetaDataKey key{kind, NormalizeName(schema), NormalizeName(table)};
  if (FKeptMetaData) {
    if (const auto kept = FKeptMetaData->find(key); kept != FKeptMetaData->end())
      return std::make_unique<dac::MetaData>(*kept->second);
  }
  auto meta = std::make_unique<dac::MetaData>(Connection());
  meta->SetMetaDataKind(kind);
  meta->SetRestriction("TABLE_SCHEMA", std::get<1>(key));
  meta->SetRestriction("TABLE_NAME", std::get<2>(key));
  meta->Open();
  // Kept before it is read, so that a copy starts at its first row.
  if (FKeptMetaData) FKeptMetaData->emplace(std::move(key), std::make_unique<dac::MetaData>(*meta));
  return meta;
}

void TDBDictionary::KeepMetaData(bool keep) {
  if (keep)
    FKeptMetaData.emplace();
  else
    FKeptMetaData.reset();
}

TKeptMetaDataScope::TKeptMetaDataScope(TDBDictionary* dictionary) : FDictionary(dictionary) {
  if (FDictionary) FDictionary->KeepMetaData(true);
}

TKeptMetaDataScope::~TKeptMetaDataScope() {
  if (FDictionary) FDictionary->KeepMetaData(false);
}

rtl::StringList TDBDictionary::GetDBFieldTypes(const std::string& schema, const std::string& table) {
  LogOperation("TDBDictionary.GetDBFieldTypes", schema, table);
  rtl::StringList types;
  for (auto meta = OpenTableMetaData("Columns", schema, table); !meta->Eof(); meta->Next())
    SetValueOfName(types, meta->AsString("COLUMN_NAME"), FieldTypeText(*meta));
  return types;
}

std::unique_ptr<TTableInfo> TDBDictionary::GetTableInfo(const std::string& schema, const std::string& table) {
  LogOperation("TDBDictionary.GetTableInfo", schema, table);
  auto info = NewTableInfo(schema, table);
  LoadColumns(schema, table, *info);
  LoadIndexes(schema, table, *info);
  GetConstraints(schema, table, *info);
  return info;
}

void TDBDictionary::LoadColumns(const std::string& schema, const std::string& table, TTableInfo& info) {
  for (auto meta = OpenTableMetaData("Columns", schema, table); !meta->Eof(); meta->Next()) {
    const std::string name = meta->AsString("COLUMN_NAME");
    info.ColumnNames.Add(name);
    SetColumnType(info.ColumnTypes, name, ColumnTypeText(*meta));
    SetValueOfName(info.NotNulls, name, meta->AsString("NULLABLE") == "0" ? "-1" : "0");
    // A column without a default has no line; a default as the database spells it has one.
    if (!meta->IsNull("DEFAULT_VALUE")) SetValueOfName(info.Defaults, name, meta->AsString("DEFAULT_VALUE"));
  }
}

void TDBDictionary::LoadIndexes(const std::string& schema, const std::string& table, TTableInfo& info) {
  for (auto meta = OpenTableMetaData("Indexes", schema, table); !meta->Eof(); meta->Next()) {
    const bool unique = rtl::StrToBoolDef(meta->AsString("UNIQUE"), false);
    SetValueOfName(info.IndexKinds, meta->AsString("INDEX_NAME"), unique ? "UNIQUE" : "NON_UNIQUE");
  }
  for (auto meta = OpenTableMetaData("IndexColumns", schema, table); !meta->Eof(); meta->Next())
    AppendIndexColumn(info, meta->AsString("INDEX_NAME"), meta->AsString("COLUMN_NAME"));
}

void TDBDictionary::GetConstraints(const std::string&, const std::string&, TTableInfo&) {}

rtl::StringList TDBDictionary::GetUniqueIndexFields(const std::string& schema, const std::string& table) {
  TTableInfo indexes;
  LoadIndexes(schema, table, indexes);
  rtl::StringList fields;
  for (int i = 0; i < indexes.IndexColumns.Count(); ++i) {
    const rtl::StringList columns = IndexColumnList(indexes, i);
    const bool unique = ValueOfName(indexes.IndexKinds, NameOfLine(indexes.IndexColumns[i])) == "UNIQUE";
    if (unique && columns.Count() == 1) fields.Add(columns[0]);
  }
  return fields;
}

std::vector<rtl::StringList> TDBDictionary::GetUniqueKeys(const std::string&, const std::string&) { return {}; }

std::unique_ptr<TTableInfo> TDBDictionary::NewTableInfo(const std::string& schema, const std::string& table) {
  auto info = std::make_unique<TTableInfo>();
  info->Schema = schema;
  info->TableName = table;
  info->RawNames = true;
  return info;
}

void TDBDictionary::AppendIndexColumn(TTableInfo& info, const std::string& index, const std::string& column) {
  const int at = IndexOfLineName(info.IndexColumns, index);
  rtl::StringList columns;
  if (at >= 0) columns = IndexColumnList(info, at);
  columns.Add(column);
  SetValueOfName(info.IndexColumns, index, JoinListText(columns, ','));
}
