#pragma once

#include "base/log/Clock.h"
#include "db/logon/LogonOption.h"

#include <memory>
#include <string>

namespace dac {
class Connection;
} // namespace dac
class TSSHConnection;
class TSSHConnectionOption;
class TStoreInfoDesc;
class TStoreInfoMRUList;

/// The settings of one database logon: what every kind has (the Unicode flag, the SSH tunnel)
/// and the kind's recent-logon list, one INI file per stored logon.
class TDBLogonOption : public TLogonOption {
public:
  static constexpr int kRecentLogonCount = 20;

  TDBLogonOption();
  ~TDBLogonOption() override;
  TDBLogonOption(const TDBLogonOption&) = delete;
  TDBLogonOption& operator=(const TDBLogonOption&) = delete;

  /// The descriptor handed to the recent list when a logon is saved.
  std::unique_ptr<TStoreInfoDesc> StoreInfo;
  /// Null until InitRecentList.
  std::unique_ptr<TStoreInfoMRUList> RecentList;
  /// Normally "True" or "False"; from the command line whatever the user wrote, lower-cased.
  std::string UseUnicode;
  bool UseSSH = false;
  std::unique_ptr<TSSHConnectionOption> SSHOption;

  void LoadFromIni(const std::string& fileName, const std::string& section) override;
  void SaveToIni(const std::string& fileName, const std::string& section) const override;
  std::string GetTypeName() const override { return GetDBType(); }
  std::string GetLogText() const override;

  virtual void LoadFromConnection(const dac::Connection& connection) = 0;
  virtual void ApplyToConnection(dac::Connection& connection) const = 0;
  /// The kind name ("MySQL", "SQLite").
  virtual std::string GetDBType() const = 0;
  /// UseSSH from whether the tunnel is open, then the SSH settings and the connection's.
  virtual void LoadFromLogon(const dac::Connection& connection, const TSSHConnection& sshConnection);
  /// The SSH settings, then the connection's; whether the tunnel is used is the caller's choice.
  virtual void ApplyToLogon(dac::Connection& connection, TSSHConnection& sshConnection) const;
  /// The kind's fixed provider options, set once when the logon is created.
  virtual void SetSpecificOptions(dac::Connection&) const {}
  /// Called after every successful connect.
  virtual void AfterConnect(dac::Connection&) {}
  /// The name under which the logon enters the recent list.
  virtual std::string GetDescription(const dac::Connection& connection) const;

  /// Creates the recent list of the kind; prefix ("Source", "Dest" or empty) keeps the lists
  /// of two sides apart.
  void InitRecentList(const std::string& prefix);
  /// Clears names and adds the name of every recent logon, most recent first.
  void FillRecentList(rtl::StringList& names) const;
  /// Loads the logon stored under name.
  void LoadFromRecent(const std::string& name);
  /// Stores the logon in a file of its own and puts it on top of the recent list under name; the
  /// file name and the list's date text tell clock's local time.
  void SaveToRecent(const std::string& name, TClock& clock);

protected:
  /// "Mysql", "Sqlite": names the per-logon files, their section and the recent list.
  std::string ShortName() const;
};
