#pragma once

#include "base/log/Logger.h"
#include "platform/dac/Command.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dac {
class Connection;
} // namespace dac

class TCreateDestTableCommand;
class TDBObjectFactory;

/// Makes the tables of a set's next items while the current item's rows are copied: their
/// CREATE TABLE statements go over further connections of the target's logon, so that the server
/// makes those tables while it takes the rows of the current one. A table is described ahead of
/// its turn, and the lines that logs are held for its turn. Only a source table of at most
/// kMaxRows rows is described ahead, so that measuring its values ahead costs the current item
/// little, and only on a target whose statements go without waiting for them (MySQL).
///
/// Up to kLanes tables are on their way at once, each over a connection of its own, so that the
/// server makes one while it reads the structure of another. A table is described (Describe)
/// while the ones before it are still being made, and sent (SendNext) as soon as a connection is
/// free, so that the connections go from one creation to the next without waiting on the program.
/// Items are the run's item indexes, in the order the run takes them.
class TTableCreationAhead {
public:
  static constexpr std::int64_t kMaxRows = 10000;
  static constexpr int kLanes = 3;

  /// target is the destination side's factory, whose connection the others copy.
  explicit TTableCreationAhead(TDBObjectFactory& target);
  /// Closes the connections without waiting on them: a creation still on its way (its run never
  /// ended) is named in the log as a table that may have been made.
  ~TTableCreationAhead();
  TTableCreationAhead(const TTableCreationAhead&) = delete;
  TTableCreationAhead& operator=(const TTableCreationAhead&) = delete;

  /// Describes destSchema.destTable, item's table, from the source side's table for SendNext, when
  /// it can; where it cannot, nothing is kept and the table is made in its turn (why is logged at
  /// debug level). A description not yet sent is forgotten first.
  void Describe(int item, TDBObjectFactory& source, const std::string& sourceKind, const std::string& sourceSchema,
                const std::string& sourceTable, const std::string& destKind, const std::string& destSchema,
                const std::string& destTable);
  /// The item of the description not yet sent; -1 when there is none.
  int NextItem() const noexcept { return FNext.DestTable.empty() ? -1 : FNext.Item; }
  /// The destination name of the description not yet sent; empty when there is none.
  const std::string& NextDestTable() const noexcept { return FNext.DestTable; }
  /// Sends the creation Describe described over a free connection. Where it cannot be sent (no
  /// connection is free, or a table of the same name, letter case ignored, is on its way), the
  /// table is made in its turn.
  void SendNext();
  /// Forgets the description not yet sent.
  void ForgetNext() noexcept;
  /// Whether item's creation is on its way, of this source table (letter case ignored) into this
  /// destination name, described from the state of the source that the item reads now (no one
  /// wrote to it since), while the target's own connection still serves.
  bool Holds(int item, TDBObjectFactory& source, const std::string& sourceTable, const std::string& destTable) const;
  /// Waits for item's creation, then writes the lines held for it; command is swapped with the
  /// one that made the table, which keeps its indexes back and tells its notices. tableName gets
  /// the table's name. Raises as making the table in its turn would. False, with nothing swapped
  /// or written, when its connection was lost: the table is then to be made in its turn.
  bool Take(int item, std::string& tableName, std::unique_ptr<TCreateDestTableCommand>& command);
  /// The creations on their way for items before item, which did not take them, are dropped
  /// again, and that is logged.
  void DropBefore(int item) noexcept;
  /// Item makes or finds its table in its turn: DropBefore item, then the creations on their way
  /// for it or under destTable's name (letter case ignored), which nothing wrote to, are dropped
  /// again, and that is logged.
  void DropFor(int item, const std::string& destTable) noexcept;
  /// Every creation on its way is dropped again, and that is logged: their items make or find
  /// their tables in their turn, so that a list of the target's tables read now holds none made
  /// ahead.
  void DropAll() noexcept;
  /// How many tables may be on their way at once: fewer when the logon was allowed fewer
  /// connections, none once a connection was lost.
  int Lanes() const noexcept { return static_cast<int>(FUsableLanes); }
  /// DropFor every item and ForgetNext, then closes the connections; the next SendNext opens them
  /// again.
  void End() noexcept;

private:
  /// A table described ahead: its item, command and pair, the lines its description logged and
  /// the SourceVersion it was described at. An empty DestTable holds none.
  struct TAheadTable {
    int Item = -1;
    std::unique_ptr<TCreateDestTableCommand> Command;
    std::string SourceTable;
    std::string DestTable;
    std::vector<THeldLogLine> Lines;
    std::string SourceVersion;
  };
  /// A connection beside the target's own and the creation on its way over it.
  struct TLane {
    std::unique_ptr<dac::Connection> Connection;
    dac::Command Sender;
    TAheadTable Sent;
  };

  /// Whether the source table holds at most kMaxRows rows.
  static bool IsSmall(TDBObjectFactory& source, const std::string& schema, const std::string& table);
  /// The SQLite source's count of what other connections committed to it.
  static std::string SourceVersion(TDBObjectFactory& source);
  /// The lane item's creation is on its way over; none when it is not on its way.
  TLane* LaneOf(int item);
  const TLane* LaneOf(int item) const;
  /// A lane that carries no creation; none when every usable one does.
  TLane* FreeLane();
  /// Opens the lane's connection when it is not open.
  void Open(TLane& lane);
  /// The creation on its way over lane, which its item did not take: the table it made is dropped
  /// again over that lane's connection, and that is logged as such, or as dropped for an item
  /// that did not run.
  void Drop(TLane& lane, bool itemRuns) noexcept;

  TDBObjectFactory* FTarget;
  std::array<TLane, kLanes> FLanes;
  /// Lanes whose connection can be opened: a server that allows the logon fewer connections
  /// leaves fewer. None when even the first could not be opened, or one was lost: the run then
  /// makes its further tables in turn.
  std::size_t FUsableLanes = kLanes;
  /// Described, not yet sent.
  TAheadTable FNext;
};
