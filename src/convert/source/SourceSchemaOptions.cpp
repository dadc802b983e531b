/*
 * Keeps the source schema and views switch of a table source together with the table list they
 * select. The constructor and LoadFromFile both end by rebuilding TableList from the source
 * dictionary, so the list always matches the schema set last. Only the two settings are saved; the
 * list is never stored.
 */
#include "convert/source/SourceSchemaOptions.h"

#include "convert/options/SessionValues.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"

TSourceSchemaOptions::TSourceSchemaOptions(TDBObjectFactory& factory) : FDBObjectFactory(&factory) {
  const TDBDictionary& dictionary = factory.GetDictionary();
  SourceSchema = dictionary.CurrentSchema.empty() ? dictionary.GetDefaultSchema() : dictionary.CurrentSchema;
  RefreshTableList();
}

void TSourceSchemaOptions::RefreshTableList() {
  TDBDictionary& dictionary = FDBObjectFactory->GetDictionary();
  TableList = dictionary.GetTables(SourceSchema);
  // Views are appended after all tables, so TableList holds the tables first.
  if (!ShowViews) return;
  for (const std::string& view : dictionary.GetViews(SourceSchema)) TableList.Add(view);
}

void TSourceSchemaOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  rtl::IniFile ini = OpenSessionFile(fileName);
  ini.WriteString(section, "SourceSchema", SourceSchema);
  ini.WriteBool(section, "ShowViews", ShowViews);
}

void TSourceSchemaOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  const rtl::IniFile ini = OpenSessionFile(fileName);
  SourceSchema = ini.ReadString(section, "SourceSchema", "");
  if (SourceSchema.empty()) SourceSchema = ini.ReadString(section, "Schema", "");
  ShowViews = TSessionValues(ini, section).ReadBool("ShowViews", false);
  // Without this rebuild, the list would still be that of the schema held before loading.
  RefreshTableList();
}

bool TSourceSchemaOptions::IsSame(const TDataConvertModel& other) const {
  const auto& options = ModelAs<TSourceSchemaOptions>(other);
  return SourceSchema == options.SourceSchema && ShowViews == options.ShowViews;
}
