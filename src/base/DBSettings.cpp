#include "base/DBSettings.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/IniFile.h"

#include <optional>

std::string TDBImportSettings::DefaultFieldType;
char TDBImportSettings::DecimalSeparator = '.';
int TDBReadSettings::ReadBuffer = TDBReadSettings::kDefaultReadBuffer;
bool TDBExportSettings::NotCreateEmptyExportFile = false;

namespace {

constexpr std::string_view kConfigFileName = "config.ini";

/// The settings file when it exists.
std::optional<rtl::IniFile> OpenConfigFile() {
  std::string path = rtl::AppDataFolder() + std::string(kConfigFileName);
  if (!rtl::FileExists(path)) return std::nullopt;
  return rtl::IniFile(std::move(path));
}

} // namespace

void TDBImportSettings::Load() {
  DefaultFieldType.clear();
  DecimalSeparator = rtl::DefaultFormatSettings().DecimalSeparator;
  const auto ini = OpenConfigFile();
  if (!ini) return;
  DefaultFieldType = ini->ReadString("DBImport", "DefaultFieldType", "");
  const std::string separator = ini->ReadString("DBImport", "DecimalSeparator", "");
  if (!separator.empty()) DecimalSeparator = separator.front();
}

void TDBReadSettings::Load() {
  ReadBuffer = kDefaultReadBuffer;
  const auto ini = OpenConfigFile();
  if (!ini) return;
  ReadBuffer = ini->ReadInteger("DBRead", "ReadBuffer", kDefaultReadBuffer);
  if (ReadBuffer == kDefaultReadBuffer) ReadBuffer = ini->ReadInteger("Unload", "ReadBuffer", kDefaultReadBuffer);
}

void TDBExportSettings::Load() {
  NotCreateEmptyExportFile = false;
  const auto ini = OpenConfigFile();
  if (!ini) return;
  // "config.ini" holds the platform's Boolean texts ("-1", "True"), not the option models' "1"/"0".
  NotCreateEmptyExportFile = rtl::StrToBoolDef(ini->ReadString("DBExport", "NotCreateEmptyExportFile", ""), false);
}
