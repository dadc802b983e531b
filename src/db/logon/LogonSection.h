#pragma once

#include <string_view>

namespace rtl {
class IniFile;
} // namespace rtl

/// A Boolean of a logon section: false only when the value starts with "0"; a missing or empty
/// value gives the default. (Option models read these more strictly: true only for "1...".)
bool ReadLogonBool(const rtl::IniFile& ini, std::string_view section, std::string_view key, bool defaultValue);
