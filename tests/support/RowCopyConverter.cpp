#include "support/RowCopyConverter.h"

#include "platform/rtl/Exception.h"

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
  try {
    writer_.BeforeWork();
    if (reader_.GetRecordCount() > 0) reader_.GotoIndex(0);
  } catch (const std::exception& error) {
    ReportErrorText(error);
    throw rtl::Exception(error.what());
  }
}

void RowCopyConverter::EndConvert() {
  writer_.AfterWork();
  TIterativeConverter::EndConvert();
}

void RowCopyConverter::Finish() { reader_.Close(); }

bool RowCopyConverter::HasNext() { return reader_.HasNext(); }

void RowCopyConverter::Next() { reader_.Next(); }

void RowCopyConverter::ConvertOneRecord() {
  writer_.BeginRecord();
  if (CopyValues()) {
    try {
      writer_.Write();
    } catch (const std::exception& error) {
      Reject("Write Data Error, at: " + reader_.GetPositionText(), error);
    }
  }
  if (AfterRecord) AfterRecord();
}

bool RowCopyConverter::CopyValues() {
  for (int column = 0; column < reader_.GetColumnCount(); ++column) {
    std::string value;
    try {
      value = reader_.FilteredValue(column);
    } catch (const std::exception& error) {
      Reject("Read Data Error, at: " + reader_.GetPositionText(), error);
      return false;
    }
    try {
      writer_.SetValue(column, value);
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

bool RowCopyConverter::IsTotalUnknown() {
  return reader_.IsRecordCountEstimated() || TIterativeConverter::IsTotalUnknown();
}

void RowCopyConverter::CalcTotalRows() {
  FStatus->TotalRows = reader_.GetRecordCount();
  FStatus->IsEstimated = reader_.IsRecordCountEstimated();
}

} // namespace testsupport
