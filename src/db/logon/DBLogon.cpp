/*
 * Builds one side's connection, its SSH tunnel and the kind's logon option together, then opens
 * them from an INI section or from command-line parameters. Both logon paths load the option
 * first, let it apply itself to the connection and the tunnel, and end in Connect. Only the INI
 * path can route the connection through the tunnel, by pointing the connection at the tunnel's
 * local end.
 */
#include "db/logon/DBLogon.h"

#include "base/DBKind.h"
#include "db/logon/DBLogonOption.h"
#include "db/logon/LogonObjects.h"
#include "db/logon/SSHConnection.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Exception.h"

#include <exception>

namespace {

constexpr const char* kTunnelServer = "127.0.0.1";

} // namespace

TDBLogon::TDBLogon(std::string dbType)
    : DBType(std::move(dbType)), Connection(CreateKindConnection(DBType)),
      SSHConnection(std::make_unique<TSSHConnection>()), LogonOption(CreateKindLogonOption(DBType)) {
  LogonOption->SetSpecificOptions(*Connection);
  // However the tunnel was opened (from a session file or the logon dialog), a connection lost
  // because the tunnel ended says so.
  Connection->SetLinkEndHook([tunnel = SSHConnection.get()] { return tunnel->EndText(); });
}

TDBLogon::~TDBLogon() = default;

void TDBLogon::LogonFromIni(const std::string& fileName, const std::string& section) {
  LogonOption->LoadFromIni(fileName, section);
  LogonOption->ApplyToLogon(*Connection, *SSHConnection);
  if (LogonOption->UseSSH) OpenTunnel();
  Connect("ini");
}

void TDBLogon::LogonFromParams(const rtl::StringList& params) {
  LogonOption->LoadFromParams(params);
  LogonOption->ApplyToLogon(*Connection, *SSHConnection);
  Connect("cmd");
}

void TDBLogon::OpenTunnel() {
  try {
    // The database port has to be read here, before SetPort below replaces it with the tunnel's
    // local port.
    SSHConnection->RemotePort = Connection->Port();
    SSHConnection->Connect();
    Connection->SetServer(kTunnelServer);
    Connection->SetPort(SSHConnection->LocalPort);
  } catch (const std::exception&) {
    rtl::RethrowWithContext("Can not via ini login database " + Connection->Database() + ". At SSH connect: ");
  }
}

void TDBLogon::Connect(const std::string& via) {
  try {
    Connection->Connect();
  } catch (const std::exception&) {
    rtl::RethrowWithContext("Can not via " + via + " login database " + Connection->Database() + ". ");
  }
  // This runs only after a successful connect, because a failure has already left through the
  // rethrow above.
  LogonOption->AfterConnect(*Connection);
}

void TDBLogon::Logoff() {
  // The database is disconnected first because, when tunneled, its link runs through the SSH
  // connection.
  Connection->Disconnect();
  SSHConnection->Disconnect();
}

bool TDBLogon::IsConnected() const { return Connection->Connected(); }

void TDBLogon::SetDatabase(const std::string& name) {
  // The check uses the connection's provider name, not DBType.
  if (Connection->ProviderName() == DBTypeMysql) Connection->SetDatabase(name);
}

std::string TDBLogon::GetDescription() const { return LogonOption->GetDescription(*Connection); }
