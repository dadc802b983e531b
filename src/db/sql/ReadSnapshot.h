#pragma once

#include <string>

namespace dac {
class Connection;
} // namespace dac

/// While it lives, a connection that only reads does so in one read transaction, where its kind
/// keeps one cheaply (SQLite): every statement sees one state of the database, and the file's
/// lock is taken and checked once rather than for each statement. A connection already in a
/// transaction is left to it; so is a connection the transaction no longer holds at the end.
/// Neither beginning nor ending raises: a connection that cannot take the transaction reads as
/// it would without one.
class TReadSnapshot {
public:
  /// connection is not owned and must outlive the snapshot; none takes nothing.
  explicit TReadSnapshot(dac::Connection* connection);
  ~TReadSnapshot();
  TReadSnapshot(const TReadSnapshot&) = delete;
  TReadSnapshot& operator=(const TReadSnapshot&) = delete;

private:
  dac::Connection* FConnection = nullptr;
  /// The statement that ends the transaction begun here; empty when none was begun.
  std::string FEndSql;
};
