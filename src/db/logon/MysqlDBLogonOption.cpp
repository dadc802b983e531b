/*
 * Maps a MySQL logon between its text fields and an INI section, command-line parameters and a dac
 * connection, and tunes the server after a connect. Each INI and LoadFromLogon override runs the
 * base class step first and then adds the MySQL keys. After a connect, AfterConnect calls
 * CheckMaxAllowedPacket, which may raise the server's global max_allowed_packet; the session is
 * reopened only when it did. GetDescription switches to an SSH form when UseSSH is set.
 */
#include "db/logon/MysqlDBLogonOption.h"

#include "base/DBKind.h"
#include "base/log/Log.h"
#include "db/logon/SSHConnection.h"
#include "db/logon/SSHConnectionOption.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/IniFile.h"

#include <exception>

// The checks run in this order and stop at the first gap, so ErrorMessage names only the first
// missing field; Database may stay empty.
bool TMysqlDBLogonOption::Validate() {
  if (Username.empty())
    ErrorMessage = "Please enter Username.";
  else if (Password.empty())
    ErrorMessage = "Please enter Password.";
  else if (Server.empty())
    ErrorMessage = "Please enter Server (hostname or ip).";
  else if (Port.empty())
    ErrorMessage = "Please enter Port.";
  else
    return true;
  return false;
}

void TMysqlDBLogonOption::LoadFromIni(const std::string& fileName, const std::string& section) {
  TDBLogonOption::LoadFromIni(fileName, section);
  const rtl::IniFile ini(fileName);
  Server = ini.ReadString(section, "Server", "");
  // A missing Port key gives the text "3306".
  Port = ini.ReadString(section, "Port", std::to_string(kDefaultPort));
  Username = ini.ReadString(section, "Username", "");
  Database = ini.ReadString(section, "Database", "");
}

void TMysqlDBLogonOption::SaveToIni(const std::string& fileName, const std::string& section) const {
  TDBLogonOption::SaveToIni(fileName, section);
  rtl::IniFile ini(fileName, rtl::IniFile::Access::Private);
  ini.WriteString(section, "Server", Server);
  ini.WriteString(section, "Port", Port);
  ini.WriteString(section, "Username", Username);
  ini.WriteString(section, "Database", Database);
}

void TMysqlDBLogonOption::LoadFromParams(const rtl::StringList& params) {
  Username = ParamValue(params, "mysql_username", "username");
  Password = ParamValue(params, "mysql_password", "password");
  Server = ParamValue(params, "mysql_server", "server");
  Database = ParamValue(params, "mysql_database", "database");
  Port = ParamValue(params, "mysql_port", "port");
  // Only UseUnicode is lower-cased; the other values are kept as given.
  UseUnicode = rtl::LowerCase(ParamValue(params, "mysql_unicode", "unicode"));
}

// Password is left out, so the returned text carries no secret; the names are the mysql_ ones
// LoadFromParams accepts.
std::string TMysqlDBLogonOption::GetCmdLineParams() const {
  return CmdLineParam("mysql_username", Username) + CmdLineParam("mysql_server", Server) +
         CmdLineParam("mysql_database", Database) + CmdLineParam("mysql_port", Port) +
         CmdLineParam("mysql_unicode", UseUnicode);
}

void TMysqlDBLogonOption::LoadFromConnection(const dac::Connection& connection) {
  Server = connection.Server();
  Port = std::to_string(connection.Port());
  Username = connection.Username();
  Password = connection.Password();
  Database = connection.Database();
  UseUnicode = connection.SpecificOption("UseUnicode");
}

void TMysqlDBLogonOption::ApplyToConnection(dac::Connection& connection) const {
  connection.SetServer(Server);
  // A Port such as "abc" or "" is applied as 3306, and "3307" as 3307.
  connection.SetPort(rtl::StrToIntDef(Port, kDefaultPort));
  connection.SetUsername(Username);
  connection.SetPassword(Password);
  connection.SetDatabase(Database);
  connection.SetSpecificOption("UseUnicode", UseUnicode);
}

std::string TMysqlDBLogonOption::GetDBType() const { return std::string(DBTypeMysql); }

void TMysqlDBLogonOption::LoadFromLogon(const dac::Connection& connection, const TSSHConnection& sshConnection) {
  TDBLogonOption::LoadFromLogon(connection, sshConnection);
  // Only while the tunnel is open does Port take RemotePort, replacing the port the base step may
  // have set from the connection.
  if (sshConnection.IsConnected()) Port = std::to_string(sshConnection.RemotePort);
}

void TMysqlDBLogonOption::AfterConnect(dac::Connection& connection) {
  // Nothing is tuned on a connection that did not open.
  if (!connection.Connected()) return;
  bool raised = false;
  try {
    raised = CheckMaxAllowedPacket(connection);
  } catch (const std::exception&) {
    // The packet size is a tuning aid; a logon never fails for it.
  }
  // A session takes the server's value when it begins: only a raised one needs a new session.
  if (!raised) return;
  // Disconnecting and connecting again gives a new session that reads the raised global value.
  connection.Disconnect();
  connection.Connect();
}

std::string TMysqlDBLogonOption::GetDescription(const dac::Connection& connection) const {
  if (!UseSSH) return TDBLogonOption::GetDescription(connection);
  // For example "SSH app@gate:3306:sales"; Port here is the database port, not the SSH port.
  return "SSH " + Username + "@" + SSHOption->SSHHost + ":" + Port + ":" + Database;
}

bool TMysqlDBLogonOption::CheckMaxAllowedPacket(dac::Connection& connection) {
  // A session keeps the value it began with, and read it then.
  const auto value = static_cast<long long>(connection.MaxAllowedPacket());
  // A server at 64 MiB (67108864) is below 524288000 and gets the set statement; one already at or
  // above it is left alone.
  if (value >= kWantedMaxAllowedPacket) return false;
  dac::Query query(connection);
  TLogger& log = TLog::GetDefaultLogger();
  try {
    // SET GLOBAL needs an administrative privilege on the server; without it the statement raises,
    // and the catch below lets the logon go on.
    query.SetSQL("set global max_allowed_packet = " + std::to_string(kWantedMaxAllowedPacket));
    query.Execute();
    log.Debug("set max_allowed_packet to " + std::to_string(kWantedMaxAllowedPacket));
    return true;
  } catch (const std::exception& e) {
    // Both the current value and the server's message are logged at debug level only.
    log.Debug("max_allowed_packet system value: " + std::to_string(value));
    log.Debug(std::string("max_allowed_packet set exception: ") + e.what());
    return false;
  }
}
