/*
 * Picks tables of one source schema for a table set. The schema options hold the schema and the
 * view setting, and the items options hold the chosen table names. ConfigSourceOptions copies one
 * chosen table into the table source options before that table is read.
 */
#include "convert/source/SchemaChoiceOptions.h"

#include "convert/source/TableSourceOptions.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"

TSchemaChoiceOptions::TSchemaChoiceOptions(TDBObjectFactory& source) : SchemaOptions(source), FSource(source) {}

// Returns the first chosen table, or an empty name when no table is chosen.
std::string TSchemaChoiceOptions::GetFirstItemName() const {
  // An empty choice has no first table; the set then works on no item at all.
  return ItemsOptions.SelectedItems.Empty() ? std::string() : ItemsOptions.SelectedItems[0];
}

void TSchemaChoiceOptions::ConfigSourceOptions(TSourceOptions& sourceOptions, int index) const {
  // The reference cast raises std::bad_cast when it is given source options of another kind. The
  // index must lie between 0 and GetItemCount() - 1.
  auto& tableOptions = dynamic_cast<TTableSourceOptions&>(sourceOptions);
  tableOptions.SetSchema(GetSchema());
  tableOptions.SetTableName(ItemsOptions.SelectedItems[index]);
}

std::string TSchemaChoiceOptions::GetCaption() const {
  if (!GetSchema().empty()) return GetSchema();
  // When the schema is empty, the caption falls back to the name of the source database.
  return FSource.GetDictionary().GetDatabaseName();
}

void TSchemaChoiceOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  SchemaOptions.SaveToFile(fileName, section);
  ItemsOptions.SaveToFile(fileName, section);
}

void TSchemaChoiceOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  SchemaOptions.LoadFromFile(fileName, section);
  ItemsOptions.LoadFromFile(fileName, section);
}

bool TSchemaChoiceOptions::IsSame(const TDataConvertModel& other) const {
  const auto& choice = ModelAs<TSchemaChoiceOptions>(other);
  return SchemaOptions.IsSame(choice.SchemaOptions) && ItemsOptions.IsSame(choice.ItemsOptions);
}
