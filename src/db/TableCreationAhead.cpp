/*
 * Creates small SQLite tables' MySQL destination tables ahead of their turn, on extra connections
 * (lanes) beside the target's own. Describe prepares the next item's creation command and holds
 * its log lines, and SendNext sends that command on a free lane. When the item runs, Holds checks
 * that the source table is unchanged, and Take receives the created table and replays the held
 * lines. Items that will not use their table are handled by DropBefore, DropFor and DropAll, and
 * End resets everything. FNext holds the described creation not yet sent; each lane's Sent holds
 * one sent creation, and a lane is free when its DestTable is empty.
 */
#include "db/TableCreationAhead.h"

#include "base/log/Log.h"
#include "db/CreateDestTableCommand.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <utility>

namespace {

TLogger& Log() { return TLog::GetDefaultLogger(); }

} // namespace

TTableCreationAhead::TTableCreationAhead(TDBObjectFactory& target) : FTarget(&target) {}

// A creation still pending here is only logged as an error; its table is not dropped.
TTableCreationAhead::~TTableCreationAhead() {
  for (const TLane& lane : FLanes) {
    if (lane.Sent.DestTable.empty()) continue;
    try {
      Log().Error("Table \"" + lane.Sent.DestTable + "\" may have been made ahead of its item, which did not run.");
    } catch (...) {
      // The log could not take the line; nothing else is left to do here.
    }
  }
}

void TTableCreationAhead::Describe(int item, TDBObjectFactory& source, const std::string& sourceKind,
                                   const std::string& sourceSchema, const std::string& sourceTable,
                                   const std::string& destKind, const std::string& destSchema,
                                   const std::string& destTable) {
  // Clearing first means a skipped or failed description leaves nothing for SendNext.
  ForgetNext();
  // This only runs for a SQLite source writing into MySQL, with a usable lane and a target
  // connection still alive.
  if (FUsableLanes == 0 || FTarget->GetConnection().ProviderName() != "MySQL" ||
      source.GetConnection().ProviderName() != "SQLite" || FTarget->GetConnection().Ended())
    return;
  // DestTable is set last, so an exception before it leaves FNext empty and SendNext returns at
  // once.
  try {
    if (!IsSmall(source, sourceSchema, sourceTable)) return;
    const std::string version = SourceVersion(source);
    // The command object is kept and reused from one description to the next.
    if (!FNext.Command) FNext.Command = std::make_unique<TCreateDestTableCommand>(*FTarget);
    {
      // The description's log lines are captured here and written by Take or dropped, so they show
      // at the item's own turn.
      TLogHold hold(Log());
      FNext.Command->DescribeFromSourceTable(source, sourceKind, sourceSchema, sourceTable, destKind, destSchema,
                                             destTable);
      FNext.Lines = hold.Take();
    }
    FNext.Item = item;
    FNext.SourceVersion = version;
    FNext.SourceTable = sourceTable;
    FNext.DestTable = destTable;
  } catch (const std::exception& error) {
    Log().Debug("The table \"" + destTable + "\" is made in its turn: " + error.what());
  }
}

void TTableCreationAhead::SendNext() {
  if (FNext.DestTable.empty()) return;
  // The first free usable lane is picked. It is given up when any lane, usable or not, already
  // carries the same table name in any letter case.
  TLane* lane = FreeLane();
  // Two creations of one name on their way would race; the second is made in its turn, when
  // the first has made the table it writes into.
  for (const TLane& other : FLanes)
    if (rtl::SameText(other.Sent.DestTable, FNext.DestTable)) lane = nullptr;
  if (!lane) {
    ForgetNext();
    return;
  }
  try {
    // Open may throw when no connection can be made. It then also lowers FUsableLanes.
    Open(*lane);
    // The new table's structure is read right behind its creation, on the same round trip.
    FTarget->GetDictionary().SendStructureReadingOver(*lane->Connection, FNext.Command->SentSchema(),
                                                      FNext.Command->SentTable());
    FNext.Command->SendDescribed(lane->Sender);
  } catch (const std::exception& error) {
    Log().Debug("The table \"" + FNext.DestTable + "\" is made in its turn: " + error.what());
    ForgetNext();
    return;
  }
  // The lane takes the sent creation. FNext takes the lane's old, empty entry with that entry's
  // command, which ForgetNext clears apart from the command.
  std::swap(lane->Sent, FNext);
  ForgetNext();
}

