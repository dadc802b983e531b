/*
 * Persists a file destination's path and encoding name, and reads the older keys "DataFile" and
 * "UseUnicode" when the newer keys are empty.
 */
#include "convert/dest/DestFileOptions.h"

#include "platform/rtl/Convert.h"

void TDestFileOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  rtl::IniFile ini = OpenSessionFile(fileName);
  ini.WriteString(section, "DestFile", DestFile);
  ini.WriteString(section, "Encoding", Encoding);
}

void TDestFileOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  const rtl::IniFile ini = OpenSessionFile(fileName);
  DestFile = ini.ReadString(section, "DestFile", "");
  // A "DestFile" that is missing or blank falls back to the older key.
  if (DestFile.empty()) DestFile = ini.ReadString(section, "DataFile", "");
  Encoding = ini.ReadString(section, "Encoding", "");
  // A missing "UseUnicode" defaults to "0", which gives "ANSI".
  if (Encoding.empty()) Encoding = rtl::StrToBool(ini.ReadString(section, "UseUnicode", "0")) ? "Unicode" : "ANSI";
}

bool TDestFileOptions::IsSame(const TDataConvertModel& other) const {
  const auto& options = ModelAs<TDestFileOptions>(other);
  return DestFile == options.DestFile && Encoding == options.Encoding;
}
