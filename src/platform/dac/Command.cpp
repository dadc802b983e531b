/*
 * Keeps a command's state in an Impl that is attached to its connection's core. Through
 * ReleaseNative the connection forgets a sent statement, and through Detach it cuts the command
 * loose when the connection goes. Send stores any failure instead of raising, and records the
 * session's number for its statement. Receive raises that failure, checks that the session's last
 * sent statement is still this one, and then takes the outcome. Moving a Command moves only the
 * pointer to its Impl, so the address the core holds stays valid.
 */
#include "platform/dac/Command.h"

#include "platform/dac/Connection.h"
#include "platform/dac/ConnectionCore.h"
#include "platform/rtl/Exception.h"

#include <exception>
#include <utility>

namespace dac {

struct Command::Impl final : detail::Attachment {
  detail::ConnectionCore* core = nullptr;
  bool sent = false;
  bool warningTexts = true;
  bool required = false;
  /// The session's number of the statement sent.
  std::uint64_t number = 0;
  /// A failure before the statement reached the session, raised by Receive.
  std::exception_ptr failure;
  detail::TextOutcome outcome;

  // Unregisters from the core, so the connection never calls into an Impl that is gone.
  ~Impl() override {
    if (core) core->Release(this);
  }
  // The session keeps what was sent; it settles the statement at its next use.
  void ReleaseNative() override { sent = false; }
  void Detach() override {
    sent = false;
    core = nullptr;
  }

  detail::Session& Session() const {
    if (!core) throw rtl::EDatabaseError("Command has no connection");
    return core->Live();
  }
};

Command::Command() : impl_(std::make_unique<Impl>()) {}

Command::Command(Connection& connection) : Command() { SetConnection(connection); }

Command::~Command() = default;
Command::Command(Command&&) noexcept = default;
Command& Command::operator=(Command&&) noexcept = default;

void Command::SetConnection(Connection& connection) {
  auto* core = &connection.Core();
  // Setting the same connection again changes nothing, and a sent statement stays pending. Another
  // connection drops the pending statement, because its reply belongs to the old session.
  if (impl_->core == core) return;
  if (impl_->core) impl_->core->Release(impl_.get());
  impl_->core = core;
  impl_->sent = false;
  core->Attach(impl_.get());
}

void Command::Execute(std::string_view sql) {
  Send(sql);
  Receive();
}

void Command::Send(std::string_view sql) {
  // sent is set before anything can fail, so Receive raises the stored failure rather than the
  // no-statement error.
  impl_->sent = true;
  impl_->failure = nullptr;
  try {
    detail::Session& session = impl_->Session();
    const detail::Session::WarningTextsScope scope(session, impl_->warningTexts);
    session.SendText(sql, impl_->required);
    impl_->number = session.SentTextNumber();
  } catch (...) {
    impl_->failure = std::current_exception();
  }
}

void Command::Receive() {
  if (!impl_->sent) throw rtl::EDatabaseError("Command.Receive: no statement was sent");
  impl_->sent = false;
  // Reset before anything can raise, so the outcome of an earlier statement is never read as this
  // one's after a failure.
  impl_->outcome = {};
  // The failure is taken out, so it is raised once.
  if (auto failure = std::exchange(impl_->failure, nullptr)) std::rethrow_exception(failure);
  detail::Session& session = impl_->Session();
  // Another statement sent since took this one's place: its outcome is not this one's to give.
  if (session.SentTextNumber() != impl_->number)
    throw rtl::EDatabaseError("Command.Receive: the statement's outcome was dropped for one sent after it");
  impl_->outcome = session.ReceiveText();
}

void Command::SetWarningTexts(bool read) noexcept { impl_->warningTexts = read; }

void Command::SetRequired(bool required) noexcept { impl_->required = required; }

bool Command::Sent() const noexcept { return impl_->sent; }
std::int64_t Command::RowsAffected() const noexcept { return impl_->outcome.affected; }
unsigned Command::WarningCount() const noexcept { return impl_->outcome.warnings.count; }
const std::string& Command::FirstWarning() const noexcept { return impl_->outcome.warnings.first; }

} // namespace dac
