/*
 * Copies a reader's records into a writer through the iterative converter's hooks. Init opens the
 * reader, StartConvert prepares the writer and rewinds the reader, each ConvertOneRecord sets
 * every column and then writes, and EndConvert finishes the writer. Failed reads, sets and writes
 * become rejected rows in FStatus. A lost connection adds the writer's failed and in-doubt rows to
 * the counts and texts before it propagates.
 */
#include "support/RowCopyConverter.h"

#include "platform/rtl/Exception.h"
#include "rows/DataWriter.h"

#include <string>

namespace testsupport {

RowCopyConverter::RowCopyConverter(TDataReader& reader, TDataWriter& writer, std::int64_t errorsToAllow)
    : reader_(reader), writer_(writer) {
  FMaxErrorCount = errorsToAllow;
}

void RowCopyConverter::Init() {
  FStatus->SourceDesc = reader_.GetDescription();
  FStatus->DestDesc = writer_.GetDescription();
  reader_.Open();
}

void RowCopyConverter::StartConvert() {
  TIterativeConverter::StartConvert();
  // The rejected and in-doubt texts describe only the current run.
  rejectedRowsText_.clear();
  inDoubtRowsText_.clear();
  try {
    writer_.BeforeWork();
    // An empty source is not positioned, since index 0 does not exist.
    if (reader_.GetRecordCount() > 0) reader_.GotoIndex(0);
  } catch (const std::exception& error) {
    ReportErrorText(error);
    // The failure is reported first, then rethrown as the platform's exception type.
    throw rtl::Exception(error.what());
  }
}

void RowCopyConverter::AfterConvertAll() {
  // Non-batch writers have written each row already, so there is no rest to flush.
  if (!writer_.IsBatchMode()) return;
  WriteOrReject([this] { writer_.WriteRest(); });
  DoAfterConvertSome(true);
}

void RowCopyConverter::EndConvert() {
  try {
    writer_.AfterWork();
  } catch (rtl::EConnectionLost& loss) {
    CountLostRows();
    FailOnLostConnection(loss, FRecordCount);
  }
  TIterativeConverter::EndConvert();
}

void RowCopyConverter::Finish() { reader_.Close(); }

bool RowCopyConverter::HasNext() { return reader_.HasNext(); }

void RowCopyConverter::Next() { reader_.Next(); }

void RowCopyConverter::ConvertOneRecord() {
  writer_.BeginRecord();
  // A row that failed to read or set is skipped, not written.
  if (CopyValues()) WriteOrReject([this] { writer_.Write(); });
  if (AfterRecord) AfterRecord();
}

void RowCopyConverter::WriteOrReject(const std::function<void()>& write) {
  try {
    write();
  } catch (const ENoRowMatched&) {
    // Counted apart, as the grid converter does: neither written nor rejected.
    ++FStatus->UnmatchedRows;
  } catch (const rtl::EConnectionLost&) {
    CountLostRows();
    // Rethrown so the lost connection ends the item after its rows are counted.
    throw;
  } catch (const std::exception& error) {
    RejectWrite(error);
  }
}

bool RowCopyConverter::CopyValues() {
  for (int column = 0; column < reader_.GetColumnCount(); ++column) {
    std::string value;
    bool isNull = false;
    try {
      isNull = reader_.IsNullValue(column);
      // Null is checked first so FilteredValue is read only for non-null columns.
      if (!isNull) value = reader_.FilteredValue(column);
    } catch (const std::exception& error) {
      Reject("Read Data Error, at: " + reader_.GetPositionText(), error);
      return false;
    }
    try {
      if (isNull)
        writer_.SetNull(column);
      else
        writer_.SetValue(column, std::move(value));
    } catch (const std::exception& error) {
      Reject("Set Value Error, at " + reader_.GetPositionText() + ", Col: " + std::to_string(column), error);
      return false;
    }
  }
  return true;
}

void RowCopyConverter::Reject(const std::string& text, const std::exception& error) {
  ++FStatus->ErrorRows;
  ReportError(text, error);
}

void RowCopyConverter::RejectWrite(const std::exception& error) {
  // A plain writer that names no failed rows costs one row; otherwise its own count is taken, so a
  // failed batch reporting 3 rows adds 3 to ErrorRows.
  if (!writer_.IsBatchMode() && writer_.GetFailedRowCount() == 0)
    return Reject("Write Data Error, at: " + reader_.GetPositionText(), error);
  FStatus->ErrorRows += writer_.GetFailedRowCount();
  rejectedRowsText_ += writer_.GetFailedRowsText();
  ReportError(writer_.GetErrorText(), error);
}

void RowCopyConverter::CountLostRows() {
  FStatus->ErrorRows += writer_.GetFailedRowCount();
  FStatus->InDoubtRows += writer_.GetInDoubtRowCount();
  rejectedRowsText_ += writer_.GetFailedRowsText();
  inDoubtRowsText_ += writer_.GetInDoubtRowsText();
}

bool RowCopyConverter::IsTotalUnknown() {
  return reader_.IsRecordCountEstimated() || TIterativeConverter::IsTotalUnknown();
}

void RowCopyConverter::CalcTotalRows() {
  FStatus->TotalRows = reader_.GetRecordCount();
  FStatus->IsEstimated = reader_.IsRecordCountEstimated();
}

} // namespace testsupport
