/*
 * Saves and loads a set-to-set destination's optional load type as text, and maps the stored codes
 * "0" and "1" on load.
 */
#include "convert/dest/DestBatchDBOptions.h"

#include "convert/options/SessionValues.h"

void TDestBatchDBOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  // An unset load type is stored as an empty string, which reads back as none.
  OpenSessionFile(fileName).WriteString(section, "LoadType", LoadType ? std::string(LoadTypeText(*LoadType)) : "");
}

void TDestBatchDBOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  const std::string stored = TSessionValues(OpenSessionFile(fileName), section)
                                 .ReadChoice("LoadType", "", {"0", "1", "Replace", "Append", "Struct Only"});
  // Set-to-set sections count the other way round from the table options' codes.
  if (stored == "0")
    LoadType = TLoadType::Replace;
  else if (stored == "1")
    LoadType = TLoadType::Append;
  else
    LoadType = LoadTypeOfText(stored);
}

bool TDestBatchDBOptions::IsSame(const TDataConvertModel& other) const {
  // Compared as optionals: two unset load types are equal, and an unset one never equals a set
  // one.
  return LoadType == ModelAs<TDestBatchDBOptions>(other).LoadType;
}
