#pragma once

#include "db/transfer/DBWriteExecutor.h"
#include "db/transfer/OneByOneExecutor.h"
#include "db/transfer/RecordList.h"
#include "db/transfer/StagedUpdate.h"
#include "db/transfer/ValueBinding.h"
#include "platform/dac/FieldType.h"
#include "platform/dac/Query.h"
#include "platform/dac/Transaction.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// Buffers rows and sends each full batch as one array statement (inserts, upserts, or updates by a
/// unique key); a batch also goes out early once its values reach a byte budget. A batch that fails
/// is replayed row by row, so only the rows that fail again are rejected; a batch of updates that
/// matched fewer rows than it holds is undone and replayed the same way, and its rows that match
/// nothing are the unmatched rows (WriteRow raises ENoRowMatched when no row failed). A batch whose
/// connection is lost is not replayed: its rows are the failed rows, or the rows in doubt when the
/// loss caught their commit on its way.
///
/// Unless the target needs a transaction around each batch, batches do not wait for the server one
/// by one: full batches are held and sent together as one statement without waiting for its reply,
/// which is read when the next one goes out, so the server works while the rows of the next are
/// bound; everything buffered stays within the byte budget. A statement goes right behind the one
/// on its way only while no more rows then wait for their outcome than the server has answered
/// written (and never after SendNothingBehind); else the held rows wait for that one's reply while
/// the writer binds more, looking every 100 rows whether the server has begun to answer (updates
/// do not look), until they fill a statement. Until the server answered rows written, each
/// statement is waited for before more rows are bound. An update statement runs in a
/// transaction of its own, committed once its reply shows every row matched
/// (the commit begins the next statement's transaction when that one goes out at once), else undone
/// so that its rows are replayed; where the server cannot run it over an array in one command and
/// the session allows, its rows go into a temporary table from which one statement updates them all
/// (TStagedUpdate). A statement that fails wrote none of its rows; they are replayed row by row,
/// which rejects exactly the rows that their batches, sent one after the other, would have. An
/// insert statement that fails in a table that cannot undo it (MyISAM, Aria, MEMORY) may have
/// stored the rows before the one that failed, and the server does not tell which: its rows are in
/// doubt rather than replayed (which would store them twice, or reject them as duplicates of
/// themselves), and the table's further rows go row by row, whose outcomes are each certain. A
/// failure is raised by the call that learns of it (WriteRow, SettleRows or WriteRest), with every
/// row it concerns; a lost connection takes every row buffered, those sent being in doubt when the
/// loss caught their commit (that of the statement itself, unless it runs in a transaction). An
/// insert or upsert statement goes right behind the one on its way where the connection undoes it
/// should that one fail (dac::Query::SendsBehind) and the table keeps transactions, so that the
/// server never waits for a reply to travel back and the next statement to travel out; any other
/// goes once the one before is answered. When the rows that answer rejects pass the rows allowed to
/// fail, no row after the batch that passed them is written, and those buffered, also of a
/// statement undone behind it, are given back.
class ENoRowMatched;

class TBatchOperateExecutor : public TDBWriteExecutor {
public:
  TBatchOperateExecutor();
  ~TBatchOperateExecutor() override;

  void Prepare() override;
  /// Sends the rows given to WriteRow since the last executed batch, if any; after WriteRest
  /// there are none. A failed replay raises as WriteRest does.
  void Finish() override;
  void WriteRow(int rowIndex) override;
  void SetValue(int rowIndex, int column, std::string value) override;
  void SetReadValue(int rowIndex, int column, std::string_view value, const dac::StoredNumber& number) override;
  void SetNull(int rowIndex, int column) override;
  void BeginRow() override;
  void WriteRest() override;
  /// The rows of full batches held or sent without their reply.
  std::int64_t RowsAwaitingOutcome() const override;
  /// Sends the full batches held and waits for the outcome of every row sent.
  void SettleRows() override;
  /// Sends every row buffered, the batch being filled too, without waiting for the reply of the
  /// last statement: WriteRest then learns it. A failure learnt meanwhile is raised as WriteRest
  /// raises it. Writers beside each other on several connections send their rests first, so that
  /// the server runs them together.
  void SendRest();

  /// No statement goes right behind another: a statement sent behind runs in a transaction that
  /// stays open, holding its locks, until the reply before it is read, and a writer beside this
  /// one on another connection may wait for those locks while this one's reply waits for it.
  void SendNothingBehind() noexcept { FSendsNothingBehind = true; }

  /// The rows of the same run that another writer wrote before this one began: as many may wait
  /// for their outcome from the start, where a writer that wrote none waits for its first batch
  /// (see FRowsWritten). Called after Prepare.
  void ContinueAfter(std::int64_t rowsWritten) noexcept { FRowsWritten = rowsWritten; }

