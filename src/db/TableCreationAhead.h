#pragma once

#include "base/log/Logger.h"
#include "platform/dac/Command.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dac {
class Connection;
} // namespace dac

class TCreateDestTableCommand;
class TDBObjectFactory;

/// Makes the table of a set's next item while the current item's rows are copied: its CREATE
/// TABLE goes over a second connection of the target's logon, so that the server makes the one
/// table while it takes the rows of the other. The table is described ahead of its turn, and the
/// lines that logs are held for its turn. Only a source table of at most kMaxRows rows is
/// described ahead, so that measuring its values ahead costs the current item little, and only on
/// a target whose statements go without waiting for them (MySQL).
///
/// A table is described (Describe) while the one before it is still being made, and sent
/// (SendNext) as soon as that one was taken, so that the second connection goes from one
/// creation to the next without waiting on the program.
class TTableCreationAhead {
public:
  static constexpr std::int64_t kMaxRows = 10000;

  /// target is the destination side's factory, whose connection the second one copies.
  explicit TTableCreationAhead(TDBObjectFactory& target);
  /// Closes the second connection without waiting on it: a creation still on its way (its run
  /// never ended) is named in the log as a table that may have been made.
  ~TTableCreationAhead();
  TTableCreationAhead(const TTableCreationAhead&) = delete;
  TTableCreationAhead& operator=(const TTableCreationAhead&) = delete;

  /// Describes destSchema.destTable from the source side's table for SendNext, when it can; where
  /// it cannot, nothing is kept and the table is made in its turn (why is logged at debug level).
  /// A description not yet sent is forgotten first.
  void Describe(TDBObjectFactory& source, const std::string& sourceKind, const std::string& sourceSchema,
                const std::string& sourceTable, const std::string& destKind, const std::string& destSchema,
                const std::string& destTable);
  /// The destination name of the description not yet sent; empty when there is none.
  const std::string& NextDestTable() const noexcept { return FNext.DestTable; }
  /// Sends the creation Describe described; a creation on its way that no item took is dropped
  /// first. Where it cannot be sent, the table is made in its turn.
  void SendNext();
  /// Forgets the description not yet sent.
  void ForgetNext() noexcept;
  /// Whether the creation on its way is the one of this source table (letter case ignored) into
  /// this destination name, described from the state of the source that the item reads now (no
  /// one wrote to it since), while the target's own connection still serves.
  bool Holds(TDBObjectFactory& source, const std::string& sourceTable, const std::string& destTable) const;
  /// Waits for the creation on its way, then writes the lines held for it; command is swapped with
  /// the one that made the table, which keeps its indexes back and tells its notices. tableName
  /// gets the table's name. Raises as making the table in its turn would. False, with nothing
  /// swapped or written, when the second connection was lost: the table is then to be made in
  /// its turn.
  bool Take(std::string& tableName, std::unique_ptr<TCreateDestTableCommand>& command);
  /// A creation on its way that no item took: the table it made, which nothing wrote to, is
  /// dropped again over the second connection, and that is logged.
  void Drop() noexcept;
  /// Drop and ForgetNext, then closes the second connection; the next SendNext opens it again.
  void End() noexcept;

private:
  /// A table described ahead: its command, its pair, the lines its description logged and the
  /// SourceVersion it was described at. An empty DestTable holds none.
  struct TAheadTable {
    std::unique_ptr<TCreateDestTableCommand> Command;
    std::string SourceTable;
    std::string DestTable;
    std::vector<THeldLogLine> Lines;
    std::string SourceVersion;
  };

  /// Whether the source table holds at most kMaxRows rows.
  static bool IsSmall(TDBObjectFactory& source, const std::string& schema, const std::string& table);
  /// The SQLite source's count of what other connections committed to it.
  static std::string SourceVersion(TDBObjectFactory& source);
  /// Opens the second connection when it is not open.
  void Open();

  TDBObjectFactory* FTarget;
  std::unique_ptr<dac::Connection> FSibling;
  dac::Command FSender;
  /// Described, not yet sent.
  TAheadTable FNext;
  /// On its way over the second connection.
  TAheadTable FSent;
  /// The second connection could not be opened: the run makes its tables in turn.
  bool FUnavailable = false;
};
