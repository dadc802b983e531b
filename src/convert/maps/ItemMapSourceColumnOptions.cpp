/*
 * Stores and compares the source side's one setting, whether every source item belongs in the map,
 * in a section of the session file, and fills the shared pair list from a list of names.
 */
#include "convert/maps/ItemMapSourceColumnOptions.h"

#include "convert/options/SessionValues.h"

void TItemMapSourceColumnOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  rtl::IniFile ini = OpenSessionFile(fileName);
  ini.WriteBool(section, "IncludeAllSourceItems", IncludeAllSourceItems);
}

void TItemMapSourceColumnOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  IncludeAllSourceItems = TSessionValues(OpenSessionFile(fileName), section).ReadBool("IncludeAllSourceItems", true);
}

bool TItemMapSourceColumnOptions::IsSame(const TDataConvertModel& other) const {
  return IncludeAllSourceItems == ModelAs<TItemMapSourceColumnOptions>(other).IncludeAllSourceItems;
}

std::string TItemMapSourceColumnOptions::GetItemBaseName(const std::string& sourceName) const { return sourceName; }

void TItemMapSourceColumnOptions::SetItemsFromNames(const rtl::StringList& names) {
  // Old pairs go first; the list belongs to the item map, so Items must be set before this call.
  Items->clear();
  for (const std::string& name : names)
    Items->push_back(std::make_unique<TItemMapItem>(TItemMapItem{true, name, std::string()}));
}