  /// Rows per batch for columns of these types: fewer as date and large-object columns
  /// make a row heavier.
  static int CalcBatchSize(const std::vector<dac::FieldType>& types);

private:
  /// What the replay of a batch made of a row.
  enum class TReplayedRow { Written, Failed, Unmatched };
  /// What a statement's reply makes of its rows.
  enum class TStatementEnd { Written, Replayed, InDoubt };
  /// Where the counts and lines of rejected and unmatched rows stood when a replay began.
  struct TOutcomeMark {
    int failed = 0;
    std::size_t failedText = 0;
    int unmatched = 0;
    std::size_t unmatchedText = 0;
  };

  void SetParamTypes();
  bool NeedTransaction() const;
  /// The statement of rows rows that matched rows wrote every one of its rows: an update batch
  /// matched as many.
  bool EveryRowMatched(int rows, std::int64_t matched) const;
  /// Drops the temporary table of staged updates, if there is one and its session still stands.
  void CloseStaging() noexcept;
  /// Rows buffered: sent, held and of the batch being filled.
  int BufferedRows() const { return FRowsSent + FRowsHeld + FRowsInBatch; }
  /// The row index WriteRow was given for a buffered record.
  int RowIndexOf(int record) const { return FRowIndex - (BufferedRows() - 1 - record); }
  /// The array element of the row being filled.
  std::size_t FillingElement() const { return static_cast<std::size_t>(FRowsHeld + FRowsInBatch); }
  /// The batch being filled is held with the full ones.
  void HoldBatch();
  /// Sends the held rows as a call of their own, raising what it learns; the statement is waited
  /// for while the server has answered no row written.
  void SendHeldNow();
  /// Whether the held batches go out now rather than wait for another.
  bool HeldBatchesDue() const;
  /// Statements may go right behind one another: not an update's, which waits for the one before
  /// as it commits or undoes that one's transaction, nor where SendNothingBehind said so.
  bool MayGoBehind() const;
  /// The statement on its way goes alone, as more rows would then wait for their outcome than the
  /// server has answered written or as nothing goes behind another (SendNothingBehind), and the
  /// server has begun to answer it: the rows held, which waited for that reply while the writer
  /// bound more, go now. Not for updates, whose every statement commits on its own.
  bool AnsweredAlone() const;
  /// Everything buffered is above the byte budget while a statement is on its way.
  bool OverByteBudget() const;
  /// Starts learning the outcome of a call: no row of it failed so far.
  void BeginOutcome();
  /// Raises for the rows the call found failed or unmatched, as a failed batch raises.
  void RaiseOutcome();
  /// Runs the held batches and waits for them (statements not sent ahead).
  void ExecuteHeld();
  /// Sends the held batches as one statement: right behind the one on its way where the
  /// connection can (SendsBehind), else once the statements sent before are answered.
  void SendHeld();
  /// Replays the held rows, as the table's rows go row by row.
  void ReplayHeld();
  /// Whether the held rows, readied as ready, go right behind the statement on its way, before
  /// its reply: the rows awaiting their outcome stay within those the server answered written,
  /// and the table keeps transactions, so that they are undone should that statement fail (asked
  /// of the server the first time, which waits for the statements on their way).
  bool SendsBehind(const dac::ReadyArray& ready);
  /// Asks whether the table keeps transactions and has no triggers (FKeepsTransactions, false when
  /// the server cannot tell) and whether a failed insert statement may have stored some of its
  /// rows (the table does not keep transactions).
  void AskKeepsTransactions();
  /// How a statement of rows rows that failed with failure ends: replayed, or, where it may have
  /// stored some of its rows, in doubt with the rows after it going row by row.
  TStatementEnd FailedStatementEnd(int rows, const std::exception& failure);
  /// Learns the outcome of every statement sent, in order (ReceiveOldest). When goesOn holds,
  /// rows held go out next: an update statement that wrote every row then commits and leaves
  /// its transaction open for them, which saves the round trip of beginning one.
  void ReceiveSent(bool goesOn = false);
  /// Learns the outcome of the earliest statement sent, replaying its rows when it failed; goesOn
  /// as for ReceiveSent.
  void ReceiveOldest(bool goesOn = false);
  /// Waits for the statement sent: the rows it matched (or wrote).
  std::int64_t ReceiveMatched();
  /// The update statement about to be sent gets its transaction; a lost connection fails every
  /// buffered row.
  void StartSentTransaction();
  /// Commits the sent statement's transaction, or undoes it, if there is one; committed while
  /// goesOn holds, it goes on as the next statement's.
  void EndSentTransaction(bool undo, bool goesOn);
  /// The first rows records (a statement sent, or those held) have their outcome: replayed row by
  /// row when their statement failed, they are forgotten batch by batch, each taken off counted
  /// (the rows sent, or held). Once the call's failed rows pass the rows allowed to fail, every
  /// buffered row after the batch that passed them is given back (GiveBackBuffered).
  void Conclude(int& counted, int rows, TStatementEnd end);
  /// Gives back every buffered row but those of a statement sent behind that wrote them.
  void GiveBackBuffered();
  /// Takes the outcome of every statement still on its way, so that the query owes none; gives
  /// the rows of those, from the earliest, that wrote them.
  int DropSent();
  /// The connection was lost: the first sent records went with it (in doubt when the loss caught
  /// their commit), every other buffered record is failed; the error entries hold the loss alone.
  void LoseBufferedRows(const rtl::EConnectionLost& loss, int sent);
  /// The buffered records from first on are failed, the error entries hold the loss alone, and
  /// the buffer starts afresh.
  void LoseRowsFrom(const rtl::EConnectionLost& loss, int first);
  /// The first records, whole batches, are no longer buffered.
  void ForgetFirst(int records);
  /// Nothing is buffered any more: no record, no array element, no batch.
  void ForgetBuffer();
  /// Logs why a batch statement failed, before its rows are replayed.
  void LogBatchFailure(const std::exception& failure) const;
  /// Replays the first rows records row by row; their failures join those of the call. Gives the
  /// rows it wrote.
  int ReplayRows(int rows);
  TOutcomeMark Mark() const;
  /// Every replayed row is rejected: the replay itself could not be done.
  void RejectReplay(const TOutcomeMark& mark, int rows, const std::string& message);
  /// The replay's connection was lost: its rows that had not failed already are lost with it.
  void LoseReplay(const rtl::EConnectionLost& loss, const TOutcomeMark& mark, int rows,
                  const std::vector<TReplayedRow>& outcome);
  /// The buffered record's update matched no row: its line, with the reason, joins the unmatched.
  void AddUnmatchedRow(int record, const ENoRowMatched& unmatched);
  /// The record being filled got a value (or NULL) for column.
  void NoteColumnGiven(int column);
  /// Makes NULL every column the record being filled got no value for.
  void NullColumnsNotGiven();
  void BindElement(int column, std::size_t element, std::string_view value, const dac::StoredNumber& number);

