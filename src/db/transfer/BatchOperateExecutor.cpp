#include "db/transfer/BatchOperateExecutor.h"

#include "base/DBKind.h"
#include "base/FieldTypeClasses.h"
#include "base/log/Log.h"
#include "db/sql/SqlCreator.h"
#include "db/sql/ValueConverter.h"
#include "db/transfer/LargeValues.h"
#include "db/transfer/NumberBinding.h"
#include "db/transfer/ValueBinding.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Transaction.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "rows/DataWriter.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <utility>

using dac::FieldType;

namespace {

struct BatchSizeStep {
  int maxWeight;
  int rows;
};

/// Rows per batch by the summed weight of a row's columns.
constexpr BatchSizeStep kBatchSizeSteps[] = {
    {19, 1000}, {24, 800}, {29, 600}, {34, 500}, {39, 400}, {44, 300}, {49, 200},
};
constexpr int kHeaviestBatchSize = 100;

constexpr int kDateColumnWeight = 2;
constexpr int kLobColumnWeight = 5;
constexpr int kOtherColumnWeight = 1;

/// The replay commits once at its end, so that a replay which cannot finish leaves none of
/// the batch's rows behind while they are all reported as rejected.
constexpr int kReplayCommitCount = std::numeric_limits<int>::max();

/// A batch goes out before it is full once its values hold this many bytes, so that rows of
/// large objects keep the buffered batch (its texts and its array elements) within a bounded size.
constexpr std::size_t kBatchByteBudget = std::size_t{16} << 20;

/// Array elements made at first; they double as rows come, up to a statement's rows.
constexpr int kFirstArrayElements = 128;

/// The most values one statement carries: the protocol numbers its parameters in 16 bits.
constexpr int kMaxStatementValues = 65535;

/// Rows bound between two looks at whether the server has begun to answer the statement on its
/// way, while the rows held wait for that reply.
constexpr int kRowsBetweenLooks = 100;

/// Statements on their way at once: the second goes right behind the first where the connection
/// can send it so (dac::Query::SendsBehind), so that the server starts on it without waiting for
/// the first one's reply to travel back and the next to travel out.
constexpr std::size_t kStatementsOnTheirWay = 2;

FieldType ArrayParamType(FieldType type) {
  if (IsIntegerKind(type)) return FieldType::ftInteger;
  if (IsFloatKind(type) || IsDecimalKind(type)) return FieldType::ftFloat;
  if (IsDateTimeFieldType(type)) return FieldType::ftString;
  return type;
}

} // namespace

TBatchOperateExecutor::TBatchOperateExecutor() = default;
TBatchOperateExecutor::~TBatchOperateExecutor() = default;

int TBatchOperateExecutor::CalcBatchSize(const std::vector<FieldType>& types) {
  int weight = 0;
  for (FieldType type : types) {
    if (IsDateTimeFieldType(type))
      weight += kDateColumnWeight;
    else if (IsLobFieldType(type))
      weight += kLobColumnWeight;
    else
      weight += kOtherColumnWeight;
  }
  for (const auto& step : kBatchSizeSteps)
    if (weight <= step.maxWeight) return step.rows;
  return kHeaviestBatchSize;
}

