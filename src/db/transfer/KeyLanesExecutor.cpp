#include "db/transfer/KeyLanesExecutor.h"

#include "db/sql/SqlCreator.h"
#include "db/transfer/KeyBinding.h"
#include "db/transfer/ValueBinding.h"
#include "platform/rtl/Exception.h"
#include "rows/DataWriter.h"

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace {

/// The field whose value picks a row's lane.
constexpr int kKeyField = 0;

/// Gravity of what a call raised, the gravest being raised: a lost connection ends the item.
constexpr int kRowsUnmatched = 1;
constexpr int kRowsFailed = 2;
constexpr int kConnectionLost = 3;

/// Spreads neighbouring keys, such as the numbers of an auto-increment key, over the lanes.
std::uint64_t MixKey(std::uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  key *= 0xc4ceb9fe1a85ec53ULL;
  return key ^ (key >> 33);
}

int RankOf(const std::exception_ptr& raised) {
  try {
    std::rethrow_exception(raised);
  } catch (const rtl::EConnectionLost&) {
    return kConnectionLost;
  } catch (const ENoRowMatched&) {
    return kRowsUnmatched;
  } catch (...) {
    return kRowsFailed;
  }
}

} // namespace

struct TKeyLanesExecutor::TLane {
  /// The lane's own connection and statement; none for the first lane, which is the writer's.
  std::unique_ptr<dac::Connection> Connection;
  std::unique_ptr<dac::Query> Query;
  TBatchOperateExecutor Executor;
};

TKeyLanesExecutor::TKeyLanesExecutor() = default;

TKeyLanesExecutor::~TKeyLanesExecutor() = default;

void TKeyLanesExecutor::SetQuery(dac::Query& query, dac::Connection& connection) {
  TDBWriteExecutor::SetQuery(query, connection);
  FLanes.clear();
  FLanes.push_back(std::make_unique<TLane>());
}

void TKeyLanesExecutor::Prepare() {
  FLanes.resize(1);
  FRowLane = nullptr;
  FRowsAlone = 0;
  FKeyType = FSqlCreator->GetFieldType(kKeyField);
  FMaySpread = MaySpread();
  PrepareLane(*FLanes.front(), *FQuery, *FConnection);
}

bool TKeyLanesExecutor::MaySpread() const {
  const std::optional<int> key = FSqlCreator->GetUpdateKeyField();
  if (!key || *key != kKeyField || !FSqlCreator->UpdatesCommute() ||
      !KeyStoredAsBound(FKeyType, FSqlCreator->GetColumnDBType(kKeyField)))
    return false;
  // Updates that a server cannot run over an array in one command go through a temporary table
  // joined to the target, whose reading may lock rows of other lanes' keys.
  return FSqlCreator->GetLoadType() != TLoadType::Update || FConnection->RunsArraysInBulk();
}

std::optional<std::string> TKeyLanesExecutor::LaneSessionSql() const {
  try {
    return FSqlCreator->KeyLaneSessionSql(*FConnection);
  } catch (const std::exception&) {
    // A server that cannot tell is written in order.
    return std::nullopt;
  }
}

void TKeyLanesExecutor::PrepareLane(TLane& lane, dac::Query& query, dac::Connection& connection) {
  lane.Executor.SetSqlCreator(*FSqlCreator);
  lane.Executor.SetFieldNames(*FFieldNames);
  lane.Executor.SetQuery(query, connection);
  lane.Executor.Prepare();
}

void TKeyLanesExecutor::Finish() {
  RunEvery([](TBatchOperateExecutor& lane) { lane.Finish(); });
  FLanes.resize(1);
}

void TKeyLanesExecutor::BeginRow() {
  if (FLanes.size() == 1) return FLanes.front()->Executor.BeginRow();
  // The row's lane is known once its key is given.
  FRowLane = nullptr;
}

void TKeyLanesExecutor::SetValue(int rowIndex, int column, std::string value) {
  RowLane(column, value, {}).Executor.SetValue(rowIndex, column, std::move(value));
}

