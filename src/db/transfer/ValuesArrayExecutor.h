#pragma once

#include "db/transfer/DBWriteExecutor.h"
#include "db/transfer/RecordList.h"
#include "db/transfer/RowLiterals.h"
#include "platform/dac/Command.h"
#include "platform/dac/Transaction.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Sends up to 100 rows as one INSERT with literal values; on MySQL "insert ignore into", so
/// that one bad row does not fail the others. A statement counts only when the server stored
/// every row unchanged: as many affected rows as rows and no warning or note. Otherwise it is
/// undone and its rows are sent again one by one, each undone and rejected with the server's
/// warning when the server skipped or changed it. Every statement stays within the server's
/// packet limit: a batch that would not fit goes out in parts, and a row too long on its own is
/// rejected without being sent.
///
/// The statements run in a transaction that is committed every 2000 rows or 16 MiB of
/// statements, at the end of an item and when a batch goes out in parts; each statement is
/// undone alone by going back to a savepoint set before it. The rows stored since the last
/// commit are kept as given until it succeeds: a commit that fails rejects them all.
///
/// A full batch is sent without waiting for the server: it runs while the next batch is built,
/// and its outcome is taken before the next one is sent, or at the end of the item. So a batch's
/// rejected rows are reported by the call that sends the next batch or by WriteRest.
class TValuesArrayExecutor : public TDBWriteExecutor {
public:
  /// How the insert of the load type is cut into a head, one row's text and a tail.
  struct TStatementForm {
    /// Up to and including the statement's own VALUES keyword ("insert all" for Oracle).
    std::string Head;
    /// One row with its placeholders.
    std::string RowTemplate;
    /// Between two rows.
    std::string Separator;
    /// After the last row.
    std::string Tail;
    /// Before the only row of a single-row statement.
    std::string SingleRowHead;
  };
  /// The form for the provider (lower case) of an insert: MySQL inserts with "insert ignore into",
  /// Oracle as "insert all" with one "into" per row, every other kind with its plain rows.
  static TStatementForm FormOf(std::string_view provider, const std::string& insertSql);

  TValuesArrayExecutor();
  ~TValuesArrayExecutor() override;

  /// Refuses load types that update rows; reads the server's packet limit.
  void Prepare() override;
  /// Sends the rows still buffered.
  void Finish() override;
  void WriteRow(int rowIndex) override;
  void SetValue(int rowIndex, int column, std::string value) override;
  void SetNull(int rowIndex, int column) override;
  /// Begins a row of NULLs; a row begun before and never written is dropped.
  void BeginRow() override;
  void WriteRest() override;

  static constexpr int kBatchRows = 100;
  /// Rows sent before the transaction that holds them is committed.
  static constexpr int kCommitRows = 2000;

private:
  /// Where a row's text lies in its batch's statement.
  struct TRowSpan {
    std::size_t Offset;
    std::size_t Length;
    int RowIndex;
  };
  /// A row stored since the last commit: its record and the writer's index.
  struct TStoredRow {
    int Record;
    int RowIndex;
  };

  void ReadPacketLimit();
  /// The record of the batch's row j.
  int BatchRecord(std::size_t j) const { return FBatchFirst + static_cast<int>(j); }
  /// The record after the batch's rows: the row being built.
  int BatchEnd() const { return BatchRecord(FRowSpans.size()); }
  /// The record of the sent batch's row j.
  int SentRecord(std::size_t j) const { return FSentFirst + static_cast<int>(j); }
  /// Sends the rows before the row being built and commits them, so that this row begins an
  /// empty batch of its own; a loss of the connection takes it too.
  void SendBatchBefore(int record);
  /// Takes the outcome of the batch sent before, commits when a commit is due, then sends the
  /// batch's rows without waiting for the server. Failures are added to the failed rows of this
  /// call.
  void SendBatch();
  /// Takes the outcome of the batch sent last, if any: its rows are stored, or the statement is
  /// undone and its rows are replayed one by one.
  void ReceiveSent();
  /// Runs one statement of rows rows in the transaction and keeps it only when the server stored
  /// them unchanged; raises with the server's warning otherwise, leaving nothing of it.
  void RunChecked(std::string_view statement, std::size_t rows);
  /// Begins the transaction when none is open, and sets the savepoint a statement goes back to.
  void SetSavepoint();
  /// Goes back to the savepoint before the statement that failed. Where the server has undone
  /// the whole transaction meanwhile (a deadlock), the rows stored since the last commit went
  /// with it and are rejected.
  void UndoStatement(const std::string& failure);
  void WriteRowByRow();
  /// Commits the rows stored since the last commit and forgets their records; the batch being
  /// built stays. A failed commit rejects the rows.
  void Commit();
  bool CommitDue() const;
  void RejectRow(int record, int rowIndex, const std::string& message);
  /// The rows stored since the last commit are not stored after all.
  void RejectStoredRows(const std::string& message);
  /// The connection went: the rows stored since the last commit were uncommitted (in doubt when
  /// the commit was on its way), the sent batch's rows not yet settled and the batch's rows
  /// unsent.
  void LoseRows(const rtl::EConnectionLost& loss);
  void ClearBatch();
  /// Forgets the transaction and every row: committed, undone or lost.
  void EndTransaction();
  /// Raises "Write error at index: " with the rows rejected since the call began.
  void RaiseFailedRows();

  TStatementForm FForm;
  std::string FProviderName;
  /// The literals of the row being built.
  TRowLiterals FRow;
  /// The row being written, as its batch holds it.
  std::string FRowText;
  /// Head and the row texts of the current batch.
  std::string FBatchText;
  std::vector<TRowSpan> FRowSpans;
  /// The statement of the batch sent last, its rows, the record of its first row, and how many of
  /// its rows are settled (stored or rejected). The text is kept for a replay.
  std::string FSentText;
  std::vector<TRowSpan> FSentSpans;
  int FSentFirst = 0;
  std::size_t FSentSettled = 0;
  /// A single-row statement of a replay.
  std::string FRowStatement;
  /// The values as they were given of the rows sent since the last commit, then of the sent
  /// batch's rows, then of the batch's rows, then of the row being built.
  TRecordList FRecordList;
  /// The record of the batch's first row.
  int FBatchFirst = 0;
  std::vector<TStoredRow> FStoredRows;
  /// Statement bytes sent since the last commit.
  std::size_t FUncommittedBytes = 0;
  dac::Command FCommand;
  std::string FSavepointSql;
  std::string FRollbackToSavepointSql;
  std::optional<dac::Transaction> FTransaction;
  /// No statement may be longer; a batch goes out in parts before it grows beyond FBatchLimit.
  std::size_t FPacketLimit = 0;
  std::size_t FBatchLimit = 0;
  std::string FFailedIndexes;
};