void TBatchOperateExecutor::Prepare() {
  ReadUseUnicode();
  // Updates and upserts send the statement their replay sends too; each names every parameter once.
  FUpdatesRows = FSqlCreator->GetLoadType() == TLoadType::Update;
  FSendsAhead = !NeedTransaction();
  // Updates sent ahead go through a temporary table where the server cannot run an update over an
  // array in one command, and the session allows one. Where it can (MariaDB), that one command
  // updates the rows faster than inserting them into the table and joining it: 200,000 rows of
  // the narrow mix took 1.72 s against 1.89 s (medians of eight runs each).
  FStaging = FUpdatesRows && FSendsAhead && !FConnection->RunsArraysInBulk()
                 ? TStagedUpdate::Open(*FSqlCreator, *FConnection)
                 : nullptr;
  const bool upserts = FSqlCreator->GetLoadType() == TLoadType::Upsert;
  const bool insertsOnly = !FUpdatesRows && !upserts;
  // An update, or an upsert by a unique key, finds again the rows that a failed statement stored,
  // and its replay writes the same values to them; an insert, or an upsert without such a key,
  // would store them once more.
  FReplayStoresAgain = insertsOnly || (upserts && !FSqlCreator->UpdateKeyUnique());
  if (FStaging)
    FQuery->SetSQL(FStaging->InsertSql());
  else
    FQuery->SetSQL(insertsOnly ? FSqlCreator->GetPlainInsertSql() : FSqlCreator->BuildSql());
  SetParamTypes();
  FBatchSize = CalcBatchSize(FParamTypes);
  FStatementRows = FSendsAhead ? std::max(FBatchSize, kMaxStatementValues / FieldCount() / FBatchSize * FBatchSize)
                               : FBatchSize;
  // The arrays grow as rows come, up to a statement's rows: a table of a few rows fills no room
  // for thousands. Their room is taken at once, as growing step by step moved every value made
  // so far at each step: a sixth of the client's time in a run of 10,000 rows.
  FArrayElements = std::min(FStatementRows, kFirstArrayElements);
  FQuery->ReserveArray(static_cast<std::size_t>(FStatementRows));
  FQuery->SetArraySize(static_cast<std::size_t>(FArrayElements));
  FRecordList.SetColumnCount(FieldCount());
  FRecordList.Clear();
  FColumnStamps.assign(static_cast<std::size_t>(FieldCount()), 0);
  FRowStamp = 0;
  FRowsSent = FRowsHeld = FRowsInBatch = 0;
  FSentBytes = FHeldBytes = FBatchBytes = 0;
  FSent.clear();
  FKeepsTransactions.reset();
  FKeepsFailedRows = FRowByRow = false;
  FBatchBorrows = false;
  FBatchRows.clear();
  FRowsWritten = 0;
  FReplayQuery.SetConnection(*FConnection);
  FRowByRowExecutor.SetSqlCreator(*FSqlCreator);
  FRowByRowExecutor.SetFieldNames(*FFieldNames);
  FRowByRowExecutor.SetQuery(FReplayQuery, *FConnection);
  FRowByRowExecutor.ReferToReadValues();
}

void TBatchOperateExecutor::SetParamTypes() {
  dac::Params& params = FQuery->GetParams();
  if (static_cast<int>(params.Count()) != FieldCount())
    throw rtl::EInternalError("TBatchOperateExecutor.Prepare: the statement has " + std::to_string(params.Count()) +
                              " parameters for " + std::to_string(FieldCount()) + " fields" + rtl::CRLF +
                              FQuery->SQL());
  FParamTypes.clear();
  FParams.clear();
  FBindKinds.clear();
  for (int i = 0; i < FieldCount(); ++i) {
    FParamTypes.push_back(FSqlCreator->GetFieldType(i));
    FParams.push_back(&FQuery->ParamByName(FSqlCreator->GetParamName(i)));
    FBindKinds.push_back(BindKindOf(FParamTypes.back()));
    FParams.back()->SetDataType(ArrayParamType(FParamTypes.back()));
  }
}

void TBatchOperateExecutor::Finish() {
  // The record loop's WriteRest normally leaves nothing; rows given to WriteRow in a run that
  // ended without it are written here instead of being dropped while counted as written.
  try {
    WriteRest();
  } catch (...) {
    CloseStaging();
    throw;
  }
  CloseStaging();
}

void TBatchOperateExecutor::CloseStaging() noexcept {
  if (FStaging && FConnection->Connected()) FStaging->Close();
  FStaging.reset();
}

void TBatchOperateExecutor::BeginRow() {
  // A record that was begun but never written (the converter abandoned it) is not a row of
  // the batch: its slot and its array element are taken by the next record.
  FRecordList.StartRecordAfter(BufferedRows());
  if (const int needed = FRowsHeld + FRowsInBatch + 1; needed > FArrayElements) {
    FArrayElements = std::min(FStatementRows, std::max(needed, 2 * FArrayElements));
    FQuery->GrowArray(static_cast<std::size_t>(FArrayElements));
  }
  ++FRowStamp;
  FColumnsGiven = 0;
}

void TBatchOperateExecutor::NoteColumnGiven(int column) {
  // A column out of range is refused by the record list.
  if (column < 0 || static_cast<std::size_t>(column) >= FColumnStamps.size()) return;
  std::uint64_t& stamp = FColumnStamps[static_cast<std::size_t>(column)];
  if (stamp == FRowStamp) return;
  stamp = FRowStamp;
  ++FColumnsGiven;
}

