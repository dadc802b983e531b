#include "convert/run/GridDataConverter.h"

#include "base/DBSettings.h"
#include "base/ProcessMessages.h"
#include "base/log/Log.h"
#include "convert/dest/DestOptions.h"
#include "convert/files/BadFileCreator.h"
#include "convert/task/ConvertItem.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "rows/DataReader.h"
#include "rows/DataWriter.h"

#include <string_view>

namespace {

/// Write failures logged one by one before a single line says that there are more.
constexpr std::int64_t kLoggedWriteErrors = 20;

void LogDebug(std::string_view text) { TLog::GetDefaultLogger().Debug(text); }

/// Preparing an item can take long (opening a query, counting rows): each step lets the window
/// answer, so that Stop ends the item before its first record.
void LogInitStep(std::string_view step) {
  LogDebug("TGridDataConverter.Init " + std::string(step));
  ProcessMessagesEverySecond();
}

} // namespace

TGridDataConverter::TGridDataConverter(TConvertItem& convertItem) : FConvertItem(&convertItem) {}

void TGridDataConverter::SetConvertItem(TConvertItem& convertItem) { FConvertItem = &convertItem; }

TGridDataConverter::~TGridDataConverter() = default;

void TGridDataConverter::StartRun() {
  ResetStop();
  FOpenWriter = nullptr;
  FNTo1Begun = false;
  FConnectionLost = false;
  FConvertItem->StartRun();
}

TGridDataConverter::TRunEndReport TGridDataConverter::EndRun() {
  TRunEndReport report;
  if (!FOpenWriter) return report;
  TDataWriter& writer = *FOpenWriter;
  FOpenWriter = nullptr;
  if (FConnectionLost) return report;
  try {
    LogDebug("TGridDataConverter.EndRun DataWriter.AfterWork");
    writer.AfterWork();
  } catch (const rtl::EConnectionLost& loss) {
    report = {writer.GetFailedRowCount(), writer.GetInDoubtRowCount(), loss.what(), writer.GetFailedRowsText()};
  } catch (const std::exception&) {
    if (writer.GetFailedRowCount() == 0) throw;
    report = {writer.GetFailedRowCount(), 0, writer.GetErrorText(), writer.GetFailedRowsText()};
  }
  if (!report.ErrorText.empty()) TLog::GetDefaultLogger().Error(report.ErrorText);
  return report;
}

void TGridDataConverter::Init() {
  FItemStarted = false;
  FItemEnded = false;
  FSkipped = false;
  FRestPending = false;
  FRecordCount = 0;
  // An item that fails before it starts converted nothing and rejected nothing.
  FStatus->ConvertedRows = 0;
  FStatus->ErrorRows = 0;
  FStatus->InDoubtRows = 0;
  FStatus->UnmatchedRows = 0;
  FDataReader = nullptr;
  FDataWriter = nullptr;
  FBadFileCreator = nullptr;
  LogInitStep("ConvertItem.Prepare");
  FConvertItem->Prepare();
  LogInitStep("DataReader");
  FDataReader = FConvertItem->DataReader();
  LogInitStep("DataWriter");
  FDataWriter = FConvertItem->DataWriter();
  LogInitStep("BadFileCreator");
  TBadFileCreator& badFileCreator = FConvertItem->BadFileCreator();
  FMaxErrorCount = FConvertItem->GetErrorsToAllow();
  FStatus->SourceDesc = FDataReader->GetDescription();
  FStatus->DestDesc = FDataWriter->GetDescription();
  SetupNeedDebugOnRecordLevel();
  LogInitStep("DataReader.Open");
  FDataReader->Open();
  LogInitStep("ConvertItem.DoAfterDataReaderOpen");
  FConvertItem->DoAfterDataReaderOpen();
  // Only a file set up for this item's reader is finished by this item: the creator still
  // names the previous item's file until then.
  FBadFileCreator = &badFileCreator;
  LogInitStep("BadFileCreator.StartCreate");
  FBadFileCreator->StartCreate();
  FColumnCount = FDataReader->GetColumnCount();
}

void TGridDataConverter::SetupNeedDebugOnRecordLevel() {
  LogDebug("TGridDataConverter.SetupNeedDebugOnRecordLevel: -1");
}

bool TGridDataConverter::SkipItem() {
  if (FDataReader->GetRecordCount() != 0 || !TDBExportSettings::NotCreateEmptyExportFile) return false;
  FSkipped = true;
  // An empty last item still ends the writer that earlier items of its run began; what that
  // ending loses counts in this item.
  if (FOpenWriter && ShouldEndWriterInItem() && !EndWriterAndCount()) UpdateConvertedRows(true);
  return true;
}

void TGridDataConverter::CalcTotalRows() {
  FStatus->TotalRows = FDataReader->GetRecordCount();
  FStatus->IsEstimated = FDataReader->IsRecordCountEstimated();
  LogDebug("CalcTotalRows: " + std::to_string(FStatus->TotalRows));
}

bool TGridDataConverter::IsTotalUnknown() {
  return FDataReader->IsRecordCountEstimated() || TIterativeConverter::IsTotalUnknown();
}

