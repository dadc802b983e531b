/*
 * Drives a database-table destination. Settings persist through the schema options, the table
 * options and a "DestFields" key. Refresh reads the target table into the owned structure and lays
 * the destination fields over it. PrepareDataWriter sets the structure's update flags and picks
 * the script writer or the database writer. The schema lives in SchemaOptions and is copied into
 * TableOptions.Schema wherever it changes.
 */
#include "convert/dest/TableDestOptions.h"

#include "base/DBKind.h"
#include "base/text/StringUtils.h"
#include "convert/dest/DestFieldsText.h"
#include "convert/files/SqlWriter.h"
#include "db/DBConvertObjectFactory.h"
#include "db/DBObjectFactory.h"
#include "db/DBSides.h"
#include "db/DBTableStruct.h"
#include "db/logon/DBLogon.h"
#include "db/schema/DBDictionary.h"
#include "db/transfer/UniDBWriter.h"
#include "formats/DateFormatDetector.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

TTableDestOptions::TTableDestOptions(const TDBSides& sides)
    : SchemaOptions(sides.TargetObjects()), FDBObjectFactory(&sides.TargetObjects()),
      FSourceDBObjectFactory(sides.Source), FDBTableStruct(std::make_unique<TDBTableStruct>()),
      FDBWriter(sides.TargetConversion().CreateDataWriter()),
      FSqlWriter(std::make_unique<TSqlWriter>(sides.TargetConversion().GetImportSettings())) {
  // TableOptions stores no schema, so it starts from the target's default schema held by
  // SchemaOptions.
  TableOptions.Schema = SchemaOptions.DestSchema;
  FDBTableStruct->SetDBObjectFactory(*FDBObjectFactory);
  DateFormatMatcher = std::make_unique<TTableDateFormatMatcher>(*FDBTableStruct);
}

TTableDestOptions::~TTableDestOptions() = default;

void TTableDestOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  // Recorded even in this const method (the member is mutable), so ProtectedFiles can name the
  // file.
  FSessionFileName = fileName;
  SchemaOptions.SaveToFile(fileName, section);
  TableOptions.SaveToFile(fileName, section);
  OpenSessionFile(fileName).WriteString(section, "DestFields", DestFieldsText(*this, GetDestFieldDBTypes()));
}

void TTableDestOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  FSessionFileName = fileName;
  SchemaOptions.LoadFromFile(fileName, section);
  TableOptions.LoadFromFile(fileName, section);
  // Copied again after both loads, since the table options' LoadFromFile reads no schema.
  TableOptions.Schema = SchemaOptions.DestSchema;
  const rtl::IniFile ini = OpenSessionFile(fileName);
  std::string fields = ini.ReadString(section, "DestFields", "");
  // The older "Fields" key is used only when "DestFields" is missing or empty.
  if (fields.empty()) fields = ini.ReadString(section, "Fields", "");
  AddDestFieldsFromText(*this, fields);
}

bool TTableDestOptions::IsSame(const TDataConvertModel& other) const {
  const auto& options = ModelAs<TTableDestOptions>(other);
  return SchemaOptions.IsSame(options.SchemaOptions) && TableOptions.IsSame(options.TableOptions) &&
         TDestOptions::IsSame(other);
}

void TTableDestOptions::Refresh() {
  TDBTableStruct& tableStruct = *FDBTableStruct;
  // Cleared first, so a blank table name leaves an empty structure rather than the previous
  // table's.
  tableStruct.Clear();
  if (rtl::Trim(GetTableName()).empty()) return;
  tableStruct.Schema = GetSchema();
  tableStruct.TableName = GetTableName();
  tableStruct.LoadType = GetLoadType();
  tableStruct.UpdateKey = GetUpdateKey();
  tableStruct.FillStruct();
  ApplyFieldsToStruct();
}

void TTableDestOptions::ApplyDestFields() {
  // Only a structure read for this very table is kept; any other is read again.
  const TDBTableStruct& tableStruct = *FDBTableStruct;
  // A structure whose field names no longer equal the table's columns fails this test and is read
  // again. That happens, for example, after an earlier ApplyFieldsToStruct set a subset of them.
  const bool sameTable = !rtl::Trim(GetTableName()).empty() && tableStruct.TableName == GetTableName() &&
                         tableStruct.Schema == GetSchema() && tableStruct.LoadType == GetLoadType() &&
                         tableStruct.UpdateKey == GetUpdateKey() && tableStruct.FieldNames == tableStruct.TableFieldNames;
  if (!sameTable) return Refresh();
  ApplyFieldsToStruct();
}

void TTableDestOptions::ApplyFieldsToStruct() {
  TDBTableStruct& tableStruct = *FDBTableStruct;
  // A set-to-set item's table and fields are the destination database's own names.
  tableStruct.RawNames = IsNToNItem;
  // With no destination fields, the structure keeps every column read from the table.
  if (DestFieldNames.Empty()) return;
  tableStruct.SetFieldNames(DestFieldNames);
  tableStruct.DateFormats = DateFormats;
  tableStruct.NullIfs = NullIfs;
}

std::string TTableDestOptions::GetDescription() const {
  const std::string lineBreak(rtl::CRLF);
  return TDestOptions::GetDescription() + lineBreak + "Dest Field Types:" + lineBreak +
         FDBTableStruct->GetFieldTypes().Text(true) + lineBreak + "Dest All Field DB Type:" + lineBreak +
         GetDestFieldDBTypes().Text(true);
}

rtl::StringList TTableDestOptions::GetDestFieldNames() const { return FDBTableStruct->TableFieldNames; }