// The command is left in place so a later Describe can reuse it.
void TTableCreationAhead::ForgetNext() noexcept {
  FNext.Item = -1;
  FNext.SourceTable.clear();
  FNext.DestTable.clear();
  FNext.Lines.clear();
  FNext.SourceVersion.clear();
}

bool TTableCreationAhead::IsSmall(TDBObjectFactory& source, const std::string& schema, const std::string& table) {
  dac::Query query(source.GetConnection());
  // Counting stops one row past kMaxRows, so a large table is not counted in full. Any count above
  // kMaxRows means the table is too big.
  query.SetSQL(source.GetDictionary().GetCountUpToSql(schema, table, static_cast<int>(kMaxRows) + 1));
  query.Open();
  return std::stoll(query.AsString(std::size_t{0})) <= kMaxRows;
}

std::string TTableCreationAhead::SourceVersion(TDBObjectFactory& source) {
  dac::Query query(source.GetConnection());
  // SQLite's data_version changes when another connection commits to the database, so Holds can
  // tell whether the source changed since the description.
  query.SetSQL("pragma data_version");
  query.Open();
  return query.AsString(std::size_t{0});
}

TTableCreationAhead::TLane* TTableCreationAhead::LaneOf(int item) {
  return const_cast<TLane*>(std::as_const(*this).LaneOf(item));
}

const TTableCreationAhead::TLane* TTableCreationAhead::LaneOf(int item) const {
  // Every lane is searched, including lanes beyond FUsableLanes, because those may still hold a
  // sent creation.
  for (const TLane& lane : FLanes)
    if (!lane.Sent.DestTable.empty() && lane.Sent.Item == item) return &lane;
  return nullptr;
}

TTableCreationAhead::TLane* TTableCreationAhead::FreeLane() {
  // Only the first FUsableLanes lanes are offered for new creations.
  for (std::size_t index = 0; index < FUsableLanes; ++index)
    if (FLanes[index].Sent.DestTable.empty()) return &FLanes[index];
  return nullptr;
}

void TTableCreationAhead::Open(TLane& lane) {
  // A connection the server ended while it waited (its idle time ran out) is opened anew.
  if (lane.Connection && lane.Connection->Ended()) lane.Connection.reset();
  if (lane.Connection) return;
  try {
    // The lane gets a sibling of the target's connection.
    lane.Connection = std::make_unique<dac::Connection>(FTarget->GetConnection().Sibling());
  } catch (const std::exception&) {
    // A logon allowed fewer connections goes on with the lanes it has, or with none.
    FUsableLanes = static_cast<std::size_t>(&lane - FLanes.data());
    throw;
  }
  lane.Sender.SetConnection(*lane.Connection);
}

bool TTableCreationAhead::Holds(int item, TDBObjectFactory& source, const std::string& sourceTable,
                                const std::string& destTable) const {
  // The destination name must match exactly, but the source table in any letter case. Each call
  // runs a query on the source connection to compare its version.
  const TLane* lane = LaneOf(item);
  return lane && lane->Sent.DestTable == destTable && rtl::SameText(lane->Sent.SourceTable, sourceTable) &&
         SourceVersion(source) == lane->Sent.SourceVersion && !FTarget->GetConnection().Ended();
}

