/*
 * Writes the source and target logon sections of a session file through the logon option classes,
 * filling SSH settings only when an SSH server is given.
 */
#include "LogonSections.h"

#include "db/logon/MysqlDBLogonOption.h"
#include "db/logon/SSHConnectionOption.h"
#include "db/logon/SqliteDBLogonOption.h"

namespace clitest {

void WriteLogonSections(const std::string& sessionFile, const std::string& sqliteFile, const TargetLogon& target) {
  TSqliteDBLogonOption source;
  source.Database = sqliteFile;
  source.UseUnicode = "True";
  source.SaveToIni(sessionFile, "SourceDB");

  TMysqlDBLogonOption mysql;
  mysql.Server = target.server.host;
  mysql.Port = std::to_string(target.server.port);
  mysql.Username = target.server.user;
  mysql.Password = target.server.password;
  mysql.SavePassword = true;
  mysql.Database = target.schema;
  mysql.UseUnicode = "True";
  // Without target.ssh the SSH fields and UseSSH are left untouched.
  if (target.ssh) {
    mysql.UseSSH = true;
    mysql.SSHOption->SSHHost = target.ssh->host;
    mysql.SSHOption->SSHPort = target.ssh->port;
    mysql.SSHOption->SSHUserName = target.ssh->user;
    mysql.SSHOption->SSHPassword = target.ssh->password;
    mysql.SSHOption->SSHSavePassword = true;
  }
  mysql.SaveToIni(sessionFile, "TargetDB");
}

} // namespace clitest
