/*
 * Builds connected database sides for tests: a SQLite side on a file, a MySQL side logged in as
 * the low-privilege user on a schema, and a way to move a connected MySQL side onto its SSH
 * tunnel. ReconnectThroughSsh expects a side whose connection still carries the real server port,
 * since it reads that port as the tunnel's remote end.
 */
#include "support/FactorySides.h"

#include "db/logon/DBLogon.h"
#include "db/logon/SSHConnection.h"
#include "platform/dac/Connection.h"

namespace dbtest {

std::unique_ptr<TDBObjectFactory> SqliteSide(const std::string& file) {
  auto side = std::make_unique<TDBObjectFactory>("SQLite");
  dac::Connection& connection = side->GetConnection();
  connection.SetDatabase(file);
  // Lets Connect create the database file when it does not exist yet.
  connection.SetSpecificOption("ForceCreateDatabase", "True");
  connection.Connect();
  return side;
}

std::unique_ptr<TDBObjectFactory> MysqlSide(const testsupport::MysqlSchema& schema) {
  const auto user = testsupport::MysqlUser();
  auto side = std::make_unique<TDBObjectFactory>("MySQL");
  dac::Connection& connection = side->GetConnection();
  connection.SetServer(user.host);
  connection.SetPort(user.port);
  connection.SetUsername(user.user);
  connection.SetPassword(user.password);
  connection.SetDatabase(schema.Name());
  connection.Connect();
  return side;
}

void ReconnectThroughSsh(TDBObjectFactory& side, const testsupport::SshServer& ssh, int firstLocalPort) {
  TSSHConnection& tunnel = *side.GetDBLogon().SSHConnection;
  dac::Connection& connection = side.GetConnection();
  connection.Disconnect();
  tunnel.Host = ssh.host;
  tunnel.Port = ssh.port;
  tunnel.UserName = ssh.user;
  tunnel.Password = ssh.password;
  tunnel.LocalPort = firstLocalPort;
  // Must be read before SetPort below replaces the server port with the tunnel's local one.
  tunnel.RemotePort = connection.Port();
  // Accepts whatever host key the server offers, with no prompt.
  tunnel.OnConfirmServerKey = [](const std::string&) { return true; };
  tunnel.Connect();
  connection.SetServer("127.0.0.1");
  // LocalPort is read after Connect, which may have moved it past firstLocalPort to the first free
  // port.
  connection.SetPort(tunnel.LocalPort);
  connection.Connect();
}

} // namespace dbtest
