/*
 * Extends the kind-neutral logon settings with the Unicode flag, the SSH tunnel settings and a
 * recent-logon list for each kind. Each saved logon gets its own INI file in the application data
 * folder, named after the kind and the save time, with one section named ShortName. The recent
 * list keeps that file name, so LoadFromRecent reads the same section back. The kind classes
 * supply the connection-specific part through LoadFromConnection and ApplyToConnection.
 */
#include "db/logon/DBLogonOption.h"

#include "base/AppConfigUtils.h"
#include "base/ConnectionText.h"
#include "base/DBKind.h"
#include "base/mru/StoreInfoDesc.h"
#include "base/mru/StoreInfoMRUList.h"
#include "db/logon/LogonSection.h"
#include "db/logon/SSHConnection.h"
#include "db/logon/SSHConnectionOption.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"

namespace {

/// stem + ".ini", or stem + "_" + a counter + ".ini" when that file exists: two logons saved
/// within one second must not share a file, or one would overwrite (or, under the same name,
/// delete) the other's settings.
std::string UnusedFileName(const std::string& stem) {
  std::string fileName = stem + ".ini";
  // For stem "x" this tries "x.ini", then "x_1.ini", "x_2.ini" and so on until a name is free.
  for (int counter = 1; rtl::FileExists(fileName); ++counter) fileName = stem + "_" + std::to_string(counter) + ".ini";
  return fileName;
}

} // namespace

TDBLogonOption::TDBLogonOption()
    : StoreInfo(std::make_unique<TStoreInfoDesc>()), SSHOption(std::make_unique<TSSHConnectionOption>()) {}

TDBLogonOption::~TDBLogonOption() = default;

void TDBLogonOption::LoadFromIni(const std::string& fileName, const std::string& section) {
  TLogonOption::LoadFromIni(fileName, section);
  {
    const rtl::IniFile ini(fileName);
    // UseUnicode becomes exactly "True" or "False", whatever text the file held.
    UseUnicode = ReadLogonBool(ini, section, "UseUnicode", false) ? "True" : "False";
    UseSSH = ReadLogonBool(ini, section, "UseSSH", false);
  }
  // The SSH settings are read only when the tunnel is used, and only after the IniFile above has
  // gone out of scope; otherwise SSHOption keeps what it held.
  if (UseSSH) SSHOption->LoadFromIni(fileName, section);
}

void TDBLogonOption::SaveToIni(const std::string& fileName, const std::string& section) const {
  TLogonOption::SaveToIni(fileName, section);
  {
    rtl::IniFile ini(fileName, rtl::IniFile::Access::Private);
    // A text that StrToBoolDef cannot read, such as an odd command-line value, is written as
    // False.
    ini.WriteBool(section, "UseUnicode", rtl::StrToBoolDef(UseUnicode, false));
    ini.WriteBool(section, "UseSSH", UseSSH);
    ini.WriteString(section, "DBType", GetDBType());
  }
  if (UseSSH) SSHOption->SaveToIni(fileName, section);
}

std::string TDBLogonOption::GetLogText() const {
  return "DBType: " + GetDBType() + ", UseSSH: " + rtl::BoolToStr(UseSSH, true) + ", UseUnicode: " + UseUnicode;
}

void TDBLogonOption::LoadFromLogon(const dac::Connection& connection, const TSSHConnection& sshConnection) {
  UseSSH = sshConnection.IsConnected();
  SSHOption->LoadFromConnection(sshConnection);
  LoadFromConnection(connection);
}

void TDBLogonOption::ApplyToLogon(dac::Connection& connection, TSSHConnection& sshConnection) const {
  SSHOption->ApplyToConnection(sshConnection);
  ApplyToConnection(connection);
  // Read at every logon, so that a changed setting counts from the next one.
  connection.SetNetworkTimeout(ReadNetworkTimeout());
  sshConnection.NetworkTimeout = connection.NetworkTimeout();
}

std::string TDBLogonOption::GetDescription(const dac::Connection& connection) const {
  return GetConnectionText(connection);
}

void TDBLogonOption::InitRecentList(const std::string& prefix) {
  std::string listName = rtl::LowerCase(ShortName());
  // Prefix "Source" with kind "SQLite" gives "source_sqlite"; an empty prefix gives "sqlite".
  if (!prefix.empty()) listName = rtl::LowerCase(prefix) + "_" + listName;
  RecentList = std::make_unique<TStoreInfoMRUList>(listName, kRecentLogonCount);
}

void TDBLogonOption::FillRecentList(rtl::StringList& names) const {
  names.Clear();
  TStoreInfoDesc item;
  // RecentList must already exist through InitRecentList. One descriptor is reused for every item.
  for (int i = 0; i < RecentList->Count(); ++i) {
    RecentList->GetItem(i, item);
    names.Add(item.ItemName);
  }
}

void TDBLogonOption::LoadFromRecent(const std::string& name) {
  LoadFromIni(RecentList->FindFileName(name), ShortName());
}

void TDBLogonOption::SaveToRecent(const std::string& name, TClock& clock) {
  // One clock reading serves both the file name and the list's date text, so the two always agree.
  const rtl::TDateTime now = clock.Now();
  const std::string fileName =
      UnusedFileName(rtl::AppDataFolder() + ShortName() + "_" + rtl::FormatDateTime("yyyy_mm_dd_hh_nn_ss", now));
  SaveToIni(fileName, ShortName());
  StoreInfo->DateText = rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss", now);
  StoreInfo->FileName = fileName;
  StoreInfo->ItemName = name;
  RecentList->Add(*StoreInfo);
}

std::string TDBLogonOption::ShortName() const { return TextToShortName(GetDBType()); }
