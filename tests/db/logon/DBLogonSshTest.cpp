/*
 * Logs on to a MySQL database through an SSH tunnel, starting from a session section saved with
 * UseSSH set, and checks that the connection is sent to the local forwarded port. The section is
 * written with SaveToIni and read by TDBLogon::LogonFromIni. The test then runs a query, turns the
 * live logon back into an option with LoadFromLogon, and logs off, which also closes the tunnel.
 */
#include "db/logon/DBLogon.h"

#include "db/logon/MysqlDBLogonOption.h"
#include "db/logon/SSHConnection.h"
#include "db/logon/SSHConnectionOption.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "support/ConfigHome.h"
#include "support/LocalSockets.h"
#include "support/MysqlSchema.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DBLogonThroughTunnel, SectionWithUseSshReachesTheDatabaseThroughTheForwardedPort) {
  testsupport::ConfigHome home;
  testsupport::TempDir dir;
  testsupport::MysqlSchema schema;
  const auto mysql = testsupport::MysqlUser();
  const auto ssh = testsupport::Ssh();
  const std::string sessionFile = dir.File("task.uld");

  TMysqlDBLogonOption section;
  section.SavePassword = true;
  section.Password = mysql.password;
  section.Server = "database.behind.gateway"; // the tunnel, not this name, reaches the server
  section.Port = std::to_string(mysql.port);
  section.Username = mysql.user;
  section.Database = schema.Name();
  section.UseSSH = true;
  section.SSHOption->SSHHost = ssh.host;
  section.SSHOption->SSHPort = ssh.port;
  section.SSHOption->SSHUserName = ssh.user;
  section.SSHOption->SSHSavePassword = true;
  section.SSHOption->SSHPassword = ssh.password;
  section.SaveToIni(sessionFile, "SourceDB");

  TDBLogon logon("MySQL");
  // The tunnel's local end is fixed before logon, so the test can later compare the connection's
  // port with it.
  logon.SSHConnection->LocalPort = localsockets::FreePortRun(4);
  // Accepting every server key keeps the logon from stopping to confirm the host key.
  logon.SSHConnection->OnConfirmServerKey = [](const std::string&) { return true; };
  logon.LogonFromIni(sessionFile, "SourceDB");
  ASSERT_TRUE(logon.IsConnected());

  // The database connection points at the local end of the tunnel, not at the section's Server
  // name.
  EXPECT_EQ(logon.Connection->Server(), "127.0.0.1");
  EXPECT_EQ(logon.Connection->Port(), logon.SSHConnection->LocalPort);
  dac::Query query(logon.GetConnection());
  query.SetSQL("select database()");
  query.Open();
  EXPECT_EQ(query.AsString(0), schema.Name());
  query.Close();

  TMysqlDBLogonOption read;
  // Reading back from the live logon must give the section's Port, not the forwarded local port.
  // The description is built from the SSH host rather than from 127.0.0.1.
  read.LoadFromLogon(logon.GetConnection(), *logon.SSHConnection);
  EXPECT_TRUE(read.UseSSH);
  EXPECT_EQ(read.Port, std::to_string(mysql.port));
  EXPECT_EQ(read.SSHOption->SSHHost, ssh.host);
  EXPECT_EQ(read.GetDescription(logon.GetConnection()),
            "SSH " + mysql.user + "@" + ssh.host + ":" + std::to_string(mysql.port) + ":" + schema.Name());

  // Logoff must close both the database connection and the SSH tunnel.
  logon.Logoff();
  EXPECT_FALSE(logon.IsConnected());
  EXPECT_FALSE(logon.SSHConnection->IsConnected());
}

} // namespace
