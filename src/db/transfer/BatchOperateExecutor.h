#pragma once

#include "db/transfer/DBWriteExecutor.h"
#include "db/transfer/OneByOneExecutor.h"
#include "db/transfer/RecordList.h"
#include "db/transfer/ValueBinding.h"
#include "platform/dac/FieldType.h"
#include "platform/dac/Query.h"

#include <string>
#include <vector>

/// Buffers rows and sends each full batch as one array statement. A batch that fails is
/// replayed row by row, so only the rows that fail again are rejected. A batch whose connection
/// is lost is not replayed: its rows are the failed rows, or the rows in doubt when the loss
/// caught their commit on its way.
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
  void SetParamTypes();
  bool NeedTransaction() const;
  void ExecureBatch(int rows);
  void WriteRowByRow(int rows);
  /// Every buffered row of the batch is rejected: the replay itself could not be done.
  void RejectBatch(int rows, const std::string& message);
  /// The replay's connection was lost: its rows that had not failed already are lost with it.
  void LoseReplayedBatch(const rtl::EConnectionLost& loss, int rows, const std::vector<bool>& failed);
  void BindElement(int column, std::size_t element, const std::string& value, const dac::StoredNumber& number);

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
};