void TBatchOperateExecutor::NullColumnsNotGiven() {
  // A column the record never got a value for is NULL, in the array element and in a replay.
  // The record loop gives every column, so this is looked at per row and done only for others.
  if (FColumnsGiven == static_cast<int>(FColumnStamps.size())) return;
  const std::size_t element = FillingElement();
  for (std::size_t c = 0; c < FColumnStamps.size(); ++c) {
    if (FColumnStamps[c] == FRowStamp) continue;
    FRecordList.SetNull(static_cast<int>(c));
    FParams[c]->SetNull(element);
  }
}

void TBatchOperateExecutor::SetValue(int, int column, std::string value) {
  try {
    NoteColumnGiven(column);
    FBatchBytes += value.size();
    BindElement(column, FillingElement(), FRecordList.SetValue(column, std::move(value)), {});
  } catch (const std::exception&) {
    RaiseSetValueError("TBatchOperateExecutor", column);
  }
}

void TBatchOperateExecutor::SetReadValue(int, int column, std::string_view value, const dac::StoredNumber& number) {
  try {
    // The buffer keeps the text for a replay; the array element gets the column's form of it. A
    // value the buffer borrows from the reader ends the batch, and its row's WriteRow waits for
    // the batch's outcome, so that nothing refers to the value once the reader moves on.
    NoteColumnGiven(column);
    FBatchBytes += value.size();
    FBatchBorrows = FBatchBorrows || IsBorrowedValue(value);
    BindElement(column, FillingElement(), KeepReadValue(FRecordList, column, value), number);
  } catch (const std::exception&) {
    RaiseSetValueError("TBatchOperateExecutor", column);
  }
}

void TBatchOperateExecutor::SetNull(int, int column) {
  NoteColumnGiven(column);
  FRecordList.SetNull(column);
  FParams[column]->SetNull(FillingElement());
}

void TBatchOperateExecutor::BindElement(int column, std::size_t element, std::string_view value,
                                        const dac::StoredNumber& number) {
  BindColumnValue(FSqlCreator->GetConverter(column), FBindKinds[column], FParamTypes[column], value,
                  FParams[column]->Element(element), number, IsReferredValue(value));
}

void TBatchOperateExecutor::WriteRow(int rowIndex) {
  NullColumnsNotGiven();
  FRowIndex = rowIndex;
  ++FRowsInBatch;
  if (FRowsInBatch == FBatchSize || FBatchBytes >= kBatchByteBudget || FBatchBorrows) {
    HoldBatch();
    const bool borrows = std::exchange(FBatchBorrows, false);
    if (!FSendsAhead) {
      BeginOutcome();
      ExecuteHeld();
      return RaiseOutcome();
    }
    if (borrows) return SettleRows();
    if (HeldBatchesDue() || AnsweredAlone()) return SendHeldNow();
    // The staged rows sent are in by now, or soon: their update runs while the next rows are bound.
    if (FStaging) FStaging->Advance();
  } else if (FRowsInBatch % kRowsBetweenLooks == 0 && AnsweredAlone()) {
    // The server waits for the held rows: they go before the batch being filled is full.
    return SendHeldNow();
  }
  if (OverByteBudget()) {
    BeginOutcome();
    ReceiveSent();
    RaiseOutcome();
  }
}

void TBatchOperateExecutor::WriteRest() {
  BeginOutcome();
  if (FRowsInBatch > 0) HoldBatch();
  if (FSendsAhead) {
    SendHeld();
    ReceiveSent();
  } else if (FRowsHeld > 0) {
    ExecuteHeld();
  }
  FRecordList.Clear();
  RaiseOutcome();
}

std::int64_t TBatchOperateExecutor::RowsAwaitingOutcome() const { return FRowsSent + FRowsHeld; }

void TBatchOperateExecutor::SettleRows() {
  if (RowsAwaitingOutcome() == 0) return;
  BeginOutcome();
  SendHeld();
  ReceiveSent();
  RaiseOutcome();
}

void TBatchOperateExecutor::SendRest() {
  if (!FSendsAhead) return;
  BeginOutcome();
  if (FRowsInBatch > 0) HoldBatch();
  SendHeld();
  RaiseOutcome();
}

void TBatchOperateExecutor::SendHeldNow() {
  BeginOutcome();
  SendHeld();
  // Until the server answered rows written, nothing more is bound before a statement's reply.
  if (FRowsWritten == 0) ReceiveSent();
  RaiseOutcome();
}

