/*
 * Runs one SSH session through ssh::Client and one local port forward on it, and keeps the
 * known-hosts store that server keys are checked against. Connect has the client connect first;
 * the client's BeforeConnect hook is wired to BeforeConnect, which closes any earlier session and
 * copies the public fields into the client. The forward is then opened, and LocalPort moves upward
 * on each failure. Unstored server keys go through ValidateServerKey, which asks
 * OnConfirmServerKey and stores accepted keys. Disconnect, also run by the destructor, closes the
 * client and logs the forward's errors.
 */
#include "db/logon/SSHConnection.h"

#include "base/log/Log.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "platform/ssh/Client.h"
#include "platform/ssh/KeyInfo.h"
#include "platform/ssh/KnownHosts.h"
#include "platform/ssh/Tunnel.h"

#include <algorithm>

namespace {

// Connect tries LocalPort and the two ports above it before giving up.
constexpr int kLocalPortAttempts = 3;
constexpr int kChannelTimeoutSeconds = 15;
/// The user's own OpenSSH known hosts, below the home folder: read, never written.
constexpr const char* kOpenSshKnownHosts = ".ssh/known_hosts";
constexpr int kConnectTimeoutSeconds = 30;

std::string ServerKeyQuestion(const ssh::PublicKey& key) {
  return std::string("The authenticity of server can not be verified.") + rtl::CRLF +
         "Fingerprint for the key received from server: " + ssh::ShownFingerprint(key) + "." + rtl::CRLF +
         "Key length: " + std::to_string(key.bits) + " bits." + rtl::CRLF +
         "Are you sure you want to continue connecting?";
}

} // namespace

TSSHConnection::TSSHConnection()
    : FKeyStorage(std::make_unique<ssh::KnownHosts>(
          rtl::AppDataFolder(), rtl::IncludeTrailingPathDelimiter(rtl::HomeFolder()) + kOpenSshKnownHosts)),
      FClient(std::make_unique<ssh::Client>()),
      FChannel(&FClient->AddTunnel()) {
  FClient->KeyStorage = FKeyStorage.get();
  // The lambdas capture this, so they hold only while this object lives; the destructor
  // disconnects before the client is destroyed.
  FClient->BeforeConnect = [this] { BeforeConnect(); };
  FClient->OnServerKeyValidate = [this](const std::string& host, int port, const ssh::PublicKey& key, bool& accept) {
    ValidateServerKey(host, port, key, accept);
  };
  FChannel->TimeoutSeconds = kChannelTimeoutSeconds;
}

TSSHConnection::~TSSHConnection() { Disconnect(); }

void TSSHConnection::Connect() {
  TLogger& log = TLog::GetDefaultLogger();
  log.Debug("TSSHConnection.Connect " + UserName + "@" + Host + ":" + std::to_string(Port));
  FClient->Connect();
  // The forward's destination is set after the session is up, from the current RemotePort and
  // Host.
  FChannel->DestPort = RemotePort;
  // The database is addressed by the SSH server's own host name, resolved on the server's side.
  FChannel->DestHost = Host;
  // The loop is skipped when the forward is already open. For example, with LocalPort 4217 and
  // ports 4217 and 4218 busy, the third attempt listens on 4219, and LocalPort stays 4219
  // afterwards.
  for (int attempt = 0; !FChannel->Connected() && attempt < kLocalPortAttempts; ++attempt) {
    FChannel->SourcePort = LocalPort;
    try {
      FChannel->Connect();
    } catch (const rtl::Exception& e) {
      log.Debug("TSSHConnection.Connect " + e.Message());
      // Only rtl::Exception moves on to the next port; any other error leaves Connect at once.
      ++LocalPort;
    }
  }
  // After three failures LocalPort has already been raised by three.
  if (!FChannel->Connected()) throw rtl::EUserError("Can not use SSH tunneling: bind listen port error.");
  log.Info("SSH tunnel open: 127.0.0.1:" + std::to_string(LocalPort) + " to " + Host + ":" +
           std::to_string(RemotePort));
}

void TSSHConnection::Disconnect() {
  FClient->Disconnect();
  LogTunnelErrors();
}

bool TSSHConnection::IsConnected() const { return FChannel->Connected(); }

std::string TSSHConnection::EndText() const {
  const std::string reason = FChannel->EndReason();
  // An empty reason means the tunnel has not ended on its own, so no text is returned.
  if (reason.empty()) return {};
  return "The SSH connection to " + FClient->HostName + ":" + std::to_string(FClient->Port) + " ended: " + reason;
}

void TSSHConnection::LogTunnelErrors() {
  for (const std::string& error : FChannel->TakeErrors()) TLog::GetDefaultLogger().Error("SSH tunnel: " + error);
}

void TSSHConnection::BeforeConnect() {
  // A new connect first closes any previous session and flushes that session's tunnel errors to
  // the log.
  Disconnect();
  FClient->AuthenticationKind =
      AuthenticationKind == "Password" ? ssh::Authentication::Password : ssh::Authentication::PublicKey;
  FClient->HostName = Host;
  FClient->Port = Port;
  FClient->User = UserName;
  FClient->Password = Password;
  // The session's blocking steps wait as long as a database logon does at most.
  FClient->TimeoutSeconds = NetworkTimeout > 0 ? std::min(NetworkTimeout, kConnectTimeoutSeconds) : kConnectTimeoutSeconds;
}

void TSSHConnection::ValidateServerKey(const std::string& host, int port, const ssh::PublicKey& key, bool& accept) {
  // A stored key decides by itself: the same key was accepted by the client, a different one is
  // refused there and never replaced here.
  if (!FKeyStorage->Find(host, port).empty()) return;
  if (!OnConfirmServerKey)
    throw rtl::EUserError("The authenticity of SSH server " + host + ":" + std::to_string(port) +
                          " can not be verified and no one is here to confirm its key (fingerprint " +
                          ssh::ShownFingerprint(key) + "). Once the fingerprint is checked, the key line \"" +
                          ssh::KnownHostName(host, port) + " " + key.type + " <key>\" in " + FKeyStorage->FileName() +
                          " lets the next run pass.");
  // A declined key returns with accept untouched.
  if (!OnConfirmServerKey(ServerKeyQuestion(key))) return;
  // The key is stored before it is accepted, so the next connect to this host and port passes
  // without asking.
  FKeyStorage->Add(host, port, key);
  accept = true;
}
