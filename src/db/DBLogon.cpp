/*
 * Logs one side on to its database. The constructor builds a connection, an SSH tunnel object and
 * the kind's logon option; the logon methods load settings from an ini section or from parameters,
 * apply them to the connection and tunnel, then connect. Only MySQL and SQLite have a logon
 * option, so any other kind raises in the constructor.
 */
#include "db/DBLogon.h"

#include "db/DBKind.h"
#include "db/DBLogonOption.h"
#include "db/MysqlDBLogonOption.h"
#include "db/SSHConnection.h"
#include "db/SqliteDBLogonOption.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Exception.h"

#include <exception>

namespace {

constexpr const char* kTunnelServer = "127.0.0.1";

std::unique_ptr<dac::Connection> CreateConnection(const std::string& dbType) {
  return std::make_unique<dac::Connection>(dbType == DBTypeAzureSql ? std::string(DBTypeSqlServer) : dbType);
}

std::unique_ptr<TDBLogonOption> CreateLogonOption(const std::string& dbType) {
  if (dbType == DBTypeMysql) return std::make_unique<TMysqlDBLogonOption>();
  if (dbType == DBTypeSqlite) return std::make_unique<TSqliteDBLogonOption>();
  throw rtl::Exception("TDBLogon.Create Error DBType: " + dbType);
}

} // namespace

TDBLogon::TDBLogon(std::string dbType)
    : DBType(std::move(dbType)), Connection(CreateConnection(DBType)),
      SSHConnection(std::make_unique<TSSHConnection>()), LogonOption(CreateLogonOption(DBType)) {
  // The kind's own connection settings go on before any logon applies loaded values.
  LogonOption->SetSpecificOptions(*Connection);
}

TDBLogon::~TDBLogon() = default;

bool TDBLogon::LogonFromIni(const std::string& fileName, const std::string& section) {
  LogonOption->LoadFromIni(fileName, section);
  LogonOption->ApplyToLogon(*Connection, *SSHConnection);
  // The tunnel opens only for ini logons, and only after ApplyToLogon, because it takes the
  // connection's port as its remote port.
  if (LogonOption->UseSSH) OpenTunnel();
  return Connect("ini");
}

bool TDBLogon::LogonFromParams(const rtl::StringList& params) {
  LogonOption->LoadFromParams(params);
  LogonOption->ApplyToLogon(*Connection, *SSHConnection);
  return Connect("cmd");
}

void TDBLogon::OpenTunnel() {
  try {
    SSHConnection->RemotePort = Connection->Port();
    SSHConnection->Connect();
    // The connection is then pointed through the tunnel, at the loopback address and the tunnel's
    // local port.
    Connection->SetServer(kTunnelServer);
    Connection->SetPort(SSHConnection->LocalPort);
  } catch (const std::exception& e) {
    throw rtl::Exception("Can not via ini login database " + Connection->Database() + ". At SSH connect: " +
                         e.what());
  }
}

bool TDBLogon::Connect(const std::string& via) {
  try {
    Connection->Connect();
  } catch (const std::exception& e) {
    throw rtl::Exception("Can not via " + via + " login database " + Connection->Database() + ". " + e.what());
  }
  // Connected is read before AfterConnect runs, so the result reflects the connect itself.
  const bool connected = Connection->Connected();
  LogonOption->AfterConnect(*Connection);
  return connected;
}

void TDBLogon::Logoff() {
  // The database connection closes before the tunnel it may run through.
  Connection->Disconnect();
  SSHConnection->Disconnect();
}

bool TDBLogon::IsConnected() const { return Connection->Connected(); }

void TDBLogon::SetDatabase(const std::string& name) {
  // Only MySQL connections switch database here; for other providers the call does nothing.
  if (Connection->ProviderName() == DBTypeMysql) Connection->SetDatabase(name);
}

std::string TDBLogon::GetDescription() const { return LogonOption->GetDescription(*Connection); }
