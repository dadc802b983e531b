/*
 * Stores whether BLOB and CLOB columns are exported in a section of the session ini file, compares
 * two models, and copies the flags between them.
 */
#include "convert/LobConvertOptions.h"

void TLobConvertOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  rtl::IniFile ini = OpenSessionFile(fileName);
  ini.WriteBool(section, "ExportBlob", ExportBlob);
  ini.WriteBool(section, "ExportClob", ExportClob);
}

void TLobConvertOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  const rtl::IniFile ini = OpenSessionFile(fileName);
  // Both flags default to false when their keys are missing.
  ExportBlob = ini.ReadBool(section, "ExportBlob", false);
  ExportClob = ini.ReadBool(section, "ExportClob", false);
}

bool TLobConvertOptions::IsSame(const TDataConvertModel& other) const {
  const auto& options = ModelAs<TLobConvertOptions>(other);
  return ExportBlob == options.ExportBlob && ExportClob == options.ExportClob;
}

void TLobConvertOptions::Assign(const TLobConvertOptions& other) {
  ExportClob = other.ExportClob;
  ExportBlob = other.ExportBlob;
}
