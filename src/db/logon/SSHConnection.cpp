#include "db/logon/SSHConnection.h"

#include "base/Log.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "platform/ssh/Client.h"
#include "platform/ssh/KnownHosts.h"
#include "platform/ssh/Tunnel.h"

namespace {

constexpr int kLocalPortAttempts = 3;
constexpr int kChannelTimeoutSeconds = 15;

std::string ServerKeyQuestion(const ssh::PublicKey& key) {
  return std::string("The authenticity of server can not be verified.") + rtl::CRLF +
         "Fingerprint for the key received from server: " + key.fingerprint + "." + rtl::CRLF +
         "Key length: " + std::to_string(key.bits) + " bits." + rtl::CRLF +
         "Are you sure you want to continue connecting?";
}

} // namespace

TSSHConnection::TSSHConnection()
    : Client(std::make_unique<ssh::Client>()), Channel(std::make_unique<ssh::Tunnel>(*Client)),
      KeyStorage(std::make_unique<ssh::KnownHosts>(rtl::AppDataFolder())) {
  Client->KeyStorage = KeyStorage.get();
  Client->BeforeConnect = [this] { BeforeConnect(); };
  Client->OnServerKeyValidate = [this](const std::string& host, int port, const ssh::PublicKey& key, bool& accept) {
    ValidateServerKey(host, port, key, accept);
  };
  Channel->TimeoutSeconds = kChannelTimeoutSeconds;
}

TSSHConnection::~TSSHConnection() {
  Disconnect();
  Channel.reset();
  Client.reset();
  KeyStorage.reset();
}

void TSSHConnection::Connect() {
  TLogger& log = TLog::GetDefaultLogger();
  log.Debug("TSSHConnection.Connect " + UserName + "@" + Host + ":" + std::to_string(Port));
  Client->Connect();
  Channel->DestPort = RemotePort;
  // The database is addressed by the SSH server's own host name, resolved on the server's side.
  Channel->DestHost = Host;
  for (int attempt = 0; !Channel->Connected() && attempt < kLocalPortAttempts; ++attempt) {
    Channel->SourcePort = LocalPort;
    try {
      Channel->Connect();
    } catch (const rtl::Exception& e) {
      log.Debug("TSSHConnection.Connect " + e.Message());
      ++LocalPort;
    }
  }
  if (!Channel->Connected()) throw rtl::Exception("Can not use SSH tunneling: bind listen port error.");
  log.Info("SSH tunnel open: 127.0.0.1:" + std::to_string(LocalPort) + " to " + Host + ":" +
           std::to_string(RemotePort));
}

void TSSHConnection::Disconnect() {
  Channel->Disconnect();
  Client->Disconnect();
}

bool TSSHConnection::IsConnected() const { return Channel->Connected(); }

void TSSHConnection::BeforeConnect() {
  Disconnect();
  Client->AuthenticationKind =
      AuthenticationKind == "Password" ? ssh::Authentication::Password : ssh::Authentication::PublicKey;
  Client->HostName = Host;
  Client->Port = Port;
  Client->User = UserName;
  Client->Password = Password;
}

void TSSHConnection::ValidateServerKey(const std::string& host, int port, const ssh::PublicKey& key, bool& accept) {
  // A stored key decides by itself: the same key was accepted by the client, a different one is
  // refused there and never replaced here.
  if (KeyStorage->Find(host, port)) return;
  if (!OnConfirmServerKey)
    throw rtl::Exception("The authenticity of SSH server " + host + ":" + std::to_string(port) +
                         " can not be verified and no one is here to confirm its key (fingerprint " + key.fingerprint +
                         "). Connect to it once from the program's window and accept the key.");
  if (!OnConfirmServerKey(ServerKeyQuestion(key))) return;
  KeyStorage->Add(host, port, key);
  accept = true;
}