void TKeyLanesExecutor::SetReadValue(int rowIndex, int column, std::string_view value,
                                     const dac::StoredNumber& number) {
  RowLane(column, value, number).Executor.SetReadValue(rowIndex, column, value, number);
}

void TKeyLanesExecutor::SetNull(int rowIndex, int column) { RowLaneOfNull(column).Executor.SetNull(rowIndex, column); }

TKeyLanesExecutor::TLane& TKeyLanesExecutor::RowLane(int column, std::string_view value,
                                                     const dac::StoredNumber& number) {
  if (FLanes.size() == 1) return *FLanes.front();
  if (FRowLane) return *FRowLane;
  return BeginRowOn(column, [&] { return LaneOfKey(value, number); });
}

TKeyLanesExecutor::TLane& TKeyLanesExecutor::RowLaneOfNull(int column) {
  if (FLanes.size() == 1) return *FLanes.front();
  if (FRowLane) return *FRowLane;
  return BeginRowOn(column, [] { return std::size_t{0}; });
}

template <typename PickLane>
TKeyLanesExecutor::TLane& TKeyLanesExecutor::BeginRowOn(int column, PickLane pickLane) {
  if (column != kKeyField)
    throw rtl::EInternalError("TKeyLanesExecutor: the row's field " + FieldName(column) + " came before its key");
  FRowLane = FLanes[1 + pickLane()].get();
  FRowLane->Executor.BeginRow();
  return *FRowLane;
}

std::size_t TKeyLanesExecutor::LaneOfKey(std::string_view value, const dac::StoredNumber& number) {
  const std::size_t lanes = FLanes.size() - 1;
  try {
    BindColumnValue(FSqlCreator->GetConverter(kKeyField), TBindKind::Number, FKeyType, value, FKeyValue, number);
  } catch (const std::exception&) {
    // The lane refuses the value as the key's column does; the row is not written.
    return 0;
  }
  // A whole number beyond 64 bits is bound as its digits, for the server to judge.
  switch (FKeyValue.kind) {
  case dac::Value::Kind::Int64:
    return MixKey(static_cast<std::uint64_t>(FKeyValue.int64)) % lanes;
  case dac::Value::Kind::Text:
    return std::hash<std::string_view>{}(FKeyValue.Bytes()) % lanes;
  default:
    return 0;
  }
}

void TKeyLanesExecutor::WriteRow(int rowIndex) {
  if (FLanes.size() > 1) {
    TLane& lane = FRowLane ? *FRowLane : *FLanes[1];
    if (!FRowLane) lane.Executor.BeginRow();
    FRowLane = nullptr;
    return Run(lane, [rowIndex](TBatchOperateExecutor& executor) { executor.WriteRow(rowIndex); });
  }
  Run(*FLanes.front(), [rowIndex](TBatchOperateExecutor& executor) { executor.WriteRow(rowIndex); });
  if (FRowsAlone >= 0 && ++FRowsAlone >= kRowsAlone) Spread();
}

void TKeyLanesExecutor::Spread() {
  if (!FMaySpread) {
    FRowsAlone = -1;
    return;
  }
  // The rows written alone, those of the batch being filled too, are through before any row
  // goes beside them; when some of them fail, the next row asks again.
  Run(*FLanes.front(), [](TBatchOperateExecutor& executor) { executor.WriteRest(); });
  const std::int64_t written = std::exchange(FRowsAlone, -1);
  // Asked of the server only now, so that a table of fewer rows costs no round trip.
  const std::optional<std::string> sessionSql = LaneSessionSql();
  if (!sessionSql) return;
  std::vector<dac::Connection> connections;
  try {
    connections = FConnection->Siblings(kLanes, *sessionSql);
  } catch (const std::exception&) {
    // The writer's session settings could not be passed on: the rows stay on its connection.
    return;
  }
  for (dac::Connection& connection : connections) AddLane(std::move(connection), written);
  // One lane of its own would only move the rows from the writer's connection.
  if (FLanes.size() == 2) FLanes.resize(1);
}

