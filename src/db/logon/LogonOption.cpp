/*
 * Reads and writes the password part of a logon section, encrypting the password for the file, and
 * builds the quoted text of command-line parameters.
 */
#include "db/logon/LogonOption.h"

#include "db/logon/LogonSection.h"
#include "db/logon/PasswordCrypt.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/IniFile.h"

void TLogonOption::LoadFromIni(const std::string& fileName, const std::string& section) {
  const rtl::IniFile ini(fileName);
  SavePassword = ReadLogonBool(ini, section, "SavePassword", false);
  // The encrypted flag and the password are read only when the password is saved; otherwise they
  // stay false and empty. A saved password not marked encrypted is used as read.
  PasswordEncrypted = SavePassword && ReadLogonBool(ini, section, "PasswordEncrypted", false);
  Password = SavePassword ? ini.ReadString(section, "Password", "") : "";
  if (PasswordEncrypted && !Password.empty()) Password = DecryptPassword(Password);
}

void TLogonOption::SaveToIni(const std::string& fileName, const std::string& section) const {
  rtl::IniFile ini(fileName, rtl::IniFile::Access::Private);
  ini.WriteBool(section, "SavePassword", SavePassword);
  // Because a saved password is always written encrypted, the flag is written equal to
  // SavePassword.
  ini.WriteBool(section, "PasswordEncrypted", SavePassword);
  ini.WriteString(section, "Password", SavePassword && !Password.empty() ? EncryptPassword(Password) : "");
}

std::string ParamValue(const rtl::StringList& params, const char* name, const char* fallbackName) {
  const std::string value = rtl::Trim(params.Values(name));
  return value.empty() ? rtl::Trim(params.Values(fallbackName)) : value;
}

std::string CmdLineParam(const std::string& name, const std::string& value) {
  std::string quoted = " " + name + "=\"";
  for (const char c : value) {
    // For example, name "db" with value a"b gives ` db="a\"b"`.
    if (c == '$' || c == '`' || c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}