void TBatchOperateExecutor::HoldBatch() {
  if (FRowsInBatch > 0) FBatchRows.push_back(FRowsInBatch);
  FRowsHeld += std::exchange(FRowsInBatch, 0);
  FHeldBytes += std::exchange(FBatchBytes, 0);
}

bool TBatchOperateExecutor::HeldBatchesDue() const {
  // With nothing on its way the server would wait; else the held batches go out together, while
  // another batch still fits the statement and half the byte budget is left for the next.
  return FRowsSent == 0 || FRowsHeld + FBatchSize > FStatementRows || FHeldBytes >= kBatchByteBudget / 2;
}

bool TBatchOperateExecutor::MayGoBehind() const { return !FSendsNothingBehind && !FUpdatesRows && !FStaging; }

bool TBatchOperateExecutor::AnsweredAlone() const {
  if (FRowsSent == 0 || FUpdatesRows || FStaging) return false;
  // A lane's statements never go behind one another: its held rows go as soon as the one on its
  // way is answered, so that the server does not wait while the lanes fill whole statements.
  const bool alone = FSendsNothingBehind || RowsAwaitingOutcome() > FRowsWritten;
  return alone && FQuery->ArrayAnswered();
}

bool TBatchOperateExecutor::OverByteBudget() const {
  return FRowsSent > 0 && FSentBytes + FHeldBytes + FBatchBytes >= kBatchByteBudget;
}

bool TBatchOperateExecutor::NeedTransaction() const {
  const std::string& kind = FConnection->ProviderName();
  return kind == DBTypeSqlServer || kind == DBTypeOracle;
}

bool TBatchOperateExecutor::EveryRowMatched(int rows, std::int64_t matched) const {
  // The connection counts the rows an update matched, changed or not. The update key is unique
  // (else the writer sends updates row by row), so each row matches one row at most; a staged
  // update counts a row that two of the batch's rows match once.
  return !FUpdatesRows || matched == rows;
}

void TBatchOperateExecutor::BeginOutcome() {
  ClearFailedRows();
  FErrors.Clear();
  FFailedIndexes.clear();
  FReplayFailure = nullptr;
}

void TBatchOperateExecutor::RaiseOutcome() {
  if (FReplayFailure) std::rethrow_exception(std::exchange(FReplayFailure, nullptr));
  if (!FFailedIndexes.empty()) throw rtl::EUserError("Write error at index: " + FFailedIndexes);
  if (GetInDoubtRowCount() > 0)
    throw rtl::EUserError("Write error: " + std::to_string(GetInDoubtRowCount()) + " rows in doubt");
  if (FUnmatchedRowCount > 0) throw ENoRowMatched();
}

void TBatchOperateExecutor::ExecuteHeld() {
  const int rows = FRowsHeld;
  std::optional<dac::Transaction> transaction;
  TStatementEnd end = TStatementEnd::Written;
  try {
    if (NeedTransaction()) transaction.emplace(*FConnection, "TBatchOperateExecutor");
    FQuery->ExecuteArray(static_cast<std::size_t>(rows));
    if (!EveryRowMatched(rows, FQuery->RowsAffected())) {
      end = TStatementEnd::Replayed;
      transaction->Rollback();
    } else if (transaction) {
      transaction->Commit();
    }
  } catch (rtl::EConnectionLost& loss) {
    LoseBufferedRows(loss, rows);
    throw;
  } catch (const std::exception& e) {
    LogBatchFailure(e);
    if (transaction) RollbackBeside(*transaction, e);
    end = transaction ? TStatementEnd::Replayed : FailedStatementEnd(rows, e);
  }
  FHeldBytes = 0;
  Conclude(FRowsHeld, FRowsHeld, end);
}