bool TTableCreationAhead::Take(int item, std::string& tableName, std::unique_ptr<TCreateDestTableCommand>& command) {
  TLane* lane = LaneOf(item);
  if (!lane) return false;
  TAheadTable& sent = lane->Sent;
  // The names are cleared first, so the lane counts as free whatever follows.
  sent.SourceTable.clear();
  sent.DestTable.clear();
  const std::vector<THeldLogLine> lines = std::exchange(sent.Lines, {});
  try {
    sent.Command->ReceiveCreated(tableName, lane->Sender);
  } catch (const rtl::EConnectionLost& loss) {
    // Described again in its turn, which logs it again.
    Log().Debug(std::string("A connection beside the target's own was lost: ") + loss.what());
    // After a lost connection, no lane is used until End. The item is then told to make its own
    // table.
    lane->Connection.reset();
    FUsableLanes = 0;
    ForgetNext();
    return false;
  } catch (const std::exception&) {
    // The held lines are written before the error is raised again, so its context still shows in
    // the log.
    TLogHold::Write(Log(), lines);
    throw;
  }
  TLogHold::Write(Log(), lines);
  try {
    // A failed structure read is only logged; the dictionary reads the structure in its turn.
    FTarget->GetDictionary().KeepStructureReadOver(*lane->Connection, sent.Command->SentSchema(), tableName);
  } catch (const std::exception& error) {
    Log().Debug("The structure of \"" + tableName + "\" is read in its turn: " + error.what());
  }
  // The caller gets the command, and the lane keeps the caller's previous one.
  std::swap(command, sent.Command);
  return true;
}

// Items before the given one will not run, so their tables are dropped and reported as belonging
// to items that did not run.
void TTableCreationAhead::DropBefore(int item) noexcept {
  for (TLane& lane : FLanes)
    if (!lane.Sent.DestTable.empty() && lane.Sent.Item < item) Drop(lane, false);
}

// Earlier items are dropped first. Then a lane for this item, or for the same destination name in
// any letter case, is dropped as well, since the item will make or find its own table.
void TTableCreationAhead::DropFor(int item, const std::string& destTable) noexcept {
  DropBefore(item);
  for (TLane& lane : FLanes)
    if (!lane.Sent.DestTable.empty() && (lane.Sent.Item == item || rtl::SameText(lane.Sent.DestTable, destTable)))
      Drop(lane, true);
}

void TTableCreationAhead::DropAll() noexcept {
  for (TLane& lane : FLanes)
    if (!lane.Sent.DestTable.empty()) Drop(lane, true);
}

void TTableCreationAhead::Drop(TLane& lane, bool itemRuns) noexcept {
  TAheadTable& sent = lane.Sent;
  // The lane is freed before anything that can fail.
  sent.SourceTable.clear();
  sent.DestTable.clear();
  sent.Lines.clear();
  // Logging may fail too (a full disk): nothing of it leaves a function that must not raise.
  try {
    const std::string item =
        itemRuns ? "its item, which makes or finds its table in its turn" : "its item, which did not run";
    std::string table;
    try {
      // The creation's result must be received before the lane can be used again. A creation that
      // failed leaves nothing to drop.
      sent.Command->ReceiveCreated(table, lane.Sender);
    } catch (const std::exception& error) {
      Log().Debug("A table to be made ahead of " + item + ", was not made: " + error.what());
      return;
    }
    const std::string name = sent.Command->SentSchema() + "." + table;
    try {
      // The drop runs on the lane's own connection, the one that made the table.
      lane.Connection->ExecSQL(FTarget->GetDictionary().GetDropTableSql(sent.Command->SentSchema(), table));
    } catch (const std::exception& error) {
      Log().Error("Table " + name + " was made ahead of " + item + ", and could not be dropped: " + error.what());
      return;
    }
    Log().Info("Table " + name +
               (itemRuns ? " was made ahead of its item and dropped again: the item makes or finds its table in "
                           "its turn."
                         : " was made ahead of its item, which did not run; it was dropped again."));
  } catch (...) {
    // The log could not take the line; the table is dropped or named in the server's own log.
  }
}

// Drops every pending creation as belonging to an item that did not run. It also closes every
// lane's connection and makes all kLanes lanes usable again for the next run.
void TTableCreationAhead::End() noexcept {
  for (TLane& lane : FLanes) {
    if (!lane.Sent.DestTable.empty()) Drop(lane, false);
    lane.Connection.reset();
  }
  ForgetNext();
  FTarget->GetDictionary().ForgetReadOver();
  FUsableLanes = kLanes;
}
