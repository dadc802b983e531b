/*
 * Configures a database table or view of the source side as the source item. Schema and table live
 * in two sub-option objects, which are saved and compared beside the base selection.
 * ConfigRefreshReader points the reader at a select-all statement, so Refresh sees every column.
 * ConfigDataReader points it at a statement listing only the selected columns, so the reader
 * already delivers them in order and GetDataReader hands it out unwrapped. FillTableStruct reads
 * the table's column types and then narrows them to the selection.
 */
#include "convert/source/TableSourceOptions.h"

#include "base/DataStructUtil.h"
#include "base/text/StringUtils.h"
#include "convert/source/SourceDBObjects.h"
#include "db/DBObjectFactory.h"
#include "db/DBSides.h"
#include "db/DBTableStruct.h"
#include "db/dialects/DBHelper.h"
#include "db/logon/DBLogon.h"
#include "db/schema/DBDictionary.h"
#include "db/transfer/DBReader.h"
#include "platform/rtl/Convert.h"

namespace {

constexpr std::string_view kSourceKind = "Table";
/// The section of older files whose selected columns lie in their own keys.
constexpr std::string_view kLegacySection = "unload";

} // namespace

TTableSourceOptions::TTableSourceOptions(const TDBSides& sides)
    : TSourceOptions(NewSourceDBTableStruct(sides), NewSourceDBReader(sides)), SchemaOptions(sides.SourceObjects()),
      FDBObjectFactory(&sides.SourceObjects()),
      FDBHelper(TDBObjectFactory::CreateDBHelper(FDBObjectFactory->GetDBType())) {}

TTableSourceOptions::~TTableSourceOptions() = default;

TDBReader& TTableSourceOptions::DBReader() const { return static_cast<TDBReader&>(DataReader()); }

TDBTableStruct& TTableSourceOptions::DBTableStruct() const { return static_cast<TDBTableStruct&>(TableStruct()); }

void TTableSourceOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  TSourceOptions::SaveToFile(fileName, section);
  SchemaOptions.SaveToFile(fileName, section);
  TableOptions.SaveToFile(fileName, section);
}

void TTableSourceOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  TSourceOptions::LoadFromFile(fileName, section);
  SchemaOptions.LoadFromFile(fileName, section);
  TableOptions.LoadFromFile(fileName, section);
  // The copies are taken only after both loads, so TableOptions matches the loaded schema options.
  TableOptions.Schema = SchemaOptions.SourceSchema;
  TableOptions.ShowViews = SchemaOptions.ShowViews;
  // Only a section named "unload", in any letter case, falls back to the older comma-separated
  // keys, and only when no selected names were loaded. The names found there are then stripped of
  // their double quotes.
  if (rtl::LowerCase(section) != kLegacySection || !SelectedColumnNames.Empty()) return;
  const rtl::IniFile ini = OpenSessionFile(fileName);
  std::string fields = ini.ReadString(section, "SelectedFields", "");
  if (fields.empty()) fields = ini.ReadString(section, "UnloadFields", "");
  SplitString(fields, ',', SelectedColumnNames);
  DequoteStrings(SelectedColumnNames, '"');
}

bool TTableSourceOptions::IsSame(const TDataConvertModel& other) const {
  const auto& options = ModelAs<TTableSourceOptions>(other);
  return SchemaOptions.IsSame(options.SchemaOptions) && TableOptions.IsSame(options.TableOptions) &&
         TSourceOptions::IsSame(other);
}

std::string TTableSourceOptions::GetDescription() const {
  const std::string lineBreak(rtl::CRLF);
  return TSourceOptions::GetDescription() + lineBreak + "Source Field Types:" + lineBreak + GetFieldTypes().Text(true) +
         lineBreak + "Source Field DB Type:" + lineBreak + DBTableStruct().FieldDBTypes.Text(true);
}

TDataReader& TTableSourceOptions::GetDataReader() { return DataReader(); }

void TTableSourceOptions::ConfigReader(std::string sql) {
  TDBReader& reader = DBReader();
  reader.SetSourceKind(std::string(kSourceKind));
  reader.SetSchemaName(GetSchema());
  reader.SetTableName(GetTableName());
  reader.SetSql(std::move(sql));
  // Every configuration resets ItemName and ReferenceName to the table name, the same as
  // SetTableName does.
  ItemName = GetTableName();
  ReferenceName = GetTableName();
}

void TTableSourceOptions::ConfigRefreshReader() {
  // The dictionary's select-all statement ignores the current selection, so the refresh reads
  // every column of the table.
  ConfigReader(FDBObjectFactory->GetDictionary().GetSelectAllSql(GetSchema(), GetTableName()));
}

void TTableSourceOptions::ConfigDataReader() { ConfigReader(GetSelectSql()); }

std::string TTableSourceOptions::GetSelectSql() const {
  // With no stored names, the column list comes from the base list derived from Columns, where an
  // index of -1 yields an empty name.
  return "select " + FDBHelper->QuoteRawNames(GetSelectedColumnNames()) + " from " +
         FDBHelper->GetListedTableName(GetSchema(), GetTableName());
}

rtl::StringList TTableSourceOptions::GetSelectedColumnNames() const {
  // Stored names win over Columns, so a selection loaded from a file holds even before Refresh has
  // filled ColumnNames.
  if (!SelectedColumnNames.Empty()) return SelectedColumnNames;
  return TSourceOptions::GetSelectedColumnNames();
}

void TTableSourceOptions::FillTableStruct() {
  TDBTableStruct& tableStruct = DBTableStruct();
  tableStruct.Clear();
  tableStruct.Schema = GetSchema();
  tableStruct.TableName = GetTableName();
  tableStruct.FillStruct();
  // Before any refresh, ColumnNames is empty and the structure keeps every field FillStruct read;
  // once it is filled, the structure is narrowed to the selected names.
  if (!ColumnNames.Empty()) tableStruct.SetFieldNames(GetSelectedColumnNames());
}

std::string TTableSourceOptions::GetCaption() const {
  std::string table = rtl::Trim(GetTableName());
  // The schema prefix is left off when the trimmed schema is empty; for example, schema " S" and
  // table "T " give "S.T".
  if (const std::string schema = rtl::Trim(GetSchema()); !schema.empty()) table = schema + "." + table;
  return "DB: " + FDBObjectFactory->GetDBLogon().GetDescription() + ", Table: " + table;
}

std::string TTableSourceOptions::GetItemName() const { return rtl::Trim(GetTableName()); }

void TTableSourceOptions::SetItemName(const std::string& name) { SetTableName(name); }

void TTableSourceOptions::SetSchema(const std::string& schema) {
  SchemaOptions.SourceSchema = schema;
  TableOptions.Schema = schema;
}

void TTableSourceOptions::SetTableName(const std::string& name) {
  // ItemName and ReferenceName take the name untrimmed, while GetItemName trims it.
  TableOptions.SourceTable = name;
  ItemName = name;
  ReferenceName = name;
}

std::string TTableSourceOptions::GetSourceDBType() const { return FDBObjectFactory->GetDBType(); }
