/*
 * Copies SSH tunnel settings between an INI section and a TSSHConnection, keeping the password
 * plain in memory and DES-encrypted in the file. LoadFromIni decrypts only values the section
 * marks as encrypted, and SaveToIni always sets that mark.
 */
#include "db/logon/SSHConnectionOption.h"

#include "db/logon/LogonSection.h"
#include "db/logon/PasswordCrypt.h"
#include "db/logon/SSHConnection.h"
#include "platform/rtl/IniFile.h"

namespace {

constexpr int kDefaultSSHPort = 22;

} // namespace

void TSSHConnectionOption::LoadFromIni(const std::string& fileName, const std::string& section) {
  const rtl::IniFile ini(fileName);
  SSHHost = ini.ReadString(section, "SSHHost", "");
  // A missing SSHPort key gives port 22.
  SSHPort = ini.ReadInteger(section, "SSHPort", kDefaultSSHPort);
  SSHUserName = ini.ReadString(section, "SSHUserName", "");
  SSHSavePassword = ReadLogonBool(ini, section, "SSHSavePassword", false);
  SSHPasswordEncrypted = ReadLogonBool(ini, section, "SSHPasswordEncrypted", false);
  SSHPassword = ini.ReadString(section, "SSHPassword", "");
  // A password without the encrypted mark is taken as plain text, so such sections still load.
  if (SSHPasswordEncrypted && !SSHPassword.empty()) SSHPassword = DecryptPassword(SSHPassword);
}

void TSSHConnectionOption::SaveToIni(const std::string& fileName, const std::string& section) const {
  rtl::IniFile ini(fileName, rtl::IniFile::Access::Private);
  ini.WriteString(section, "SSHHost", SSHHost);
  ini.WriteInteger(section, "SSHPort", SSHPort);
  ini.WriteString(section, "SSHUserName", SSHUserName);
  ini.WriteBool(section, "SSHSavePassword", SSHSavePassword);
  // This is written as true every time because the password below is either encrypted or empty.
  ini.WriteBool(section, "SSHPasswordEncrypted", true);
  // Without "Save Password" the password stays out of the file.
  ini.WriteString(section, "SSHPassword", SSHSavePassword && !SSHPassword.empty() ? EncryptPassword(SSHPassword) : "");
}

// Only host, port, user and password are copied, both here and in ApplyToConnection; the save flag
// and the authentication kind are left as they are.
void TSSHConnectionOption::LoadFromConnection(const TSSHConnection& connection) {
  SSHHost = connection.Host;
  SSHPort = connection.Port;
  SSHUserName = connection.UserName;
  SSHPassword = connection.Password;
}

void TSSHConnectionOption::ApplyToConnection(TSSHConnection& connection) const {
  connection.Host = SSHHost;
  connection.Port = SSHPort;
  connection.UserName = SSHUserName;
  connection.Password = SSHPassword;
}
