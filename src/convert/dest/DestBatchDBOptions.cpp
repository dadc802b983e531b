#include "convert/dest/DestBatchDBOptions.h"

#include "convert/options/SessionValues.h"

void TDestBatchDBOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  OpenSessionFile(fileName).WriteString(section, "LoadType", LoadType);
}

void TDestBatchDBOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  LoadType = TSessionValues(OpenSessionFile(fileName), section)
                 .ReadChoice("LoadType", "", {"0", "1", "Replace", "Append", "Struct Only"});
  // Set-to-set sections count the other way round from the table options' codes.
  if (LoadType == "0")
    LoadType = "Replace";
  else if (LoadType == "1")
    LoadType = "Append";
}

bool TDestBatchDBOptions::IsSame(const TDataConvertModel& other) const {
  return LoadType == ModelAs<TDestBatchDBOptions>(other).LoadType;
}