const rtl::StringList& TTableDestOptions::GetDestFieldDBTypes() const { return FDBTableStruct->FieldDBTypes; }

void TTableDestOptions::PrepareDataWriter(TClock& clock) {
  const std::vector<rtl::StringList> uniqueKeys = UniqueKeysOfUpdates();
  CheckUpsertKey(uniqueKeys);
  // Only Update can mark the key unique. For a MySQL Update keyed on id, with unique keys {id} and
  // {email}, this is true. UpdatesCommute is then false when email is among the written fields.
  FDBTableStruct->UpdateKeyUnique = GetLoadType() == TLoadType::Update && IsUpdateKeyUnique(uniqueKeys);
  // An upsert may insert a row, which any other unique key of the table can clash with.
  FDBTableStruct->UpdatesCommute = GetLoadType() == TLoadType::Upsert
                                       ? IsUpdateKeyUnique(uniqueKeys) && uniqueKeys.size() == 1
                                       : FDBTableStruct->UpdateKeyUnique && !OtherUniqueKeyHoldsAField(uniqueKeys);
  // SQL File with an empty file name falls through to the database writer.
  if (WritesSqlFile()) {
    FSqlWriter->SetFileName(GetSaveToSqlFile(), clock);
    FSqlWriter->SetEncoding(GetSqlToSqlEncoding());
    FSqlWriter->SetTableStruct(*FDBTableStruct);
    FSqlWriter->SetProtectedFiles(ProtectedFiles());
    DataWriter = FSqlWriter.get();
    return;
  }
  FDBWriter->SetTableStruct(*FDBTableStruct);
  DataWriter = FDBWriter.get();
}

std::vector<rtl::StringList> TTableDestOptions::UniqueKeysOfUpdates() const {
  const TLoadType loadType = GetLoadType();
  if (loadType != TLoadType::Update && loadType != TLoadType::Upsert) return {};
  // Keys are looked up only for a MySQL target with a named table. Otherwise the empty list makes
  // both key tests below false.
  if (FDBObjectFactory->GetDBType() != DBTypeMysql || rtl::Trim(GetTableName()).empty()) return {};
  return FDBObjectFactory->GetDictionary().GetUniqueKeys(GetSchema(), GetTableName());
}

void TTableDestOptions::CheckUpsertKey(const std::vector<rtl::StringList>& uniqueKeys) const {
  // Only a MySQL Upsert into a named table is checked.
  if (GetLoadType() != TLoadType::Upsert || FDBObjectFactory->GetDBType() != DBTypeMysql) return;
  if (rtl::Trim(GetTableName()).empty() || IsUpdateKeyUnique(uniqueKeys)) return;
  const std::string& key = GetUpdateKey();
  throw rtl::EUserError("Upsert into table " + GetSchema() + "." + GetTableName() + " needs its update key \"" + key +
                        "\" to be the table's primary key or a unique index of exactly that column.");
}

bool TTableDestOptions::IsUpdateKeyUnique(const std::vector<rtl::StringList>& uniqueKeys) const {
  const std::string& key = GetUpdateKey();
  for (const rtl::StringList& columns : uniqueKeys)
    if (columns.Count() == 1 && rtl::SameText(columns[0], key)) return true;
  return false;
}

bool TTableDestOptions::OtherUniqueKeyHoldsAField(const std::vector<rtl::StringList>& uniqueKeys) const {
  const std::string& key = GetUpdateKey();
  for (const rtl::StringList& columns : uniqueKeys) {
    // Skips the unique key that is the update key itself.
    if (columns.Count() == 1 && rtl::SameText(columns[0], key)) continue;
    for (const std::string& column : columns)
      if (FDBTableStruct->FieldNames.IndexOf(column) >= 0) return true;
  }
  return false;
}

rtl::StringList TTableDestOptions::ProtectedFiles() const {
  rtl::StringList files = TaskFiles;
  if (!FSessionFileName.empty()) files.Add(FSessionFileName);
  // The source factory may be null; only SQLite sides add their database file.
  for (const TDBObjectFactory* side : {FSourceDBObjectFactory, FDBObjectFactory})
    if (side && side->GetDBType() == DBTypeSqlite) files.Add(side->GetConnection().Database());
  return files;
}

bool TTableDestOptions::NeedConvertData() const { return GetLoadType() != TLoadType::StructOnly; }

std::string TTableDestOptions::GetCaption() const {
  // Tests IsSaveToSqlFile, not WritesSqlFile, so SQL File with no file name gives an empty
  // caption.
  if (IsSaveToSqlFile()) return GetSaveToSqlFile();
  std::string table = rtl::Trim(GetTableName());
  // For schema "sales" and table "orders" the caption ends in "Table: sales.orders". A blank
  // schema leaves just "orders".
  if (const std::string schema = rtl::Trim(GetSchema()); !schema.empty()) table = schema + "." + table;
  return "DB: " + FDBObjectFactory->GetDBLogon().GetDescription() + ", Table: " + table;
}

std::string TTableDestOptions::GetItemName() const { return rtl::Trim(GetTableName()); }

void TTableDestOptions::AddAllFieldsAutoDetect() {
  for (const std::string& name : GetDestFieldNames()) {
    TDestItemInfo item;
    item.Name = name;
    item.DateFormat = std::string(DateFormatText::AutoDetect);
    AddDestItem(item);
  }
}

void TTableDestOptions::SetSchema(const std::string& schema) {
  // Both copies change together, keeping TableOptions.Schema equal to SchemaOptions.DestSchema.
  SchemaOptions.DestSchema = schema;
  TableOptions.Schema = schema;
}
