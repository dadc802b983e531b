/*
 * Loads the optional config.ini from the application data folder into three settings groups. Each
 * group's Load opens the file itself, and a missing file leaves that group's defaults in place.
 * TDBSettings::Load calls the three in order and prefixes any failure with the file's path.
 */
#include "base/DBSettings.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/IniFile.h"

#include <optional>

namespace {

constexpr std::string_view kConfigFileName = "config.ini";

std::string ConfigFilePath() { return rtl::AppDataFolder() + std::string(kConfigFileName); }

/// The settings file when it exists.
std::optional<rtl::IniFile> OpenConfigFile() {
  std::string path = ConfigFilePath();
  if (!rtl::FileExists(path)) return std::nullopt;
  return rtl::IniFile(std::move(path));
}

} // namespace

TDBImportSettings TDBImportSettings::Load() {
  TDBImportSettings settings;
  // Set before the file is checked, so the run time's separator holds even without config.ini.
  settings.DecimalSeparator = rtl::DefaultFormatSettings().DecimalSeparator;
  const auto ini = OpenConfigFile();
  if (!ini) return settings;
  settings.DefaultFieldType = ini->ReadString("DBImport", "DefaultFieldType", "");
  const std::string separator = ini->ReadString("DBImport", "DecimalSeparator", "");
  // Only the first character counts: ",." gives ','.
  if (!separator.empty()) settings.DecimalSeparator = separator.front();
  return settings;
}

TDBReadSettings TDBReadSettings::Load() {
  TDBReadSettings settings;
  const auto ini = OpenConfigFile();
  if (!ini) return settings;
  int& rows = settings.ReadBuffer;
  rows = ini->ReadInteger("DBRead", "ReadBuffer", kDefaultReadBuffer);
  // [Unload] is read only when [DBRead] yields exactly the default, so a [DBRead] value of 50
  // written out still lets [Unload] decide.
  if (rows == kDefaultReadBuffer) rows = ini->ReadInteger("Unload", "ReadBuffer", kDefaultReadBuffer);
  return settings;
}

TDBExportSettings TDBExportSettings::Load() {
  TDBExportSettings settings;
  const auto ini = OpenConfigFile();
  if (!ini) return settings;
  // "config.ini" holds the platform's Boolean texts ("-1", "True"), not the option models' "1"/"0".
  settings.NotCreateEmptyExportFile =
      rtl::StrToBoolDef(ini->ReadString("DBExport", "NotCreateEmptyExportFile", ""), false);
  return settings;
}

TDBSettings TDBSettings::Load() {
  TDBSettings settings;
  try {
    settings.Import = TDBImportSettings::Load();
    settings.Read = TDBReadSettings::Load();
    settings.Export = TDBExportSettings::Load();
  } catch (const std::exception&) {
    rtl::RethrowWithContext("Can not read " + ConfigFilePath() + ": ");
  }
  return settings;
}