void TBatchOperateExecutor::SendHeld() {
  // The held rows' statement is readied while the server still runs the one sent: it goes right
  // behind it where it can, else the moment that one's reply is read. Nothing changes the held
  // rows meanwhile; given back, they do not go at all.
  const auto held = static_cast<std::size_t>(FRowsHeld);
  dac::ReadyArray ready = FRowsSent > 0 && held > 0 ? FQuery->Ready(held) : dac::ReadyArray();
  while (FSent.size() >= kStatementsOnTheirWay) ReceiveOldest();
  // An update statement that wrote every row hands its transaction on to the held rows; rows are
  // given back only after a failed one.
  const bool behind = SendsBehind(ready);
  if (!behind) ReceiveSent(FRowsHeld > 0);
  if (FRowsHeld == 0) return;
  if (FRowByRow) return ReplayHeld();
  if (FUpdatesRows && !FSentTransaction) StartSentTransaction();
  if (FStaging)
    FStaging->Send(*FQuery, held, std::move(ready));
  else
    FQuery->SendArray(held, std::move(ready), behind);
  // The rows of the batch being filled move to the front of the array.
  if (FRowsInBatch > 0) FQuery->GetParams().DropFirst(static_cast<std::size_t>(FRowsHeld));
  FSent.push_back({FRowsHeld, FHeldBytes});
  FRowsSent += std::exchange(FRowsHeld, 0);
  FSentBytes += std::exchange(FHeldBytes, 0);
}

bool TBatchOperateExecutor::SendsBehind(const dac::ReadyArray& ready) {
  // A statement goes behind only while no more rows then wait for their outcome than the server
  // has answered written. Only a table that keeps transactions undoes a statement sent behind one
  // that failed.
  if (!MayGoBehind() || FRowsHeld == 0 || FRowsSent + FRowsHeld > FRowsWritten) return false;
  if (!FQuery->SendsBehind(ready)) return false;
  // Asked only where a statement could go behind; asking settles the one on its way, so none
  // goes behind it that time.
  if (!FKeepsTransactions) AskKeepsTransactions();
  return *FKeepsTransactions && FQuery->SendsBehind(ready);
}

void TBatchOperateExecutor::AskKeepsTransactions() {
  // Asking reads the reply of the statement on its way first, whose outcome its statement keeps
  // for ReceiveSent: a failure of either, a lost connection among them, is met and counted there.
  std::optional<TTableTransactions> kept;
  try {
    kept = FSqlCreator->TableKeepsTransactions(*FConnection);
  } catch (const std::exception&) {}
  // Undone behind a failed statement, a statement would leave what its triggers wrote to tables
  // that do not keep transactions, and its replay would write that again.
  FKeepsTransactions = kept && kept->Kept && !kept->HasTriggers;
  FKeepsFailedRows = FReplayStoresAgain && kept && !kept->Kept;
}

TBatchOperateExecutor::TStatementEnd TBatchOperateExecutor::FailedStatementEnd(int rows,
                                                                               const std::exception& failure) {
  // A statement of one row stored nothing when it failed. Statements go behind one another only
  // into tables that keep transactions, so none is on its way while this one is asked about.
  if (!FReplayStoresAgain || rows == 1) return TStatementEnd::Replayed;
  if (!FKeepsTransactions) AskKeepsTransactions();
  if (!FKeepsFailedRows) return TStatementEnd::Replayed;
  FRowByRow = true;
  AddError(RowIndexOf(0),
           "The table cannot undo a failed statement, and the rows of this one before the row that failed may "
           "be stored: its " +
               std::to_string(rows) + " rows are in doubt. The table's further rows go one by one." + rtl::CRLF +
               failure.what(),
           {});
  return TStatementEnd::InDoubt;
}

void TBatchOperateExecutor::ReplayHeld() {
  // The rows of the batch being filled move to the front of the array, as after a sending.
  const int held = FRowsHeld;
  if (FRowsInBatch > 0) FQuery->GetParams().DropFirst(static_cast<std::size_t>(held));
  FHeldBytes = 0;
  Conclude(FRowsHeld, held, TStatementEnd::Replayed);
}

void TBatchOperateExecutor::ReceiveSent(bool goesOn) {
  while (!FSent.empty()) ReceiveOldest(goesOn && FSent.size() == 1);
}

void TBatchOperateExecutor::ReceiveOldest(bool goesOn) {
  const TSentStatement sent = FSent.front();
  FSent.pop_front();
  FSentBytes -= sent.bytes;
  const int rows = sent.rows;
  TStatementEnd end = TStatementEnd::Written;
  try {
    if (!EveryRowMatched(rows, ReceiveMatched())) end = TStatementEnd::Replayed;
    EndSentTransaction(end != TStatementEnd::Written, goesOn);
  } catch (rtl::EConnectionLost& loss) {
    LoseBufferedRows(loss, rows);
    throw;
  } catch (const std::exception& e) {
    LogBatchFailure(e);
    if (FSentTransaction) RollbackBeside(*FSentTransaction, e);
    end = FailedStatementEnd(rows, e);
  }
  const bool undone = end != TStatementEnd::Written;
  if (undone || !goesOn) FSentTransaction.reset();
  // Undone, the statement took back the emptying sent within its transaction, if any.
  if (FStaging && undone) FStaging->Empty();
  Conclude(FRowsSent, rows, end);
}

