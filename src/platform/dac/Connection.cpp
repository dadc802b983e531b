/*
 * Keeps all state of a connection in a ConnectionCore held by pointer. Moving a Connection
 * therefore leaves the core where it is, together with the attachments and hooks that point at it.
 * ForStatement guards statements: it refuses while busy, first calls the release hook of a partly
 * read result, and then returns the live session. busy counts both the wait hook's run and
 * RunBusy's work, so a statement started from inside either raises the busy error. Hooks are kept
 * in the core, passed to the session on Connect, and copied by siblings.
 */
#include "platform/dac/Connection.h"

#include "platform/dac/ConnectionCore.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <future>
#include <utility>

namespace dac {

namespace detail {

Session& ConnectionCore::Live() {
  // Raises when not connected instead of handing out a null session.
  if (!session) throw rtl::EDatabaseError("Connection is not connected");
  return *session;
}

Session& ConnectionCore::ForStatement() {
  RequireIdle();
  if (release) {
    // Cleared first: the holder's own reading must not call it again.
    const auto hook = std::move(release);
    ClearRelease(releaseOwner);
    hook();
  }
  return Live();
}

void ConnectionCore::RequireIdle() const {
  if (busy > 0)
    throw rtl::EDatabaseError("The connection is busy running another statement; wait until it ends or stop it");
}

void ConnectionCore::Wait() noexcept {
  // Without a user hook this does nothing. It never re-enters: busy above 0 means the hook or
  // RunBusy's work is already running, so a statement that waits inside them returns without
  // calling the hook again.
  if (!waitHook || busy > 0) return;
  ++busy;
  // CancelStatement, called from the hook, acts only while this flag says a statement waits.
  inStatement = true;
  try {
    // A copy: the hook may set another hook on this connection while it runs.
    const auto hook = waitHook;
    hook();
  } catch (...) {
    // The hook is a message pump whose handlers report their own errors.
  }
  inStatement = false;
  --busy;
}

void ConnectionCore::SetRelease(const void* owner, std::function<void()> hook) {
  releaseOwner = owner;
  release = std::move(hook);
}

void ConnectionCore::ClearRelease(const void* owner) {
  // A holder that was replaced clears nothing, so it cannot remove the hook of the holder after
  // it.
  if (releaseOwner != owner) return;
  releaseOwner = nullptr;
  release = nullptr;
}

void ConnectionCore::PassWaitHook() {
  // The session's hook only calls Wait, which finds the user's hook of the moment; it changes
  // only when there comes to be one or none, never while a statement waits in it.
  if (!session || session->HasWaitHook() == static_cast<bool>(waitHook)) return;
  // Reached only when the user hook came or went. For example, a first hook installs the relay,
  // while replacing one hook by another returns early above.
  if (waitHook)
    session->SetWaitHook([this] { Wait(); });
  else
    session->SetWaitHook(nullptr);
}

void ConnectionCore::Attach(Attachment* attachment) { attachments.push_back(attachment); }

void ConnectionCore::Release(Attachment* attachment) {
  // Removes every entry of the attachment.
  attachments.erase(std::remove(attachments.begin(), attachments.end(), attachment), attachments.end());
}

} // namespace detail

Connection::Connection(std::string providerName) : core_(std::make_unique<detail::ConnectionCore>()) {
  core_->providerName = std::move(providerName);
}

Connection::~Connection() {
  // A Connection that was moved from has no core and does nothing.
  if (!core_) return;
  Disconnect();
  // Attachments that outlive the connection forget its core, so their later use raises "no
  // connection" instead of reaching a freed core.
  for (auto* attachment : core_->attachments) attachment->Detach();
}

Connection::Connection(Connection&&) noexcept = default;

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    // The old core goes into a temporary. It is disconnected, and its attachments detached, when
    // the block ends, after this one has taken other's core.
    Connection old(std::move(*this));
    core_ = std::move(other.core_);
  }
  return *this;
}

const std::string& Connection::ProviderName() const { return core_->providerName; }
const std::string& Connection::Server() const { return core_->settings.server; }
void Connection::SetServer(std::string server) { core_->settings.server = std::move(server); }
int Connection::Port() const { return core_->settings.port; }
void Connection::SetPort(int port) { core_->settings.port = port; }
const std::string& Connection::Username() const { return core_->settings.username; }
void Connection::SetUsername(std::string user) { core_->settings.username = std::move(user); }
const std::string& Connection::Password() const { return core_->settings.password; }
void Connection::SetPassword(std::string password) { core_->settings.password = std::move(password); }
const std::string& Connection::Database() const { return core_->settings.database; }

void Connection::SetDatabase(std::string database) {
  // The session switches before the new name is stored, so if the switch raises, the stored
  // database stays the old one.
  if (core_->session && core_->providerName == "MySQL") core_->session->SetDatabase(database);
  core_->settings.database = std::move(database);
}

void Connection::SetSpecificOption(const std::string& name, std::string value) {
  core_->settings.options[name] = std::move(value);
}

std::string Connection::SpecificOption(const std::string& name) const { return core_->settings.Option(name); }

bool Connection::HasSpecificOption(const std::string& name) const { return core_->settings.options.count(name) != 0; }

// Negative values become 0, so -5 waits for ever, as 0 does.
void Connection::SetNetworkTimeout(int seconds) { core_->settings.networkTimeout = std::max(seconds, 0); }
int Connection::NetworkTimeout() const { return core_->settings.networkTimeout; }