void TGridDataConverter::StartConvert() {
  TIterativeConverter::StartConvert();
  FRecordCount = 0;
  FItemStarted = true;
  try {
    if (!IsNTo1Item() || !FNTo1Begun) {
      LogDebug("TGridDataConverter.StartConvert DataWriter.BeforeWork");
      FDataWriter->BeforeWork();
      FOpenWriter = FDataWriter;
      ReportBeforeWorkNotice();
      FConnectionLost = false;
      FNTo1Begun = IsNTo1Item();
    } else if (!FOpenWriter) {
      throw rtl::Exception("The destination of this run was already ended.");
    }
    FRestPending = true;
    LogDebug("TGridDataConverter.StartConvert DataReader.GotoIndex");
    if (FDataReader->GetRecordCount() > 0) FDataReader->GotoIndex(0);
    LogDebug("TGridDataConverter.StartConvert Done");
  } catch (const rtl::EConnectionLost& loss) {
    FConnectionLost = true;
    ReportErrorText(loss);
    throw;
  } catch (const std::exception& error) {
    ReportErrorText(error);
    rtl::RethrowWithContext("");
  }
}

void TGridDataConverter::ReportBeforeWorkNotice() {
  const std::string notice = FDataWriter->GetBeforeWorkNotice();
  if (notice.empty()) return;
  TLog::GetDefaultLogger().Info(notice);
  // A run line only: the item's closing message stays the one its rows leave.
  FStatus->Message = notice;
  FStatus->NotifyMessage();
  FStatus->Message.clear();
}

bool TGridDataConverter::HasNext() { return FDataReader->HasNext(); }

void TGridDataConverter::Next() { FDataReader->Next(); }

void TGridDataConverter::ConvertOneRecord() {
  FDataWriter->BeginRecord();
  for (int column = 0; column < FColumnCount; ++column) {
    std::string value;
    bool isNull = false;
    try {
      isNull = FDataReader->IsNullValue(column);
      if (!isNull) value = FDataReader->FilteredValue(column);
    } catch (const std::exception& error) {
      LogDebug("TGridDataConverter.ConvertOneRecord DataReader.FilteredValue(" + std::to_string(column) + ")");
      HandleReadError(error);
      return;
    }
    try {
      if (isNull)
        FDataWriter->SetNull(column);
      else
        FDataWriter->SetValue(column, std::move(value));
    } catch (const std::exception& error) {
      LogDebug("TGridDataConverter.ConvertOneRecord DataWriter.SetValue(" + std::to_string(column) + ")");
      // The value was handed over; the reader still holds it for the message.
      HandleSetValueError(error, column, isNull ? std::string_view() : FDataReader->FilteredValue(column));
      return;
    }
  }
  try {
    FDataWriter->Write();
  } catch (const ENoRowMatched& unmatched) {
    HandleUnmatchedRow(unmatched);
  } catch (const rtl::EConnectionLost&) {
    CountLostConnectionRows(*FDataWriter);
    throw;
  } catch (const std::exception& error) {
    if (FStatus->ErrorRows < kLoggedWriteErrors)
      LogDebug("TGridDataConverter.ConvertOneRecord DataWriter.Write " + FDataReader->GetPositionText() + ": " +
               error.what());
    else if (FStatus->ErrorRows == kLoggedWriteErrors)
      LogDebug("TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20");
    HandleWriteError(error);
  }
}

void TGridDataConverter::HandleReadError(const std::exception& error) {
  ++FStatus->ErrorRows;
  ReportError("Read Data Error, at: " + FDataReader->GetPositionText(), error);
}

void TGridDataConverter::HandleSetValueError(const std::exception& error, int column, std::string_view value) {
  ++FStatus->ErrorRows;
  const std::string text = "Set Value Error, at " + FDataReader->GetPositionText() +
                           ", Col: " + std::to_string(column) + " [" + FDataReader->GetFieldName(column) + "]" +
                           ", Value: " + std::string(value);
  FBadFileCreator->WriteCurrentRow();
  ReportError(text, error);
}

void TGridDataConverter::HandleUnmatchedRow(const ENoRowMatched& unmatched) {
  ++FStatus->UnmatchedRows;
  FBadFileCreator->WriteCurrentRow(unmatched.Message());
}

void TGridDataConverter::HandleWriteError(const std::exception& error) {
  std::string text;
  // A failed batch, or a failed commit that took rows written before, rejects the rows the
  // writer names in place of the current record.
  if (FDataWriter->IsBatchMode() || FDataWriter->GetFailedRowCount() > 0) {
    FStatus->ErrorRows += FDataWriter->GetFailedRowCount();
    text = FDataWriter->GetErrorText();
    FBadFileCreator->AppendRows(FDataWriter->GetFailedRowsText());
  } else {
    ++FStatus->ErrorRows;
    text = "Write Data Error, at: " + FDataReader->GetPositionText() + rtl::CRLF;
    for (int column = 0; column < FColumnCount; ++column) {
      const std::string value = rtl::Trim(FDataReader->GetValue(column));
      text += "Col: " + std::to_string(column) + "  Value: " + value + "  Length: " + std::to_string(value.size()) +
              rtl::CRLF;
    }
    FBadFileCreator->WriteCurrentRow();
  }
  ReportError(text, error);
}

