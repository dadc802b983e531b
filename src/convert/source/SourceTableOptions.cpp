/*
 * Stores only the table name. Schema and ShowViews are filled by the owning table source and are
 * never saved, loaded or compared here.
 */
#include "convert/source/SourceTableOptions.h"

void TSourceTableOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  OpenSessionFile(fileName).WriteString(section, "SourceTable", SourceTable);
}

void TSourceTableOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  const rtl::IniFile ini = OpenSessionFile(fileName);
  SourceTable = ini.ReadString(section, "SourceTable", "");
  // An empty stored value counts as missing, just like an absent key.
  if (SourceTable.empty()) SourceTable = ini.ReadString(section, "Table", "");
}

bool TSourceTableOptions::IsSame(const TDataConvertModel& other) const {
  return SourceTable == ModelAs<TSourceTableOptions>(other).SourceTable;
}
