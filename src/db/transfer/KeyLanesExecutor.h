#pragma once

#include "db/transfer/BatchOperateExecutor.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/dac/Value.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Writes the rows of updates and upserts by a unique key over several sessions at once, where
/// that gives the outcome of writing them in order: a row goes to the lane its key picks, each
/// lane a batch writer (TBatchOperateExecutor) over a connection of its own, so that the server
/// works on the statements of every lane together while the rows of one key keep their order.
///
/// The first kRowsAlone rows go over the writer's own connection alone, so that a small table
/// opens no connection. Once they are written, and their outcome learnt, the later rows spread
/// over kLanes lanes of their own, whose sessions the dialect readies (TSqlCreator::
/// KeyLaneSessionSql); the writer's own session is left as it was. They spread when:
/// - the writes of different keys never clash (TSqlCreator::UpdatesCommute) and the table allows
///   them apart (asked once, when they would spread);
/// - the key is an integer field whose bound value the column stores as bound (KeyStoredAsBound),
///   so that equal keys are equal numbers, and the first field of every row, so that its value
///   picks the lane before any other value of the row is bound;
/// - updates go over an array in one command, not through a temporary table joined to the target;
/// - the logon grants at least two more connections (those it refuses are done without).
/// A lane sends no statement behind another (TBatchOperateExecutor::SendNothingBehind).
///
/// Every call that raises gives the outcome of every lane it reached, as one batch writer gives
/// its own: the rows rejected, unmatched and in doubt, each lane's in its order. Rows that spread
/// are never given back: the error limit stops the item after the rows taken, each of which has
/// its outcome. A lane whose connection is lost ends the item: the rows of the other lanes are
/// sent and learnt first, so that every row buffered has its outcome when the loss is raised.
class TKeyLanesExecutor : public TDBWriteExecutor {
public:
  TKeyLanesExecutor();
  ~TKeyLanesExecutor() override;

  void SetQuery(dac::Query& query, dac::Connection& connection) override;
  void Prepare() override;
  void Finish() override;
  void BeginRow() override;
  void SetValue(int rowIndex, int column, std::string value) override;
  void SetReadValue(int rowIndex, int column, std::string_view value, const dac::StoredNumber& number) override;
  void SetNull(int rowIndex, int column) override;
  void WriteRow(int rowIndex) override;
  void WriteRest() override;
  std::int64_t RowsAwaitingOutcome() const override;
  void SettleRows() override;

  /// Rows written over the writer's own connection before the rows spread.
  static constexpr std::int64_t kRowsAlone = 5000;
  /// The lanes of their own the rows spread over, beside the writer's own connection. An update
  /// by key costs the server several times an appended row, and each lane leaves it idle while
  /// the client fills the lane's next statement and, for updates, commits: six lanes kept the
  /// server busier than three or four did; eight did no better overall.
  static constexpr std::size_t kLanes = 6;

  /// The lanes the rows go over now: 1 until they spread.
  std::size_t Lanes() const noexcept { return FLanes.size() == 1 ? 1 : FLanes.size() - 1; }

private:
  struct TLane;

  /// Whether the rows may spread, as far as the structure, its key and the connection tell.
  bool MaySpread() const;
  /// Whether the table allows the rows to spread, and what each lane's session runs first (asks
  /// the server).
  std::optional<std::string> LaneSessionSql() const;
  /// Learns the outcome of the rows written so far and opens the other lanes, if the rows may spread.
  void Spread();
  /// Readies and adds a lane over connection, after rowsWritten rows taken alone and written,
  /// rejected or unmatched; none when its statement cannot be readied.
  void AddLane(dac::Connection connection, std::int64_t rowsWritten);
  void PrepareLane(TLane& lane, dac::Query& query, dac::Connection& connection);
  /// The lane of the row being given, picked by the key's value once the row spreads.
  TLane& RowLane(int column, std::string_view value, const dac::StoredNumber& number);
  TLane& RowLaneOfNull(int column);
  /// Begins the row on the lane of its own that pickLane gives, once the key column is given.
  template <typename PickLane>
  TLane& BeginRowOn(int column, PickLane pickLane);
  /// The lane of a key value bound as the key's column binds it: NULL and a value the column
  /// refuses go to the first lane.
  std::size_t LaneOfKey(std::string_view value, const dac::StoredNumber& number);
  /// What the lanes a call reached raised: the gravest failure (a lost connection, a failed row,
  /// then an unmatched row) and its gravity, and the first lane whose connection was lost.
  struct TCall {
    std::exception_ptr Raised;
    /// 0 while nothing was raised.
    int Rank = 0;
    const TLane* Lost = nullptr;
  };
  /// Runs operation on lane as one call (EndCall).
  template <typename Operation>
  void Run(TLane& lane, Operation operation);
  /// Runs each operation on every lane, one after the other, as one call (EndCall).
  template <typename... Operations>
  void RunEvery(Operations... operations);
  /// Runs operation on lane within call: what it raises is kept in call, its outcome added to
  /// the call's, which the first failure of the call begins empty.
  template <typename Operation>
  void RunGathering(TLane& lane, Operation operation, TCall& call);
  /// Ends call: after a lost connection the other lanes first write what they hold, their
  /// outcomes joining the call's; then the gravest failure is raised, if any.
  void EndCall(TCall& call);
  /// The call's outcome starts empty.
  void ClearOutcome();
  /// A lane that raised adds its outcome to the call's.
  void AddOutcome(const TDBWriteExecutor& lane);

  std::vector<std::unique_ptr<TLane>> FLanes;
  /// The lane the row being given goes to; none until its key is given.
  TLane* FRowLane = nullptr;
  /// Rows written before the rows spread, or -1 once they spread or will never.
  std::int64_t FRowsAlone = 0;
  /// The structure, its key and the connection allow the rows to spread (MaySpread).
  bool FMaySpread = false;
  dac::FieldType FKeyType = dac::FieldType::ftUnknown;
  /// Where a key's value is bound to pick its lane.
  dac::Value FKeyValue;
};
