#pragma once

#include "rows/DataReader.h"
#include "rows/DataWriter.h"
#include "rows/IterativeConverter.h"

#include <cstdint>
#include <functional>

namespace testsupport {

/// The smallest real converter: copies every record column by column from a reader to a
/// writer, counting each failed read or set-value as one rejected row and a failed write as the
/// rows the writer reports (a batch or a commit), else the one row. Batch writers get WriteRest
/// after the last record. Rows a writer reports lost with its connection are counted as it
/// reports them, and the item ends.
class RowCopyConverter : public TIterativeConverter {
public:
  RowCopyConverter(TDataReader& reader, TDataWriter& writer, std::int64_t errorsToAllow = 0);

  /// Runs after every record is handled (tests move a fake clock here).
  std::function<void()> AfterRecord;

  /// Records taken from the reader in the last item.
  std::int64_t RecordsTaken() const { return FRecordCount; }
  /// The lines of the rows the writer reported failed or in doubt.
  const std::string& RejectedRowsText() const { return rejectedRowsText_; }
  const std::string& InDoubtRowsText() const { return inDoubtRowsText_; }

protected:
  void Init() override;
  void StartConvert() override;
  void AfterConvertAll() override;
  void EndConvert() override;
  void Finish() override;
  bool HasNext() override;
  void Next() override;
  void ConvertOneRecord() override;
  bool IsTotalUnknown() override;
  void CalcTotalRows() override;

private:
  bool CopyValues();
  void Reject(const std::string& text, const std::exception& error);
  /// Runs Write or WriteRest: a failure rejects the rows it concerns; a lost connection is
  /// counted and goes on to end the item.
  void WriteOrReject(const std::function<void()>& write);
  void RejectWrite(const std::exception& error);
  void CountLostRows();

  TDataReader& reader_;
  TDataWriter& writer_;
  std::string rejectedRowsText_;
  std::string inDoubtRowsText_;
};

} // namespace testsupport
