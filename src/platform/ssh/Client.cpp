#include "platform/ssh/Client.h"

#include "platform/rtl/Exception.h"
#include "platform/ssh/KeyInfo.h"
#include "platform/ssh/KnownHosts.h"
#include "platform/ssh/Tunnel.h"

#include <libssh/libssh.h>
#include <sys/socket.h>

namespace ssh {
namespace {

[[noreturn]] void Fail(const std::string& what, ssh_session session) {
  throw rtl::Exception(what + ": " + ssh_get_error(session));
}

template <typename Value>
void SetOption(ssh_session session, ssh_options_e option, const Value* value) {
  if (ssh_options_set(session, option, value) != SSH_OK) Fail("Can not set up the SSH session", session);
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
  if (!session) throw rtl::Exception("Can not create an SSH session.");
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
  if (KeyStorage) {
    SetOption(s, SSH_OPTIONS_KNOWNHOSTS, KeyStorage->FileName().c_str());
    SetOption(s, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null");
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
  const std::optional<PublicKey> stored = KeyStorage ? KeyStorage->Find(HostName, Port) : std::nullopt;
  bool accept = stored && stored->SameKeyAs(received);
  if (OnServerKeyValidate) OnServerKeyValidate(HostName, Port, received, accept);
  if (accept) return;
  if (stored && !stored->SameKeyAs(received))
    throw rtl::Exception("The key of SSH server " + ServerText() + " has changed: the server sent a " + received.type +
                         " key with fingerprint " + received.fingerprint + ", but the key stored in " +
                         KeyStorage->FileName() + " for this server has fingerprint " + stored->fingerprint +
                         ". The connection is refused. If the server's key was replaced on purpose, remove its line "
                         "from that file and connect again.");
  throw rtl::Exception("The key of SSH server " + ServerText() + " (fingerprint " + received.fingerprint +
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
