#pragma once

#include "db/transfer/DBWriteExecutor.h"
#include "db/transfer/RecordList.h"
#include "db/transfer/RowLiterals.h"
#include "platform/dac/Query.h"

#include <cstddef>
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

private:
  /// Where a row's text lies in FBatchText.
  struct TRowSpan {
    std::size_t Offset;
    std::size_t Length;
    int RowIndex;
  };

  void ReadPacketLimit();
  /// Sends the buffered rows and empties the batch; failures are added to the failed rows of
  /// this call.
  void RunBatchSql();
  /// Runs the query's statement in a transaction of its own and keeps it only when the server
  /// stored rows rows unchanged; raises with the server's warning otherwise, leaving nothing of it.
  void RunChecked(dac::Query& query, std::size_t rows);
  void WriteRowByRow(const std::string& batch);
  void RejectRow(int record, int rowIndex, const std::string& message);
  /// The connection went while the batch's rows from record on were unsent or uncommitted; the
  /// first inDoubt of them had their commit on its way.
  void LoseRows(const rtl::EConnectionLost& loss, int fromRecord, int inDoubt);
  void ClearBatch();
  /// Raises "Write error at index: " with the rows rejected since the call began.
  void RaiseFailedRows();

  TStatementForm FForm;
  std::string FProviderName;
  /// The literals of the row being built.
  TRowLiterals FRow;
  /// Head and the row texts of the current batch.
  std::string FBatchText;
  std::vector<TRowSpan> FRowSpans;
  /// The values of the batch's rows as they were given, for rejected-rows lines.
  TRecordList FRecordList;
  dac::Query FBatchQuery;
  /// Runs the single-row statements of a replay.
  dac::Query FRowQuery;
  /// No statement may be longer; a batch goes out in parts before it grows beyond FBatchLimit.
  std::size_t FPacketLimit = 0;
  std::size_t FBatchLimit = 0;
  std::string FFailedIndexes;
};