void Connection::Connect() {
  // Connecting an open connection does nothing. Providers are matched by exact name, so any other
  // spelling is refused.
  if (core_->session) return;
  if (core_->providerName == "SQLite")
    core_->session = detail::OpenSqliteSession(core_->settings);
  else if (core_->providerName == "MySQL")
    core_->session = detail::OpenMysqlSession(core_->settings);
  else
    throw rtl::EDatabaseError("Provider \"" + core_->providerName + "\" is not supported");
  // Hooks set before Connect reach the new session here.
  core_->PassWaitHook();
  core_->session->SetStopWaiting(core_->stopWaiting);
}

Connection Connection::Sibling() const {
  // The settings statement is read through ForStatement, so a busy connection raises, and a partly
  // read result is released first.
  return OpenSibling(core_->ForStatement().SessionSettingsStatement(), {}, true);
}

std::vector<Connection> Connection::Siblings(std::size_t count, const std::string& sessionSql) const {
  const std::string settings = core_->ForStatement().SessionSettingsStatement();
  // Each opens on a thread of its own, without the hooks, which belong to this thread: only the
  // logon and the session's first statements run there, bounded by the network time limits.
  std::vector<std::future<Connection>> opening;
  for (std::size_t i = 0; i < count; ++i)
    opening.push_back(std::async(std::launch::async, [&] { return OpenSibling(settings, sessionSql, false); }));
  std::vector<Connection> opened;
  for (std::future<Connection>& sibling : opening) {
    try {
      // get raises a sibling's failure, and that sibling is then left out. The rest keep the order
      // in which they were started.
      opened.push_back(sibling.get());
    } catch (const std::exception&) {
      continue;
    }
    opened.back().TakeHooksOf(*this);
  }
  return opened;
}

Connection Connection::OpenSibling(const std::string& settings, const std::string& sessionSql, bool withHooks) const {
  Connection sibling(core_->providerName);
  // The sibling copies every logon setting, option and time limit of this one.
  sibling.core_->settings = core_->settings;
  if (withHooks) sibling.TakeHooksOf(*this);
  sibling.Connect();
  for (const std::string* sql : {&settings, &sessionSql})
    if (!sql->empty()) sibling.ExecSQL(*sql);
  return sibling;
}

void Connection::TakeHooksOf(const Connection& other) {
  core_->waitHook = other.core_->waitHook;
  core_->stopWaiting = other.core_->stopWaiting;
  core_->linkEnd = other.core_->linkEnd;
  // An open session gets the hooks now. Otherwise Connect passes them later.
  core_->PassWaitHook();
  if (core_->session) core_->session->SetStopWaiting(core_->stopWaiting);
}

bool Connection::Ended() const { return !core_->session || core_->session->Ended(); }

void Connection::Disconnect() {
  if (!core_->session) return;
  // Refused while busy, so the session is not destroyed while a statement's wait is still using
  // it.
  core_->RequireIdle();
  // Attachments drop their native handles before the session that made them is freed.
  for (auto* attachment : core_->attachments) attachment->ReleaseNative();
  core_->session.reset();
}

bool Connection::Connected() const { return core_->session != nullptr; }

void Connection::StartTransaction() { core_->ForStatement().StartTransaction(); }
void Connection::Commit() { core_->ForStatement().Commit(); }
void Connection::Rollback() { core_->ForStatement().Rollback(); }
// False when not connected, where the calls below raise instead.
bool Connection::InTransaction() const { return core_->session && core_->session->InTransaction(); }
std::string Connection::ServerVersion() const { return core_->Live().ServerVersion(); }
std::uint64_t Connection::MaxAllowedPacket() const { return core_->Live().MaxPacket(); }
bool Connection::RunsArraysInBulk() const { return core_->Live().RunsArraysInBulk(); }
bool Connection::NoBackslashEscapes() const {
  return core_->Live().Syntax() == SqlSyntax::MysqlNoBackslashEscapes;
}
void Connection::ExecSQL(const std::string& sql) { core_->ForStatement().ExecuteDirect(sql); }
// SendWithNext, Literal and AppendLiteral use Live, not ForStatement. They neither check busy nor
// release a partly read result.
void Connection::SendWithNext(std::string sql) { core_->Live().SendWithNext(std::move(sql)); }
std::string Connection::Literal(const Value& value) const { return core_->Live().Literal(value); }
void Connection::AppendLiteral(const Value& value, std::string& out) const { core_->Live().AppendLiteral(value, out); }

void Connection::SetWaitHook(std::function<void()> hook) {
  core_->waitHook = std::move(hook);
  core_->PassWaitHook();
}

const std::function<void()>& Connection::WaitHook() const { return core_->waitHook; }

void Connection::SetLinkEndHook(std::function<std::string()> hook) { core_->linkEnd = std::move(hook); }

std::string Connection::LinkEnd() const { return core_->linkEnd ? core_->linkEnd() : std::string(); }

void Connection::CancelStatement() {
  // Outside the hook's run inStatement is false, so nothing is cancelled.
  if (core_->inStatement && core_->session) core_->session->CancelStatement();
}

void Connection::SetStopWaiting(std::function<bool()> stop) {
  core_->stopWaiting = std::move(stop);
  // A later Connect passes the function to its new session as well.
  if (core_->session) core_->session->SetStopWaiting(core_->stopWaiting);
}

// The guard's destructor lowers busy again even when work raises.
void Connection::RunBusy(const std::function<void()>& work) {
  ++core_->busy;
  struct Leave {
    int& busy;
    ~Leave() { --busy; }
  } leave{core_->busy};
  work();
}


// The core stores the hook, and ForStatement calls it once before the next statement.
void Connection::SetReleaseHook(const void* owner, std::function<void()> hook) {
  core_->SetRelease(owner, std::move(hook));
}

} // namespace dac