std::int64_t TBatchOperateExecutor::ReceiveMatched() {
  if (FStaging) return FStaging->Receive();
  FQuery->ReceiveArray();
  return FQuery->RowsAffected();
}

void TBatchOperateExecutor::StartSentTransaction() {
  try {
    FSentTransaction.emplace(*FConnection, "TBatchOperateExecutor");
  } catch (rtl::EConnectionLost& loss) {
    LoseBufferedRows(loss, 0);
    throw;
  }
}

void TBatchOperateExecutor::EndSentTransaction(bool undo, bool goesOn) {
  if (!FSentTransaction) return;
  if (undo) return FSentTransaction->Rollback();
  // The staged rows are emptied within the transaction that took them, so that whatever becomes
  // of the next statement, the table is empty before its rows go in; the next Send learns of it.
  if (FStaging) FStaging->Empty();
  if (goesOn)
    FSentTransaction->CommitAndContinue();
  else
    FSentTransaction->Commit();
}

void TBatchOperateExecutor::Conclude(int& counted, int rows, TStatementEnd end) {
  if (end == TStatementEnd::InDoubt) {
    AddUnwrittenRows(FRecordList, 0, rows, true);
    ForgetFirst(rows);
    counted -= rows;
    return;
  }
  // A failed statement is replayed batch by batch, as its batches would have gone one after the
  // other; none goes once the failed rows pass the error limit, nor does any row after them.
  const bool replay = end == TStatementEnd::Replayed;
  while (rows > 0) {
    const int concluded = replay ? FBatchRows.front() : rows;
    FRowsWritten += replay ? ReplayRows(concluded) : concluded;
    ForgetFirst(concluded);
    counted -= concluded;
    rows -= concluded;
    if (FRowsAllowedToFail >= 0 && FFailedRowCount > FRowsAllowedToFail) return GiveBackBuffered();
  }
}

void TBatchOperateExecutor::GiveBackBuffered() {
  // A statement sent behind the one whose rows passed the limit was undone with it; should it
  // have written all the same (its transaction could not begin), its rows are counted written and
  // the others given back.
  const int written = DropSent();
  FRowsWritten += written;
  FRowsGivenBack = BufferedRows() - written;
  ForgetBuffer();
}

int TBatchOperateExecutor::DropSent() {
  int written = 0;
  for (bool wrote = true; !FSent.empty(); FSent.pop_front()) {
    try {
      FQuery->ReceiveArray();
    } catch (const std::exception&) {
      wrote = false;
    }
    if (wrote) written += FSent.front().rows;
  }
  return written;
}

void TBatchOperateExecutor::ForgetFirst(int records) {
  FRecordList.DropFirst(records);
  for (int batches = 0; batches < records; FBatchRows.pop_front()) batches += FBatchRows.front();
}

void TBatchOperateExecutor::LogBatchFailure(const std::exception& failure) const {
  TLog::GetDefaultLogger().Debug(std::string("TBatchOperateExecutor.ExecureBatch ") + rtl::CRLF + failure.what());
  TLog::GetDefaultLogger().Debug(FQuery->SQL());
}

void TBatchOperateExecutor::LoseBufferedRows(const rtl::EConnectionLost& loss, int sent) {
  AddUnwrittenRows(FRecordList, 0, sent, dynamic_cast<const rtl::ECommitInDoubt*>(&loss) != nullptr);
  LoseRowsFrom(loss, sent);
}

void TBatchOperateExecutor::LoseRowsFrom(const rtl::EConnectionLost& loss, int first) {
  AddUnwrittenRows(FRecordList, first, BufferedRows(), false);
  FErrors.Clear();
  AddError(FRowIndex, loss.what(), {});
  FSentTransaction.reset();
  ForgetBuffer();
}

