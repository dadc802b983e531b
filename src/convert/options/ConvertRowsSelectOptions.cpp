/*
 * Saves, loads and compares the row window: a choice of all or part, plus counts of rows to load
 * and to skip.
 */
#include "convert/options/ConvertRowsSelectOptions.h"

#include "convert/options/SessionValues.h"

#include <limits>

void TConvertRowsSelectOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  rtl::IniFile ini = OpenSessionFile(fileName);
  ini.WriteString(section, "LoadRowsType", LoadRowsType.Text());
  ini.WriteInteger(section, "LoadRows", LoadRows);
  ini.WriteInteger(section, "SkipRows", SkipRows);
}

void TConvertRowsSelectOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  const rtl::IniFile ini = OpenSessionFile(fileName);
  const TSessionValues values(ini, section);
  // Any letter case selects the window; the spelling is kept for writing back.
  LoadRowsType = values.ReadChoice("LoadRowsType", "", {"All", "Part"}, true);
  // Both counts are bounded to the range from 0 to the int maximum, unlike ErrorsToAllow, which
  // accepts negative values.
  LoadRows = values.ReadInteger("LoadRows", 0, 0, std::numeric_limits<int>::max());
  SkipRows = values.ReadInteger("SkipRows", 0, 0, std::numeric_limits<int>::max());
}

bool TConvertRowsSelectOptions::IsSame(const TDataConvertModel& other) const {
  const auto& options = ModelAs<TConvertRowsSelectOptions>(other);
  return LoadRowsType == options.LoadRowsType && LoadRows == options.LoadRows && SkipRows == options.SkipRows;
}
