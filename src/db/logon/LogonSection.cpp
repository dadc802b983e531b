/*
 * Reads a logon section's Boolean key, with a default for a missing or empty value.
 */
#include "db/logon/LogonSection.h"

#include "platform/rtl/IniFile.h"

bool ReadLogonBool(const rtl::IniFile& ini, std::string_view section, std::string_view key, bool defaultValue) {
  const std::string value = ini.ReadString(section, key, "");
  // Only the first character counts, so "no" or "false" reads as true.
  return value.empty() ? defaultValue : value.front() != '0';
}
