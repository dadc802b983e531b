#pragma once

namespace dac {

class Connection;
namespace detail {
struct ConnectionCore;
} // namespace detail

/// A transaction that commits only when told; destroyed without Commit it rolls back.
class Transaction {
public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit();

private:
  detail::ConnectionCore* core_;
};

} // namespace dac
