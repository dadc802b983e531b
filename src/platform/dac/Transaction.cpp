#include "platform/dac/Transaction.h"

#include "platform/dac/Connection.h"
#include "platform/dac/ConnectionCore.h"

namespace dac {

Transaction::Transaction(Connection& connection) : core_(&connection.Core()) { core_->Live().StartTransaction(); }

Transaction::Transaction(Transaction&& other) noexcept : core_(other.core_) { other.core_ = nullptr; }

Transaction::~Transaction() {
  if (!core_ || !core_->session) return;
  try {
    core_->session->Rollback();
  } catch (...) {
    // Rolling back runs while another error may be unwinding; it must not replace it.
  }
}

void Transaction::Commit() {
  core_->Live().Commit();
  core_ = nullptr;
}

} // namespace dac
