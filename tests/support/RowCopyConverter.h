#pragma once

#include "rows/DataReader.h"
#include "rows/DataWriter.h"
#include "rows/IterativeConverter.h"

#include <cstdint>
#include <functional>

namespace testsupport {

/// The smallest real converter: copies every record column by column from a reader to a
/// writer, counting each failed read, set-value or write as one rejected row.
class RowCopyConverter : public TIterativeConverter {
public:
  RowCopyConverter(TDataReader& reader, TDataWriter& writer, std::int64_t errorsToAllow = 0);

  /// Runs after every record is handled (tests move a fake clock here).
  std::function<void()> AfterRecord;

protected:
  void Init() override;
  void StartConvert() override;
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

  TDataReader& reader_;
  TDataWriter& writer_;
};

} // namespace testsupport
