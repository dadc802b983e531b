#include "convert/source/SchemaContainOptions.h"

#include "convert/dest/TableDestOptions.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"
#include "platform/rtl/Convert.h"

TSchemaContainOptions::TSchemaContainOptions(TDBObjectFactory& target)
    : SchemaOptions(target), FDBObjectFactory(&target) {
  RefreshTableList();
}

void TSchemaContainOptions::ConfigDestOptions(TDestOptions& destOptions, const TReferableItems& items) {
  // An existing table is written under its own name; only a table still to be created is named validly.
  const std::string& name = items.DestName;
  ConfigTableDestOptions(dynamic_cast<TTableDestOptions&>(destOptions), IsNewItem(name) ? ToValidItemName(name) : name);
}

bool TSchemaContainOptions::IsNewItem(const std::string& name) const {
  return !FTables.contains(rtl::LowerCase(name));
}

std::string TSchemaContainOptions::GetCaption() const {
  if (!GetSchema().empty()) return GetSchema();
  return FDBObjectFactory->GetDictionary().GetDatabaseName();
}

void TSchemaContainOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  SchemaOptions.SaveToFile(fileName, section);
  BatchOptions.SaveToFile(fileName, section);
}

void TSchemaContainOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  SchemaOptions.LoadFromFile(fileName, section);
  BatchOptions.LoadFromFile(fileName, section);
}

bool TSchemaContainOptions::IsSame(const TDataConvertModel& other) const {
  const auto& contain = ModelAs<TSchemaContainOptions>(other);
  return SchemaOptions.IsSame(contain.SchemaOptions) && BatchOptions.IsSame(contain.BatchOptions);
}

void TSchemaContainOptions::RefreshTableList() {
  FTables.clear();
  for (const std::string& table : FDBObjectFactory->GetDictionary().GetTables(GetSchema())) AddTable(table);
}

void TSchemaContainOptions::AddTable(const std::string& name) { FTables.insert(rtl::LowerCase(name)); }

void TSchemaContainOptions::ConfigTableDestOptions(TTableDestOptions& destOptions, const std::string& name) const {
  destOptions.SetSchema(GetSchema());
  destOptions.SetTableName(name);
  destOptions.SetLoadType(GetLoadType().value_or(TLoadType::Append));
  destOptions.ClearDestItems();
}
