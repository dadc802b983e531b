#pragma once

#include "db/transfer/DBWriteExecutor.h"
#include "db/transfer/OneByOneExecutor.h"
#include "db/transfer/RecordList.h"
#include "db/transfer/ValueBinding.h"
#include "platform/dac/FieldType.h"
#include "platform/dac/Query.h"

#include <string>
#include <vector>

/// Buffers rows and sends each full batch as one array statement (inserts, upserts, or updates by
/// a unique key); a batch also goes out early once its values reach a byte budget. A batch that
/// fails is replayed row by row, so only the rows that fail again are rejected; a batch of updates
/// that matched fewer rows than it holds is undone and replayed the same way, and its rows that
/// match nothing are the unmatched rows (WriteRow raises ENoRowMatched when no row failed). A
/// batch whose connection is lost is not replayed: its rows are the failed rows, or the rows in
/// doubt when the loss caught their commit on its way.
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

  /// Rows per batch for columns of these types: fewer as date and large-object columns
  /// make a row heavier.
  static int CalcBatchSize(const std::vector<dac::FieldType>& types);

private:
  /// What the replay of a batch made of a row.
  enum class TReplayedRow { Written, Failed, Unmatched };

  void SetParamTypes();
  bool NeedTransaction() const;
  /// The batch just executed wrote every one of its rows: an update batch matched as many.
  bool EveryRowMatched(int rows) const;
  void ExecureBatch(int rows);
  void WriteRowByRow(int rows);
  /// Every buffered row of the batch is rejected: the replay itself could not be done.
  void RejectBatch(int rows, const std::string& message);
  /// The replay's connection was lost: its rows that had not failed already are lost with it.
  void LoseReplayedBatch(const rtl::EConnectionLost& loss, int rows, const std::vector<TReplayedRow>& outcome);
  /// The buffered record's update matched no row: its line, with the reason, joins the unmatched.
  void AddUnmatchedRow(int record, const ENoRowMatched& unmatched);
  void BindElement(int column, std::size_t element, std::string_view value, const dac::StoredNumber& number);

  std::vector<dac::FieldType> FParamTypes;
  /// The statement's parameter and the bind kind of every column, in column order.
  std::vector<dac::Param*> FParams;
  std::vector<TBindKind> FBindKinds;
  dac::Query FReplayQuery;
  TRecordList FRecordList;
  TOneByOneExecutor FRowByRowExecutor;
  /// Rows given to WriteRow since the last executed batch; also the array element of the
  /// row being filled.
  int FRowsInBatch = 0;
  /// Bytes of the values given since the last executed batch.
  std::size_t FBatchBytes = 0;
  /// The statement is an update: a batch must match as many rows as it holds.
  bool FUpdatesRows = false;
};
