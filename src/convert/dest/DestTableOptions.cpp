/*
 * Saves, loads and compares a table destination's settings in a session file section. A load type
 * is stored as its index in a fixed code table. The older "Table" and "SaveToSql" keys are read
 * only as fallbacks.
 */
#include "convert/dest/DestTableOptions.h"

#include "convert/options/SessionValues.h"

#include <array>

namespace {

// The load types in the order of their stored codes.
constexpr std::array<TLoadType, 4> kLoadTypeCodes = {TLoadType::Append, TLoadType::Replace, TLoadType::Update,
                                                     TLoadType::Upsert};

// Linear search of the code table. Struct Only is not in it, so this returns -1 and SaveToFile
// writes no LoadType key.
int CodeOfLoadType(TLoadType loadType) {
  for (std::size_t code = 0; code < kLoadTypeCodes.size(); ++code)
    if (kLoadTypeCodes[code] == loadType) return static_cast<int>(code);
  return -1;
}

} // namespace

void TDestTableOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  rtl::IniFile ini = OpenSessionFile(fileName);
  ini.WriteString(section, "DestTable", DestTable);
  const int code = CodeOfLoadType(LoadType);
  if (code >= 0) ini.WriteInteger(section, "LoadType", code);
  if (IsKeyedLoadType(LoadType)) ini.WriteString(section, "UpdateKey", UpdateKey);
  // SaveTo holding nothing writes an empty value. On load, SaveToOfText rejects empty text, so it
  // comes back as nothing.
  ini.WriteString(section, "SaveTo", SaveTo ? std::string(SaveToText(*SaveTo)) : "");
  ini.WriteString(section, "SaveToSqlFile", SaveToSqlFile);
  ini.WriteString(section, "SqlToSqlEncoding", SqlToSqlEncoding);
}

void TDestTableOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  const rtl::IniFile ini = OpenSessionFile(fileName);
  DestTable = ini.ReadString(section, "DestTable", "");
  // Falls back to the older "Table" key only when "DestTable" is missing or empty.
  if (DestTable.empty()) DestTable = ini.ReadString(section, "Table", "");
  const TSessionValues values(ini, section);
  // The bounds 0 and 3 match the table's indexes, so the code can index kLoadTypeCodes directly;
  // code 2, for example, picks Update.
  LoadType = kLoadTypeCodes[values.ReadInteger("LoadType", 0, 0, static_cast<int>(kLoadTypeCodes.size()) - 1)];
  UpdateKey = ini.ReadString(section, "UpdateKey", "");
  SaveTo = SaveToOfText(values.ReadChoice("SaveTo", SaveToText(TSaveTo::DatabaseTable),
                                          {SaveToText(TSaveTo::DatabaseTable), SaveToText(TSaveTo::SqlFile)}));
  // The older flag, when set, overrides whatever "SaveTo" gave.
  if (values.ReadBool("SaveToSql", false)) SaveTo = TSaveTo::SqlFile;
  SaveToSqlFile = ini.ReadString(section, "SaveToSqlFile", "");
  // Empty is the script's own encoding (UTF-16 little-endian without a byte-order mark).
  SqlToSqlEncoding =
      values.ReadChoice("SqlToSqlEncoding", "", {"ANSI", "UTF-8", "UTF-8 + BOM", "Unicode", "Unicode Big Endian"}, true);
}

bool TDestTableOptions::IsSame(const TDataConvertModel& other) const {
  const auto& options = ModelAs<TDestTableOptions>(other);
  return DestTable == options.DestTable && LoadType == options.LoadType && UpdateKey == options.UpdateKey &&
         SaveTo == options.SaveTo && SaveToSqlFile == options.SaveToSqlFile &&
         SqlToSqlEncoding == options.SqlToSqlEncoding;
}
