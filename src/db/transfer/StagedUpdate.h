#pragma once

#include "db/dialects/DBHelper.h"
#include "platform/dac/Command.h"
#include "platform/dac/Query.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace dac {
class Connection;
} // namespace dac

class TSqlCreator;

/// Updates the rows of a batch by a unique key in one statement: the rows go into a temporary
/// table of the session made from the target's own columns, and one UPDATE ... JOIN on the key
/// sets the target's rows from it. The rows the update matched tell whether each row of the
/// batch found a row of its own; when they fall short (a key not there, NULL or repeated), the
/// caller undoes the statement. The table is emptied after every batch and dropped by Close; a
/// lost connection takes it along.
class TStagedUpdate {
public:
  /// The staged update of the builder's statements, its table made on the connection; none when
  /// the load type, the key or the kind do not allow one, or the session refuses the table (a
  /// user without the right to make temporary tables). Raises a lost connection.
  static std::unique_ptr<TStagedUpdate> Open(TSqlCreator& sqlCreator, dac::Connection& connection);

  /// The statement that inserts one row into the table; its parameters are the update's.
  const std::string& InsertSql() const { return FSql.insert; }
  /// Sends the first rows elements of query, whose statement is InsertSql, into the table without
  /// waiting; Advance or Receive sends the update once they are in. Raises nothing: Receive raises
  /// what failed. The query stays the caller's and is not used otherwise until then.
  /// ready is what query.Ready gave for those elements, if it was asked.
  void Send(dac::Query& query, std::size_t rows, dac::ReadyArray ready) noexcept;
  /// Waits for the rows Send sent, if their reply is still due, and sends the update without
  /// waiting for it: called while the caller fills the next rows, it keeps the server at work.
  /// Raises nothing.
  void Advance() noexcept;
  /// The rows the update sent matched; raises what emptying the table before, inserting the rows
  /// or updating failed with.
  std::int64_t Receive();
  /// Sends the statement that empties the table, without waiting: the next Send learns its outcome.
  void Empty() noexcept;
  /// Sends the statement that drops the table, without waiting; what became of it is not learnt.
  void Close() noexcept;

private:
  TStagedUpdate(dac::Connection& connection, TStagedUpdateSql sql);
  /// Makes the table by the first of its statements that succeeds; before a statement's second
  /// try, drops one of the name an earlier run of the session may have left.
  bool Create();
  /// Learns the outcome of the statement that emptied the table.
  void ReceiveEmptied();

  dac::Command FCommand;
  TStagedUpdateSql FSql;
  /// What failed in Send, for Receive to raise.
  std::exception_ptr FFailure;
  /// The statement that empties the table was sent and its outcome is still to be learnt.
  bool FEmptying = false;
  /// The query whose rows Send sent, until Advance sends the update; not owned.
  dac::Query* FInserting = nullptr;
};