void TBatchOperateExecutor::ForgetBuffer() {
  // A statement still on its way after the loss of the connection: its rows are accounted for by
  // the caller.
  DropSent();
  FRecordList.Clear();
  FRowsSent = FRowsHeld = FRowsInBatch = 0;
  FSentBytes = FHeldBytes = FBatchBytes = 0;
  FBatchBorrows = false;
  FBatchRows.clear();
  FQuery->GetParams().Clear();
}

TBatchOperateExecutor::TOutcomeMark TBatchOperateExecutor::Mark() const {
  return {FFailedRowCount, FFailedRowsText.size(), FUnmatchedRowCount, FUnmatchedRowsText.size()};
}

int TBatchOperateExecutor::ReplayRows(int rows) {
  const TOutcomeMark mark = Mark();
  std::vector<TReplayedRow> outcome(static_cast<std::size_t>(rows), TReplayedRow::Written);
  try {
    FRowByRowExecutor.Prepare();
    FRowByRowExecutor.SetCommitCount(kReplayCommitCount);
    for (int j = 0; j < rows; ++j) {
      try {
        FRowByRowExecutor.BeginRow();
        for (int c = 0; c < FieldCount(); ++c) {
          if (FRecordList.IsNull(j, c))
            FRowByRowExecutor.SetNull(j, c);
          else
            FRowByRowExecutor.SetReadValue(j, c, FRecordList.GetValue(j, c), {});
        }
        FRowByRowExecutor.WriteRow(j);
      } catch (const rtl::EConnectionLost&) {
        throw;
      } catch (const ENoRowMatched& unmatched) {
        outcome[static_cast<std::size_t>(j)] = TReplayedRow::Unmatched;
        AddUnmatchedRow(j, unmatched);
      } catch (const std::exception& e) {
        outcome[static_cast<std::size_t>(j)] = TReplayedRow::Failed;
        ++FFailedRowCount;
        AppendRejectedRowLine(FRecordList.GetRecord(j), FFailedRowsText);
        AddError(RowIndexOf(j), e.what(), {});
        FFailedIndexes += " " + std::to_string(RowIndexOf(j));
      }
    }
    FRowByRowExecutor.Finish();
  } catch (rtl::EConnectionLost& loss) {
    LoseReplay(loss, mark, rows, outcome);
    throw;
  } catch (const std::exception& e) {
    RejectReplay(mark, rows, e.what());
    try {
      rtl::RethrowWithContext("");
    } catch (...) {
      if (!FReplayFailure) FReplayFailure = std::current_exception();
    }
    return 0;
  }
  return static_cast<int>(std::count(outcome.begin(), outcome.end(), TReplayedRow::Written));
}

void TBatchOperateExecutor::AddUnmatchedRow(int record, const ENoRowMatched& unmatched) {
  std::vector<std::string_view> line = FRecordList.GetRecord(record);
  line.push_back(unmatched.Message());
  ++FUnmatchedRowCount;
  AppendRejectedRowLine(line, FUnmatchedRowsText);
}

void TBatchOperateExecutor::LoseReplay(const rtl::EConnectionLost& loss, const TOutcomeMark& mark, int rows,
                                       const std::vector<TReplayedRow>& outcome) {
  // The replay commits once at its end: lost before, none of its rows is stored; lost during that
  // commit, the rows it wrote are in doubt. Rows that failed in the replay stay rejected, and
  // rows whose update matched nothing wrote nothing either way. Rows buffered after the replayed
  // ones never left.
  const bool inDoubt = dynamic_cast<const rtl::ECommitInDoubt*>(&loss) != nullptr;
  FFailedRowCount = mark.failed;
  FFailedRowsText.resize(mark.failedText);
  for (int j = 0; j < rows; ++j) {
    const TReplayedRow row = outcome[static_cast<std::size_t>(j)];
    if (row == TReplayedRow::Unmatched) continue;
    AddUnwrittenRows(FRecordList, j, j + 1, inDoubt && row == TReplayedRow::Written);
  }
  LoseRowsFrom(loss, rows);
}

void TBatchOperateExecutor::RejectReplay(const TOutcomeMark& mark, int rows, const std::string& message) {
  // Every row is rejected, also those whose update the replay found matching nothing.
  FUnmatchedRowCount = mark.unmatched;
  FUnmatchedRowsText.resize(mark.unmatchedText);
  FFailedRowCount = mark.failed;
  FFailedRowsText.resize(mark.failedText);
  AddUnwrittenRows(FRecordList, 0, rows, false);
  AddError(RowIndexOf(0), message, {});
}
