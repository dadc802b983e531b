#include "platform/dac/Connection.h"

#include "platform/dac/ConnectionCore.h"
#include "platform/rtl/Exception.h"

#include <algorithm>

namespace dac {

namespace detail {

Session& ConnectionCore::Live() {
  if (!session) throw rtl::EDatabaseError("Connection is not connected");
  return *session;
}

void ConnectionCore::Attach(Attachment* attachment) { attachments.push_back(attachment); }

void ConnectionCore::Release(Attachment* attachment) {
  attachments.erase(std::remove(attachments.begin(), attachments.end(), attachment), attachments.end());
}

} // namespace detail

Connection::Connection(std::string providerName) : core_(std::make_unique<detail::ConnectionCore>()) {
  core_->providerName = std::move(providerName);
}

Connection::~Connection() {
  if (!core_) return;
  Disconnect();
  for (auto* attachment : core_->attachments) attachment->Detach();
}

Connection::Connection(Connection&&) noexcept = default;

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    Connection old(std::move(*this));
    core_ = std::move(other.core_);
  }
  return *this;
}

const std::string& Connection::ProviderName() const { return core_->providerName; }
void Connection::SetProviderName(std::string name) { core_->providerName = std::move(name); }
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
  if (core_->session && core_->providerName == "MySQL") core_->session->SetDatabase(database);
  core_->settings.database = std::move(database);
}

void Connection::SetSpecificOption(const std::string& name, std::string value) {
  core_->settings.options[name] = std::move(value);
}

std::string Connection::SpecificOption(const std::string& name) const { return core_->settings.Option(name); }

bool Connection::HasSpecificOption(const std::string& name) const { return core_->settings.options.count(name) != 0; }

void Connection::Connect() {
  if (core_->session) return;
  if (core_->providerName == "SQLite")
    core_->session = detail::OpenSqliteSession(core_->settings);
  else if (core_->providerName == "MySQL")
    core_->session = detail::OpenMysqlSession(core_->settings);
  else
    throw rtl::EDatabaseError("Provider \"" + core_->providerName + "\" is not supported");
}

void Connection::Disconnect() {
  if (!core_->session) return;
  for (auto* attachment : core_->attachments) attachment->ReleaseNative();
  core_->session.reset();
}

bool Connection::Connected() const { return core_->session != nullptr; }

void Connection::StartTransaction() { core_->Live().StartTransaction(); }
void Connection::Commit() { core_->Live().Commit(); }
void Connection::Rollback() { core_->Live().Rollback(); }
bool Connection::InTransaction() const { return core_->session && core_->session->InTransaction(); }
std::string Connection::ServerVersion() const { return core_->Live().ServerVersion(); }
void Connection::ExecSQL(const std::string& sql) { core_->Live().ExecuteDirect(sql); }
std::string Connection::Literal(const Value& value) const { return core_->Live().Literal(value); }
void Connection::AppendLiteral(const Value& value, std::string& out) const { core_->Live().AppendLiteral(value, out); }

} // namespace dac
