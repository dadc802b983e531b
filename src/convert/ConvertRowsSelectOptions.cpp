/*
 * Keeps which rows a convert reads (the load type, the row count and the rows to skip) in a
 * section of the session ini file, and compares two models field by field.
 */
#include "convert/ConvertRowsSelectOptions.h"

void TConvertRowsSelectOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  rtl::IniFile ini = OpenSessionFile(fileName);
  ini.WriteString(section, "LoadRowsType", LoadRowsType);
  ini.WriteInteger(section, "LoadRows", LoadRows);
  ini.WriteInteger(section, "SkipRows", SkipRows);
}

void TConvertRowsSelectOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  const rtl::IniFile ini = OpenSessionFile(fileName);
  // Missing keys give an empty type and zero counts.
  LoadRowsType = ini.ReadString(section, "LoadRowsType", "");
  LoadRows = ini.ReadInteger(section, "LoadRows", 0);
  SkipRows = ini.ReadInteger(section, "SkipRows", 0);
}

bool TConvertRowsSelectOptions::IsSame(const TDataConvertModel& other) const {
  const auto& options = ModelAs<TConvertRowsSelectOptions>(other);
  return LoadRowsType == options.LoadRowsType && LoadRows == options.LoadRows && SkipRows == options.SkipRows;
}
