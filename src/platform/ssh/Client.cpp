#include "platform/ssh/Client.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "platform/ssh/KeyInfo.h"
#include "platform/ssh/KnownHosts.h"
#include "platform/ssh/Tunnel.h"

#include <libssh/libssh.h>
#include <sys/socket.h>

#include <algorithm>

namespace ssh {
namespace {

[[noreturn]] void Fail(const std::string& what, ssh_session session) {
  throw rtl::EUserError(what + ": " + ssh_get_error(session));
}

template <typename Value>
void SetOption(ssh_session session, ssh_options_e option, const Value* value) {
  if (ssh_options_set(session, option, value) != SSH_OK) Fail("Can not set up the SSH session", session);
}

/// Of the keys stored for a server, the one to compare the received key with in a message: one of
/// the same type where there is one.
const StoredKey& ComparedKey(const std::vector<StoredKey>& stored, const PublicKey& received) {
  for (const StoredKey& candidate : stored)
    if (candidate.key.type == received.type) return candidate;
  return stored.front();
}

} // namespace

void Client::SessionDeleter::operator()(ssh_session_struct* session) const {
  if (ssh_is_connected(session)) ssh_disconnect(session);
  ssh_free(session);
}

Client::Client() = default;

Client::~Client() { Disconnect(); }

std::string Client::ServerText() const { return HostName + ":" + std::to_string(Port); }

void Client::Connect() {
  if (BeforeConnect) BeforeConnect();
  Disconnect();
  std::unique_ptr<ssh_session_struct, SessionDeleter> session(ssh_new());
  if (!session) throw rtl::EInternalError("Can not create an SSH session.");
  ssh_session s = session.get();
  const int noConfig = 0;
  const int noDelay = 1;
  const long timeout = TimeoutSeconds;
  SetOption(s, SSH_OPTIONS_PROCESS_CONFIG, &noConfig);
  SetOption(s, SSH_OPTIONS_HOST, HostName.c_str());
  SetOption(s, SSH_OPTIONS_PORT, &Port);
  SetOption(s, SSH_OPTIONS_USER, User.c_str());
  SetOption(s, SSH_OPTIONS_TIMEOUT, &timeout);
  SetOption(s, SSH_OPTIONS_NODELAY, &noDelay);
  // The key store's file is in known-hosts form, so libssh prefers the key type stored for this
  // server and a server with several keys keeps showing the one the user accepted.
  // The user's OpenSSH file counts too; libssh only reads the files it is given here.
  if (KeyStorage) {
    SetOption(s, SSH_OPTIONS_KNOWNHOSTS, KeyStorage->FileName().c_str());
    const std::string& userFile = KeyStorage->UserFileName();
    SetOption(s, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, rtl::FileExists(userFile) ? userFile.c_str() : "/dev/null");
  }
  if (ssh_connect(s) != SSH_OK) Fail("Can not connect to SSH server " + ServerText(), s);
  // A peer that vanished without closing is found by the kernel's probes.
  const int keepAlive = 1;
  setsockopt(ssh_get_fd(s), SOL_SOCKET, SO_KEEPALIVE, &keepAlive, sizeof keepAlive);
  session_ = std::move(session);
  try {
    CheckServerKey();
    Authenticate();
  } catch (...) {
    session_.reset();
    throw;
  }
}

void Client::Disconnect() {
  for (const auto& tunnel : tunnels_) tunnel->Disconnect();
  session_.reset();
}

Tunnel& Client::AddTunnel() {
  // The constructor is the client's alone: a tunnel exists only as one of its client's.
  tunnels_.push_back(std::unique_ptr<Tunnel>(new Tunnel(*this)));
  return *tunnels_.back();
}

bool Client::OtherTunnelRuns(const Tunnel& tunnel) const noexcept {
  for (const auto& other : tunnels_)
    if (other.get() != &tunnel && other->forwarder_) return true;
  return false;
}

void Client::CheckServerKey() {
  const PublicKey received = ServerKey(session_.get());
  const std::vector<StoredKey> stored = KeyStorage ? KeyStorage->Find(HostName, Port) : std::vector<StoredKey>();
  bool accept = std::any_of(stored.begin(), stored.end(), [&](const StoredKey& s) { return s.key.SameKeyAs(received); });
  if (OnServerKeyValidate) OnServerKeyValidate(HostName, Port, received, accept);
  if (accept) return;
  if (!stored.empty()) {
    const StoredKey& known = ComparedKey(stored, received);
    throw rtl::EUserError("The key of SSH server " + ServerText() + " has changed: the server sent a " + received.type +
                          " key with fingerprint " + ShownFingerprint(received) + ", but the key stored in " +
                          known.file + " for this server has fingerprint " + ShownFingerprint(known.key) +
                          ". The connection is refused. If the server's key was replaced on purpose, remove its line "
                          "from that file and connect again.");
  }
  throw rtl::EUserError("The key of SSH server " + ServerText() + " (fingerprint " + ShownFingerprint(received) +
                        ") was not accepted. The connection is refused.");
}

void Client::Authenticate() {
  ssh_session s = session_.get();
  const int result = AuthenticationKind == Authentication::Password
                         ? ssh_userauth_password(s, nullptr, Password.c_str())
                         : ssh_userauth_publickey_auto(s, nullptr, nullptr);
  if (result != SSH_AUTH_SUCCESS) Fail("SSH authentication of user " + User + " at " + ServerText() + " failed", s);
}

} // namespace ssh