  std::vector<dac::FieldType> FParamTypes;
  /// The statement's parameter and the bind kind of every column, in column order.
  std::vector<dac::Param*> FParams;
  std::vector<TBindKind> FBindKinds;
  dac::Query FReplayQuery;
  /// The buffered records: those sent, those held, then those of the batch being filled.
  TRecordList FRecordList;
  /// Rows of each full batch sent or held, in order: a failed statement is replayed by them.
  std::deque<int> FBatchRows;
  TOneByOneExecutor FRowByRowExecutor;
  /// Elements the statement's parameter arrays hold now.
  int FArrayElements = 0;
  /// A statement on its way: its rows and their values' bytes.
  struct TSentStatement {
    int rows = 0;
    std::size_t bytes = 0;
  };
  /// The statements sent whose replies are still to be read, earliest first; their rows and
  /// bytes together.
  std::deque<TSentStatement> FSent;
  int FRowsSent = 0;
  std::size_t FSentBytes = 0;
  /// Rows of full batches held to go out together; their values' bytes. They fill the first
  /// array elements.
  int FRowsHeld = 0;
  std::size_t FHeldBytes = 0;
  /// Rows given to WriteRow since the last full batch; the values' bytes given since.
  int FRowsInBatch = 0;
  std::size_t FBatchBytes = 0;
  /// Per column, the record that last got a value for it (FRowStamp numbers the records begun);
  /// how many columns the record being filled got.
  std::vector<std::uint64_t> FColumnStamps;
  std::uint64_t FRowStamp = 0;
  int FColumnsGiven = 0;
  /// The batch being filled holds a value borrowed from the reader.
  bool FBatchBorrows = false;
  /// Most rows of full batches one statement carries.
  int FStatementRows = 0;
  /// Rows the server answered written. A statement goes behind another only while no more rows
  /// than these then wait for their outcome; one that would carry more goes alone, and while these
  /// are none each statement is waited for, so that a statement that fails from the start, or a
  /// connection lost early, takes at most one statement's rows with it.
  std::int64_t FRowsWritten = 0;
  /// Full batches are sent ahead: the target needs no transaction around each batch.
  bool FSendsAhead = false;
  /// See SendNothingBehind.
  bool FSendsNothingBehind = false;
  /// Whether the table keeps transactions and has no triggers, once asked: a statement undone
  /// behind a failed one then leaves nothing.
  std::optional<bool> FKeepsTransactions;
  /// Replayed after a failure, rows the statement stored would be stored again: it inserts, or
  /// upserts by a key that is not unique.
  bool FReplayStoresAgain = false;
  /// A failed insert statement may have stored some of its rows: the table said it cannot undo one.
  bool FKeepsFailedRows = false;
  /// Rows go one by one through the replay's writer, as a failed statement showed that the table
  /// keeps what a failed statement stored.
  bool FRowByRow = false;
  /// The statement is an update: a batch must match as many rows as it holds.
  bool FUpdatesRows = false;
  /// The rows the call's replays rejected, as " index" each; the first replay that could not be done.
  std::string FFailedIndexes;
  std::exception_ptr FReplayFailure;
  /// The transaction of the update statement sent, while its reply is due, and from its commit
  /// to the sending of the held rows that it goes on for.
  std::optional<dac::Transaction> FSentTransaction;
  /// Updates sent ahead go through a temporary table; none while they go as an update per row or
  /// as one command over the array.
  std::unique_ptr<TStagedUpdate> FStaging;
};
