/*
 * Saves, loads, compares and copies the two LOB export flags of a task, each in its own key of the
 * session section.
 */
#include "convert/dest/LobConvertOptions.h"

#include "convert/options/SessionValues.h"

void TLobConvertOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  rtl::IniFile ini = OpenSessionFile(fileName);
  ini.WriteBool(section, "ExportBlob", ExportBlob);
  ini.WriteBool(section, "ExportClob", ExportClob);
}

void TLobConvertOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  const rtl::IniFile ini = OpenSessionFile(fileName);
  const TSessionValues values(ini, section);
  ExportBlob = values.ReadBool("ExportBlob", false);
  // Each flag is read on its own, so a missing key resets only that flag to false.
  ExportClob = values.ReadBool("ExportClob", false);
}

bool TLobConvertOptions::IsSame(const TDataConvertModel& other) const {
  const auto& options = ModelAs<TLobConvertOptions>(other);
  return ExportBlob == options.ExportBlob && ExportClob == options.ExportClob;
}

void TLobConvertOptions::Assign(const TLobConvertOptions& other) {
  ExportClob = other.ExportClob;
  ExportBlob = other.ExportBlob;
}
