#include "platform/dac/Transaction.h"

#include "platform/dac/Connection.h"
#include "platform/dac/ConnectionCore.h"
#include "platform/rtl/Exception.h"

namespace dac {

enum class TransactionState { Active, Committed, RolledBack, EndedWithConnection };

struct Transaction::Impl final : detail::Attachment {
  detail::ConnectionCore* core = nullptr;
  std::string name;
  TransactionState state = TransactionState::Active;

  ~Impl() override {
    if (core) core->Release(this);
  }

  // Closing the connection ends the session, and the server undoes what it held.
  void ReleaseNative() override {
    if (state == TransactionState::Active) state = TransactionState::EndedWithConnection;
  }
  void Detach() override {
    ReleaseNative();
    core = nullptr;
  }

  std::string Title() const { return name.empty() ? "The transaction" : "The transaction \"" + name + "\""; }

  [[noreturn]] void Misuse(const std::string& what) const { throw rtl::EInternalError(Title() + " " + what); }

  /// Raises the usage error of a commit of a transaction that ended.
  void RequireActive() const {
    switch (state) {
    case TransactionState::Committed:
      Misuse("was committed already; it cannot be committed again.");
    case TransactionState::RolledBack:
      Misuse("was rolled back; it cannot be committed.");
    case TransactionState::EndedWithConnection:
      Misuse("ended when its connection closed; it cannot be committed.");
    case TransactionState::Active:
      break;
    }
  }

  /// Ends the transaction by COMMIT or ROLLBACK on its session. A lost connection ends it as
  /// well, the server having undone it (or, for a COMMIT in doubt, perhaps not).
  void End(void (detail::Session::*command)(), TransactionState ended) {
    try {
      (core->ForStatement().*command)();
    } catch (const rtl::EConnectionLost&) {
      state = TransactionState::EndedWithConnection;
      throw;
    }
    state = ended;
  }
};

Transaction::Transaction(Connection& connection, std::string name) : impl_(std::make_unique<Impl>()) {
  impl_->name = std::move(name);
  detail::Session& session = connection.Core().ForStatement();
  if (session.InTransaction()) impl_->Misuse("cannot start: the connection is in a transaction already.");
  session.StartTransaction();
  impl_->core = &connection.Core();
  impl_->core->Attach(impl_.get());
}

Transaction::Transaction(Transaction&& other) noexcept = default;

Transaction::~Transaction() {
  if (!impl_ || impl_->state != TransactionState::Active) return;
  try {
    impl_->core->Live().Rollback();
  } catch (...) {
    // Rolling back runs while another error may be unwinding; it must not replace it.
  }
}

void Transaction::Commit() {
  impl_->RequireActive();
  impl_->End(&detail::Session::Commit, TransactionState::Committed);
}

void Transaction::CommitAndContinue() {
  impl_->RequireActive();
  impl_->End(&detail::Session::CommitAndChain, TransactionState::Active);
}

void Transaction::Rollback() {
  if (impl_->state == TransactionState::Committed) impl_->Misuse("was committed already; it cannot be rolled back.");
  if (impl_->state != TransactionState::Active) return;
  impl_->End(&detail::Session::Rollback, TransactionState::RolledBack);
}

bool Transaction::Active() const noexcept { return impl_ && impl_->state == TransactionState::Active; }

const std::string& Transaction::Name() const noexcept { return impl_->name; }

} // namespace dac
