#pragma once

#include "platform/rtl/StringList.h"

#include <memory>
#include <string>

namespace dac {
class Connection;
} // namespace dac
class TDBLogonOption;
class TSSHConnection;

/// The database connection of one side with what it takes to open it: the kind's logon
/// option and an SSH tunnel. It logs on from a section of an INI file (a session file's
/// "SourceDB" or "TargetDB") or from command-line parameters; the logon dialog works on
/// Connection, SSHConnection and LogonOption directly. Creating it opens nothing.
class TDBLogon {
public:
  /// Only "MySQL" and "SQLite" have a logon option; any other kind raises.
  explicit TDBLogon(std::string dbType);
  ~TDBLogon();
  TDBLogon(const TDBLogon&) = delete;
  TDBLogon& operator=(const TDBLogon&) = delete;

  std::string DBType;
  // Declared so that destruction frees the option, then the tunnel, then the connection.
  std::unique_ptr<dac::Connection> Connection;
  std::unique_ptr<TSSHConnection> SSHConnection;
  std::unique_ptr<TDBLogonOption> LogonOption;

  TDBLogonOption& GetLogonOption() { return *LogonOption; }
  dac::Connection& GetConnection() { return *Connection; }

  /// Logs on with the settings of an INI section, through the SSH tunnel when they ask for it;
  /// connected on return. Raises "Can not via ini login database <database>. [At SSH connect: ]
  /// <reason>", as the error of the class the tunnel or the connection raised.
  void LogonFromIni(const std::string& fileName, const std::string& section);
  /// Logs on with name=value command-line parameters, never through a tunnel; connected on
  /// return. Raises "Can not via cmd login database <database>. <reason>", as the error of the
  /// class the connection raised.
  void LogonFromParams(const rtl::StringList& params);
  /// Disconnects, then closes the tunnel.
  void Logoff();
  bool IsConnected() const;
  /// Switches the MySQL database; other kinds keep theirs.
  void SetDatabase(const std::string& name);
  std::string GetDescription() const;

private:
  void OpenTunnel();
  void Connect(const std::string& via);
};
