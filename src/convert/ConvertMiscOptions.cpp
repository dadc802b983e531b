/*
 * Stores the error allowance and the log file of a convert task in a section of the session ini
 * file, and compares two such models field by field.
 */
#include "convert/ConvertMiscOptions.h"

namespace {

// This is used when the section has no ErrorsToAllow key, so a fresh session allows 50 errors.
constexpr int kDefaultErrorsToAllow = 50;

} // namespace

void TConvertMiscOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  rtl::IniFile ini = OpenSessionFile(fileName);
  ini.WriteInteger(section, "ErrorsToAllow", ErrorsToAllow);
  ini.WriteString(section, "LogFile", LogFile);
}

void TConvertMiscOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  const rtl::IniFile ini = OpenSessionFile(fileName);
  ErrorsToAllow = ini.ReadInteger(section, "ErrorsToAllow", kDefaultErrorsToAllow);
  LogFile = ini.ReadString(section, "LogFile", "");
}

bool TConvertMiscOptions::IsSame(const TDataConvertModel& other) const {
  const auto& options = ModelAs<TConvertMiscOptions>(other);
  return ErrorsToAllow == options.ErrorsToAllow && LogFile == options.LogFile;
}