void TKeyLanesExecutor::AddLane(dac::Connection connection, std::int64_t rowsWritten) {
  auto lane = std::make_unique<TLane>();
  try {
    lane->Connection = std::make_unique<dac::Connection>(std::move(connection));
    lane->Query = std::make_unique<dac::Query>(*lane->Connection);
    PrepareLane(*lane, *lane->Query, *lane->Connection);
    lane->Executor.SendNothingBehind();
    // The rows written alone showed that the statements go through.
    lane->Executor.ContinueAfter(rowsWritten);
  } catch (const std::exception&) {
    // A lane whose statement cannot be readied is done without.
    return;
  }
  FLanes.push_back(std::move(lane));
}

void TKeyLanesExecutor::WriteRest() {
  const auto writeRest = [](TBatchOperateExecutor& lane) { lane.WriteRest(); };
  // Alone, the rows are written as one batch writer writes them, its error limit counted over
  // the whole call.
  if (FLanes.size() == 1) return RunEvery(writeRest);
  RunEvery([](TBatchOperateExecutor& lane) { lane.SendRest(); }, writeRest);
}

std::int64_t TKeyLanesExecutor::RowsAwaitingOutcome() const {
  std::int64_t rows = 0;
  for (const auto& lane : FLanes) rows += lane->Executor.RowsAwaitingOutcome();
  return rows;
}

void TKeyLanesExecutor::SettleRows() {
  RunEvery([](TBatchOperateExecutor& lane) { lane.SettleRows(); });
}

template <typename Operation>
void TKeyLanesExecutor::Run(TLane& lane, Operation operation) {
  TCall call;
  RunGathering(lane, operation, call);
  EndCall(call);
}

template <typename... Operations>
void TKeyLanesExecutor::RunEvery(Operations... operations) {
  TCall call;
  // The end of the rows reports only what this call met.
  ClearOutcome();
  const auto runOnEvery = [&](auto operation) {
    for (const auto& lane : FLanes) RunGathering(*lane, operation, call);
  };
  (runOnEvery(operations), ...);
  EndCall(call);
}

template <typename Operation>
void TKeyLanesExecutor::RunGathering(TLane& lane, Operation operation, TCall& call) {
  // Rows written beside each other are never given back: a lane would give back rows before
  // some that others wrote, so that the rows taken would no longer be the rows before those not
  // read. Each row taken gets its outcome, and the error limit stops the item after them.
  lane.Executor.SetRowsAllowedToFail(FLanes.size() == 1 ? FRowsAllowedToFail : -1);
  try {
    operation(lane.Executor);
  } catch (...) {
    // A row's call is the row loop's: its outcome is begun only when something is raised.
    if (!call.Raised) ClearOutcome();
    AddOutcome(lane.Executor);
    const std::exception_ptr failure = std::current_exception();
    const int rank = RankOf(failure);
    if (rank > call.Rank) {
      call.Raised = failure;
      call.Rank = rank;
    }
    if (rank == kConnectionLost && !call.Lost) call.Lost = &lane;
  }
}

void TKeyLanesExecutor::EndCall(TCall& call) {
  // The lanes beside a lost one write what they hold, so that every row buffered has its outcome.
  if (const TLane* lost = std::exchange(call.Lost, nullptr)) {
    for (const auto& lane : FLanes)
      if (lane.get() != lost)
        RunGathering(
            *lane, [](TBatchOperateExecutor& executor) { executor.WriteRest(); }, call);
  }
  if (call.Raised) std::rethrow_exception(call.Raised);
}

void TKeyLanesExecutor::ClearOutcome() {
  ClearFailedRows();
  FErrors.Clear();
}

void TKeyLanesExecutor::AddOutcome(const TDBWriteExecutor& lane) {
  FFailedRowCount += lane.GetFailedRowCount();
  FFailedRowsText += lane.GetFailedRowsText();
  FInDoubtRowCount += lane.GetInDoubtRowCount();
  FInDoubtRowsText += lane.GetInDoubtRowsText();
  FUnmatchedRowCount += lane.GetUnmatchedRowCount();
  FUnmatchedRowsText += lane.GetUnmatchedRowsText();
  FRowsGivenBack += lane.GetRowsGivenBack();
  if (const std::string errors = lane.GetErrorText(); !errors.empty()) FErrors.Add(errors);
}
