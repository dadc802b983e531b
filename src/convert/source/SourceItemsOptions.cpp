/*
 * Keeps the names of the chosen source items of a set. Loading accepts several key names and, as a
 * last resort, the selected source names of a table-map list.
 */
#include "convert/source/SourceItemsOptions.h"

#include "convert/options/TableMapsText.h"

rtl::StringList FirstCommaTextList(const rtl::IniFile& ini, const std::string& section,
                                   std::initializer_list<const char*> keys) {
  rtl::StringList list;
  for (const char* key : keys) {
    list.SetCommaText(ini.ReadRawString(section, key, ""));
    // Stops at the first key whose value yields any name; a missing or empty value moves on to the
    // next key.
    if (!list.Empty()) break;
  }
  return list;
}

void TSourceItemsOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  rtl::IniFile ini = OpenSessionFile(fileName);
  ini.WriteRawString(section, "SelectedItems", SelectedItems.CommaText());
}

void TSourceItemsOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  const rtl::IniFile ini = OpenSessionFile(fileName);
  SelectedItems = FirstCommaTextList(ini, section, {"SelectedItems", "Tables", "Collections"});
  if (!SelectedItems.Empty()) return;
  const std::string tableMaps = ini.ReadString(section, "TableMaps", "");
  if (tableMaps.empty()) return;
  // Only pairs marked as selected add their source name, in map order.
  for (const TItemMapItem& pair : ParseTableMaps(tableMaps, ini.FileName()))
    if (pair.Selected) SelectedItems.Add(pair.SourceName);
}

bool TSourceItemsOptions::IsSame(const TDataConvertModel& other) const {
  return SelectedItems == ModelAs<TSourceItemsOptions>(other).SelectedItems;
}
