/*
 * Describes where a table set writes: the destination schema, the load type and the tables the
 * schema already holds. The table list is read lazily. RefreshTableList only records which schema
 * to read, and the first look through Tables() fetches that schema from the target dictionary,
 * folds letter case and clears the mark, so several refreshes in a row cost a single read.
 */
#include "convert/source/SchemaContainOptions.h"

#include "convert/dest/TableDestOptions.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"
#include "platform/rtl/Convert.h"

TSchemaContainOptions::TSchemaContainOptions(TDBObjectFactory& target)
    : SchemaOptions(target), FDBObjectFactory(&target) {
  // This only marks the list to be read; nothing is fetched from the target here.
  RefreshTableList();
}

void TSchemaContainOptions::ConfigDestOptions(TDestOptions& destOptions, const TReferableItems& items) {
  // An existing table is written under its own name; only a table still to be created is named validly.
  const std::string& name = items.DestName;
  ConfigTableDestOptions(dynamic_cast<TTableDestOptions&>(destOptions), IsNewItem(name) ? ToValidItemName(name) : name);
}

bool TSchemaContainOptions::IsNewItem(const std::string& name) const {
  // For example, when the schema holds "Orders", the name "ORDERS" is not new.
  return !Tables().contains(rtl::LowerCase(name));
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

void TSchemaContainOptions::RefreshTableList() { FSchemaToRead = GetSchema(); }

std::unordered_set<std::string>& TSchemaContainOptions::Tables() const {
  // A const method can fill the cache because both cache fields are mutable.
  if (!FSchemaToRead) return FTables;
  const rtl::StringList tables = FDBObjectFactory->GetDictionary().GetTables(*FSchemaToRead);
  // The mark is cleared only after GetTables returns, so a read that fails leaves it set and the
  // next look tries again.
  FSchemaToRead.reset();
  FTables.clear();
  for (const std::string& table : tables) FTables.insert(rtl::LowerCase(table));
  return FTables;
}

// Goes through Tables() so that any pending read happens first; a name put straight into FTables
// would be lost when that read replaces the set.
void TSchemaContainOptions::AddTable(const std::string& name) { Tables().insert(rtl::LowerCase(name)); }

void TSchemaContainOptions::ConfigTableDestOptions(TTableDestOptions& destOptions, const std::string& name) const {
  destOptions.SetSchema(GetSchema());
  destOptions.SetTableName(name);
  destOptions.SetLoadType(GetLoadType().value_or(TLoadType::Append));
  destOptions.ClearDestItems();
}