void TGridDataConverter::AfterConvertAll() {
  if (!FDataWriter->IsBatchMode()) {
    FRestPending = false;
    return;
  }
  WriteRestAndCount();
  DoAfterConvertSome(true);
}

void TGridDataConverter::WriteRestAndCount() {
  FRestPending = false;
  try {
    FDataWriter->WriteRest();
  } catch (const rtl::EConnectionLost&) {
    CountLostConnectionRows(*FDataWriter);
    throw;
  } catch (const std::exception& error) {
    HandleWriteError(error);
  }
}

void TGridDataConverter::EndConvert() {
  if (FOpenWriter && ShouldEndWriterInItem()) {
    LogDebug("TGridDataConverter.EndConvert DataWriter.AfterWork");
    try {
      EndWriterAndCount();
    } catch (rtl::EConnectionLost& loss) {
      FailOnLostConnection(loss, FRecordCount);
    } catch (const std::exception& error) {
      ReportErrorText(error);
      throw;
    }
    LogDebug("TGridDataConverter.EndConvert Done");
  }
  UpdateConvertedRows(true);
  ReportErrorLimitCounts();
  if (FBadFileCreator->HasRows()) {
    const rtl::Exception notice("Please see the Bad File: " + FBadFileCreator->GetFileName() + ".");
    ReportErrorText(notice);
  }
  TIterativeConverter::EndConvert();
  FItemEnded = true;
}

bool TGridDataConverter::EndWriterAndCount() {
  TDataWriter& writer = *FOpenWriter;
  FOpenWriter = nullptr;
  try {
    writer.AfterWork();
    return true;
  } catch (const rtl::EConnectionLost&) {
    CountLostConnectionRows(writer);
    throw;
  } catch (const std::exception& error) {
    // A final commit that failed lost the rows it names; without any, the destination could
    // not be completed and the item fails.
    if (writer.GetFailedRowCount() == 0) throw;
    FStatus->ErrorRows += writer.GetFailedRowCount();
    if (FBadFileCreator) FBadFileCreator->AppendRows(writer.GetFailedRowsText());
    ReportError(writer.GetErrorText(), error);
    return false;
  }
}

void TGridDataConverter::CountLostConnectionRows(const TDataWriter& writer) {
  FConnectionLost = true;
  FStatus->ErrorRows += writer.GetFailedRowCount();
  FStatus->InDoubtRows += writer.GetInDoubtRowCount();
  if (FBadFileCreator) FBadFileCreator->AppendRows(writer.GetFailedRowsText());
  // Rows in doubt may be stored: they are named in the log to be checked, not loaded again.
  if (writer.GetInDoubtRowCount() > 0)
    TLog::GetDefaultLogger().Error(std::string("Rows in doubt, check whether the table holds them:") + rtl::CRLF +
                                   writer.GetInDoubtRowsText());
}

std::string TGridDataConverter::RejectedRowsPlace() const {
  if (!FBadFileCreator || FStatus->ErrorRows == 0) return {};
  return " The rejected rows are in " + FBadFileCreator->GetFileName() + ".";
}

void TGridDataConverter::Finish() {
  if (!FItemEnded && !FSkipped) EndWriterAfterFailure();
  if (FBadFileCreator) FBadFileCreator->Finish();
  if (FDataReader) FDataReader->Close();
}

void TGridDataConverter::EndWriterAfterFailure() noexcept {
  if (!FOpenWriter) return;
  // An item that failed before it ran ends only the shared writer it is due to end.
  if (!FItemStarted && !ShouldEndWriterInItem()) return;
  try {
    if (FConnectionLost) return ReleaseLostWriter();
    if (FRestPending && FDataWriter->IsBatchMode()) WriteRestAndCount();
    FRestPending = false;
    if (ShouldEndWriterInItem()) {
      LogDebug("TGridDataConverter.Finish DataWriter.AfterWork");
      EndWriterAndCount();
    }
  } catch (const rtl::EConnectionLost& loss) {
    ReportErrorText(loss);
    ReleaseLostWriter();
  } catch (const std::exception& error) {
    ReportErrorText(error);
  }
  UpdateConvertedRows(true);
}

void TGridDataConverter::ReleaseLostWriter() noexcept {
  if (!FOpenWriter) return;
  TDataWriter& writer = *FOpenWriter;
  FOpenWriter = nullptr;
  // The rows it held were counted when the connection went; ending it only frees what it holds.
  try {
    writer.AfterWork();
  } catch (const std::exception& error) {
    TLog::GetDefaultLogger().Debug(std::string("TGridDataConverter: ending a writer without connection: ") +
                                   error.what());
  }
}

bool TGridDataConverter::IsNTo1Item() const {
  const TDestOptions* dest = FConvertItem->DestOptions();
  return dest && dest->IsNTo1Item;
}

bool TGridDataConverter::ShouldEndWriterInItem() const {
  if (!IsNTo1Item()) return true;
  return FConvertItem->DestOptions()->IsLastItem || (FItemStarted && FStopped);
}
