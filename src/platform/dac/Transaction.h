#pragma once

#include <memory>
#include <string>

namespace dac {

class Connection;

/// A transaction that commits only when told; destroyed without Commit it rolls back.
///
/// It is registered with its connection like a query: when the connection closes or is
/// destroyed first, the server has undone the transaction and the object is left harmless (its
/// destruction touches nothing). A second Commit, a Rollback after Commit or a Commit after the
/// transaction ended are usage errors that name the transaction. A Commit that loses the
/// connection ends the transaction (rtl::EConnectionLost, rtl::ECommitInDoubt); one that fails
/// otherwise leaves it open, to be rolled back.
class Transaction {
public:
  /// Starts the transaction; raises when the connection is in a transaction already, which a new
  /// one would commit on MySQL without a word.
  explicit Transaction(Connection& connection, std::string name = {});
  ~Transaction();
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit();
  /// Commits what was done so far and goes on as a new transaction at once, which on MySQL takes
  /// no round trip more than Commit. Ends as Commit does when it fails.
  void CommitAndContinue();
  /// Undoes the transaction; nothing happens when it was rolled back or ended with its connection.
  void Rollback();
  /// Neither committed nor rolled back, and its connection still open.
  bool Active() const noexcept;
  const std::string& Name() const noexcept;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

} // namespace dac
