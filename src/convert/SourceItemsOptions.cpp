/*
 * Stores the selected source items as one comma-text key. Reading takes the first non-empty of
 * three keys and, failing those, the selected source tables of a "TableMaps" value.
 */
#include "convert/SourceItemsOptions.h"

#include "convert/TableMapsText.h"

namespace {

/// Comma-text keys are stored with their own quoting: they are read untouched but trimmed.
rtl::StringList ReadCommaTextKey(const rtl::IniFile& ini, const std::string& section, const char* key) {
  rtl::StringList list;
  list.SetCommaText(ini.ReadRawString(section, key, ""));
  return list;
}

} // namespace

void TSourceItemsOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  rtl::IniFile ini = OpenSessionFile(fileName);
  ini.WriteRawString(section, "SelectedItems", SelectedItems.CommaText());
}

void TSourceItemsOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  const rtl::IniFile ini = OpenSessionFile(fileName);
  // The keys are tried in this order and the first that yields any item wins, so "Tables" is read
  // only when "SelectedItems" is empty or missing.
  for (const char* key : {"SelectedItems", "Tables", "Collections"}) {
    SelectedItems = ReadCommaTextKey(ini, section, key);
    if (!SelectedItems.Empty()) return;
  }
  SelectedItems.Clear();
  const std::string tableMaps = ini.ReadString(section, "TableMaps", "");
  // With no "TableMaps" the selection stays empty; ParseTableMaps would raise on an empty text.
  if (tableMaps.empty()) return;
  // Only pairs flagged as selected add their source name; for example, "True;A;B|False;C;D" yields
  // just A.
  for (const TTableMapEntry& pair : ParseTableMaps(tableMaps, ini.FileName()))
    if (pair.Selected) SelectedItems.Add(pair.SourceName);
}

bool TSourceItemsOptions::IsSame(const TDataConvertModel& other) const {
  return SelectedItems == ModelAs<TSourceItemsOptions>(other).SelectedItems;
}
