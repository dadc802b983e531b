/*
 * Saves, loads and compares a run's error limit and log file name in one section of the session
 * file, reading the limit over the whole int range.
 */
#include "convert/options/ConvertMiscOptions.h"

#include "convert/options/SessionValues.h"

#include <limits>

namespace {

// Used when the key is absent or unreadable; a model built in memory starts at 0.
constexpr int kDefaultErrorsToAllow = 50;

} // namespace

void TConvertMiscOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  rtl::IniFile ini = OpenSessionFile(fileName);
  ini.WriteInteger(section, "ErrorsToAllow", ErrorsToAllow);
  ini.WriteString(section, "LogFile", LogFile);
}

void TConvertMiscOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  const rtl::IniFile ini = OpenSessionFile(fileName);
  // 0 or less means no limit.
  ErrorsToAllow = TSessionValues(ini, section)
                      .ReadInteger("ErrorsToAllow", kDefaultErrorsToAllow, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max());
  // A missing key gives an empty log file name.
  LogFile = ini.ReadString(section, "LogFile", "");
}

bool TConvertMiscOptions::IsSame(const TDataConvertModel& other) const {
  const auto& options = ModelAs<TConvertMiscOptions>(other);
  return ErrorsToAllow == options.ErrorsToAllow && LogFile == options.LogFile;
}
