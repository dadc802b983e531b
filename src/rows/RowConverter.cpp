/*
 * Copies records from a data reader to a data writer one column at a time inside the iterative
 * loop, and turns each failure of reading, setting, writing, settling or ending into status counts
 * (rejected, unmatched, in doubt) plus lines in the rejected-rows place. FStage records how far
 * the item went, and FOpenWriter holds the begun writer until one of these ends it: EndConvert on
 * success, EndWriterAfterFailure from Finish on failure, ReleaseLostWriter after a lost
 * connection, or EndRun for a shared writer still open. WriteCounted wraps writer calls so that
 * unmatched rows, lost connections and other failures are counted the same way wherever they
 * arise.
 */
#include "rows/RowConverter.h"

#include "base/log/Log.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "rows/DataReader.h"
#include "rows/DataWriter.h"
#include "rows/RejectedRows.h"

#include <algorithm>

namespace {

/// Write failures logged one by one before a single line says that there are more.
constexpr std::int64_t kLoggedWriteErrors = 20;

// The debug lines keep the name of the converter users run: the run log and its readers know them.
void LogDebug(std::string_view text) { TLog::GetDefaultLogger().Debug(text); }

} // namespace

// Leaves the reader, writer and rejected-rows place null; a subclass must set them before Init
// dereferences FDataReader and FDataWriter.
TRowConverter::TRowConverter(TClock& clock) : TIterativeConverter(clock) {}

TRowConverter::TRowConverter(TDataReader& reader, TDataWriter& writer, TRejectedRows* rejectedRows,
                             std::int64_t errorsToAllow, TClock& clock)
    : TIterativeConverter(clock), FDataReader(&reader), FDataWriter(&writer), FRejectedRows(rejectedRows) {
  // Assigned in the body because FMaxErrorCount is a base-class member and cannot appear in this
  // initializer list.
  FMaxErrorCount = errorsToAllow;
}

TRowConverter::~TRowConverter() = default;

void TRowConverter::StartRun() {
  // A Stop from the previous run no longer ends this run's first item, and with FSharedWriterBegun
  // false the first item of this run begins the shared writer again.
  ResetStop();
  FOpenWriter = nullptr;
  FSharedWriterBegun = false;
}

TRowConverter::TRunEndReport TRowConverter::EndRun() {
  TRunEndReport report;
  // No open writer means an item already ended it or none began one, so there is nothing to
  // report.
  if (!FOpenWriter) return report;
  TDataWriter& writer = *FOpenWriter;
  // Cleared before AfterWork so that a failure here cannot leave the writer marked open for a
  // second ending.
  FOpenWriter = nullptr;
  // A writer whose connection was lost had its rows counted then; it is dropped here without
  // AfterWork.
  if (FStage == TItemStage::ConnectionLost) return report;
  try {
    LogDebug("TGridDataConverter.EndRun DataWriter.AfterWork");
    writer.AfterWork();
  } catch (const rtl::EConnectionLost& loss) {
    // A lost connection always yields a report, even when the writer names no failed rows, and
    // carries the exception's own message.
    report = {writer.GetFailedRowCount(), writer.GetInDoubtRowCount(), loss.what(), writer.GetFailedRowsText()};
  } catch (const std::exception&) {
    // A failure that names no failed or in-doubt rows cannot be given as counts, so it propagates
    // to the caller.
    if (writer.GetFailedRowCount() == 0 && writer.GetInDoubtRowCount() == 0) throw;
    report = {writer.GetFailedRowCount(), writer.GetInDoubtRowCount(), writer.GetErrorText(),
              writer.GetFailedRowsText()};
  }
  if (!report.ErrorText.empty()) TLog::GetDefaultLogger().Error(report.ErrorText);
  return report;
}

void TRowConverter::BeginItem() {
  FStage = TItemStage::Preparing;
  // Zeroed here as well, so an item that fails in Init or is skipped shows no records taken
  // instead of the previous item's count.
  FRecordCount = 0;
  // An item that fails before it starts converted nothing and rejected nothing.
  FStatus->ConvertedRows = 0;
  FStatus->ErrorRows = 0;
  FStatus->InDoubtRows = 0;
  FStatus->UnmatchedRows = 0;
}

void TRowConverter::Init() {
  BeginItem();
  FStatus->SourceDesc = FDataReader->GetDescription();
  FStatus->DestDesc = FDataWriter->GetDescription();
  // Opened after the descriptions are taken, so the status can name source and destination even
  // when opening fails.
  FDataReader->Open();
  // Read once per item; the record loop and the write-error dump both iterate this many columns.
  FColumnCount = FDataReader->GetColumnCount();
}

void TRowConverter::SkipItemEndingWriter() {
  FStage = TItemStage::Skipped;
  // An empty item that is due to end the shared writer still ends it; when that ending lost rows
  // (false), the converted count is refreshed as final. Other failures of the ending propagate.
  if (FOpenWriter && ShouldEndWriterInItem() && !EndWriterAndCount()) UpdateConvertedRows(true);
}

void TRowConverter::CalcTotalRows() {
  // IsEstimated is stored with the count so the status can show the total as an estimate.
  FStatus->TotalRows = FDataReader->GetRecordCount();
  FStatus->IsEstimated = FDataReader->IsRecordCountEstimated();
  LogDebug("CalcTotalRows: " + std::to_string(FStatus->TotalRows));
}

bool TRowConverter::IsTotalUnknown() {
  // An estimated count is treated as unknown, so the loop runs until the reader ends instead of
  // stopping at the estimate: an estimate of 1000 over 1200 rows still copies all 1200.
  return FDataReader->IsRecordCountEstimated() || TIterativeConverter::IsTotalUnknown();
}

void TRowConverter::StartConvert() {
  // The base runs first; the stage becomes Starting only after it, so a failure inside the base
  // still leaves the item not started for EndWriterAfterFailure.
  TIterativeConverter::StartConvert();
  FRecordCount = 0;
  FStage = TItemStage::Starting;
  try {
    // Without sharing every item begins the writer; with sharing only the first item of the run
    // does, and later items reuse FOpenWriter.
    if (!SharesWriter() || !FSharedWriterBegun) {
      LogDebug("TGridDataConverter.StartConvert DataWriter.BeforeWork");
      FDataWriter->BeforeWork();
      // Recorded as open right after BeforeWork succeeds, so every later failure path knows a
      // writer must be ended.
      FOpenWriter = FDataWriter;
      ReportBeforeWorkNotice();
      // Set only when sharing, so a non-sharing converter begins the writer anew in each item.
      FSharedWriterBegun = SharesWriter();
    } else if (!FOpenWriter) {
      // A later sharing item that finds the writer already ended cannot write to it, so the item
      // fails instead of beginning it again.
      throw rtl::EInternalError("The destination of this run was already ended.");
    }
    // From here a failure may leave buffered rows, which EndWriterAfterFailure still writes.
    FStage = TItemStage::Copying;
    LogDebug("TGridDataConverter.StartConvert DataReader.GotoIndex");
    // Positioned only when the reader reports rows; a count of 0 or -1 skips GotoIndex and reading
    // starts where Open left the reader.
    if (FDataReader->GetRecordCount() > 0) FDataReader->GotoIndex(0);
    LogDebug("TGridDataConverter.StartConvert Done");
  } catch (const rtl::EConnectionLost& loss) {
    // Marking ConnectionLost before rethrowing makes Finish release the writer instead of writing
    // or ending it normally.
    FStage = TItemStage::ConnectionLost;
    ReportErrorText(loss);
    throw;
  } catch (const std::exception& error) {
    ReportErrorText(error);
    rtl::RethrowWithContext("");
  }
}

void TRowConverter::ReportBeforeWorkNotice() {
  const std::string notice = FDataWriter->GetBeforeWorkNotice();
  // A writer with no notice leaves the status message untouched and logs nothing.
  if (notice.empty()) return;
  TLog::GetDefaultLogger().Info(notice);
  // A run line only: the item's closing message stays the one its rows leave.
  FStatus->Message = notice;
  FStatus->NotifyMessage();
  FStatus->Message.clear();
}

bool TRowConverter::HasNext() { return FDataReader->HasNext(); }

void TRowConverter::Next() { FDataReader->Next(); }

void TRowConverter::ConvertOneRecord() {
  FDataWriter->BeginRecord();
  for (int column = 0; column < FColumnCount; ++column) {
    // The reader holds the value until it moves on: it is handed over in place.
    std::string_view value;
    dac::StoredNumber number;
    bool isNull = false;
    try {
      isNull = FDataReader->ReadFiltered(column, value, number);
    } catch (const std::exception& error) {
      LogDebug("TGridDataConverter.ConvertOneRecord DataReader.FilteredValue(" + std::to_string(column) + ")");
      HandleReadError(error);
      // Stops at the first failing column: the remaining columns are not read and Write is not
      // called for this record.
      return;
    }
    try {
      if (isNull)
        FDataWriter->SetNull(column);
      else
        FDataWriter->SetReadValue(column, value, number);
    } catch (const std::exception& error) {
      LogDebug("TGridDataConverter.ConvertOneRecord DataWriter.SetValue(" + std::to_string(column) + ")");
      HandleSetValueError(error, column, value);
      return;
    }
  }
  // The failure logger prints detail while fewer than 20 rows are rejected, one summary line when
  // exactly 20 are, and nothing after: at 19 it logs the position, at 20 the Count>20 line, at 21
  // nothing.
  WriteCounted([this] { FDataWriter->Write(); }, [this](const std::exception& error) {
    if (FStatus->ErrorRows < kLoggedWriteErrors)
      LogDebug("TGridDataConverter.ConvertOneRecord DataWriter.Write " + FDataReader->GetPositionText() + ": " +
               error.what());
    else if (FStatus->ErrorRows == kLoggedWriteErrors)
      LogDebug("TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20");
  });
}

template <typename Write, typename LogFailure>
void TRowConverter::WriteCounted(Write write, LogFailure logFailure) {
  // Tells the writer how many more rows may fail: with a limit of 10 and 7 rejected it gets 3,
  // past the limit 0, and with no limit -1.
  FDataWriter->SetRowsAllowedToFail(FMaxErrorCount > 0 ? std::max<std::int64_t>(FMaxErrorCount - FStatus->ErrorRows, 0)
                                                       : -1);
  try {
    write();
  } catch (const ENoRowMatched& unmatched) {
    HandleUnmatchedRow(unmatched);
  } catch (const rtl::EConnectionLost&) {
    // Counted before rethrowing, so the rows the writer held stay in the status although the item
    // is about to fail.
    CountLostConnectionRows(*FDataWriter);
    throw;
  } catch (const std::exception& error) {
    logFailure(error);
    HandleWriteError(error);
  }
}

void TRowConverter::HandleReadError(const std::exception& error) {
  RejectAfterSettling([&] {
    // A read failure counts the record and reports it, but unlike a set-value failure it writes no
    // line to the rejected-rows place.
    ++FStatus->ErrorRows;
    ReportError("Read Data Error, at: " + FDataReader->GetPositionText(), error);
  });
}

void TRowConverter::HandleSetValueError(const std::exception& error, int column, std::string_view value) {
  // The message names the position, the column index, its field name and the value that could not
  // be set.
  const std::string text = "Set Value Error, at " + FDataReader->GetPositionText() +
                           ", Col: " + std::to_string(column) + " [" + FDataReader->GetFieldName(column) + "]" +
                           ", Value: " + std::string(value);
  RejectAfterSettling([&] { RejectCurrentRow(text, error); });
}

template <typename Reject> void TRowConverter::RejectAfterSettling(Reject reject) {
  try {
    SettleRows();
  } catch (const rtl::EConnectionLost&) {
    // On a lost connection the record is still rejected before the loss goes on, so it is counted
    // rather than given back.
    reject();
    throw;
  }
  // Strictly more than the limit: with a limit of 5, a settle that brings ErrorRows to 6 gives
  // back this one record; at exactly 5 it is still rejected, making 6.
  if (FMaxErrorCount > 0 && FStatus->ErrorRows > FMaxErrorCount) return GiveBackRecords(1);
  reject();
}

void TRowConverter::RejectCurrentRow(const std::string& text, const std::exception& error) {
  ++FStatus->ErrorRows;
  if (FRejectedRows) FRejectedRows->WriteCurrentRow();
  ReportError(text, error);
}

void TRowConverter::SettleRows() {
  // Settle failures are not logged, but WriteCounted still counts them through HandleWriteError.
  WriteCounted([this] { FDataWriter->SettleRows(); }, [](const std::exception&) {});
}

void TRowConverter::HandleUnmatchedRow(const ENoRowMatched& unmatched) {
  // In batch mode the writer names the unmatched rows of the whole batch, so they are counted from
  // it instead of one per exception.
  if (FDataWriter->IsBatchMode()) return CountUnmatchedRows(*FDataWriter);
  ++FStatus->UnmatchedRows;
  // The reason follows the row's values on its line.
  if (FRejectedRows) FRejectedRows->WriteCurrentRow(unmatched.Message());
}

void TRowConverter::CountUnmatchedRows(const TDataWriter& writer) {
  FStatus->UnmatchedRows += writer.GetUnmatchedRowCount();
  // Lines are appended only when some row was unmatched, so an empty report adds nothing to the
  // rejected-rows place.
  if (FRejectedRows && writer.GetUnmatchedRowCount() > 0) FRejectedRows->AppendRows(writer.GetUnmatchedRowsText());
}

void TRowConverter::HandleWriteError(const std::exception& error) {
  std::string text;
  // A failed batch, or a failed commit that took rows written before, rejects the rows the
  // writer names in place of the current record.
  if (FDataWriter->IsBatchMode() || FDataWriter->GetFailedRowCount() > 0) {
    CountWriterRows(*FDataWriter);
    text = FDataWriter->GetErrorText();
    // The records the writer reports given back go to GiveBackRecords, so they count as not read
    // instead of rejected.
    GiveBackRecords(FDataWriter->GetRowsGivenBack());
  } else {
    ++FStatus->ErrorRows;
    // Otherwise the current record alone is rejected, and the error text lists every column's
    // trimmed value with its length.
    text = "Write Data Error, at: " + FDataReader->GetPositionText() + rtl::CRLF;
    for (int column = 0; column < FColumnCount; ++column) {
      // The length is that of the trimmed text, so " ab " reports 2.
      const std::string value = rtl::Trim(FDataReader->GetValue(column));
      text += "Col: " + std::to_string(column) + "  Value: " + value + "  Length: " + std::to_string(value.size()) +
              rtl::CRLF;
    }
    if (FRejectedRows) FRejectedRows->WriteCurrentRow();
  }
  ReportError(text, error);
}

void TRowConverter::AfterConvertAll() {
  // A non-batch writer already wrote each record in ConvertOneRecord, so nothing remains to flush.
  if (!FDataWriter->IsBatchMode()) {
    FStage = TItemStage::Copied;
    return;
  }
  WriteRestAndCount();
  // A final progress update after WriteRest, so the counts include the rows the flush settled.
  DoAfterConvertSome(true);
}

void TRowConverter::WriteRestAndCount() {
  // Copied is set before WriteRest runs, so a failure during it does not make
  // EndWriterAfterFailure flush a second time.
  FStage = TItemStage::Copied;
  WriteCounted([this] { FDataWriter->WriteRest(); }, [](const std::exception&) {});
}

void TRowConverter::EndConvert() {
  // A sharing item that is neither last nor stopped leaves the writer open for the next item.
  if (FOpenWriter && ShouldEndWriterInItem()) {
    LogDebug("TGridDataConverter.EndConvert DataWriter.AfterWork");
    try {
      EndWriterAndCount();
    } catch (rtl::EConnectionLost& loss) {
      // EndWriterAndCount has already counted the writer's lost rows; FailOnLostConnection then
      // ends the item with every record taken counted.
      FailOnLostConnection(loss, FRecordCount);
    } catch (const std::exception& error) {
      ReportErrorText(error);
      throw;
    }
    LogDebug("TGridDataConverter.EndConvert Done");
  }
  // Refreshed after the writer is ended, because its AfterWork can still lose or reject rows.
  UpdateConvertedRows(true);
  ReportErrorLimitCounts();
  if (FRejectedRows && FRejectedRows->HasRows()) {
    // Names the file whenever any row reached it, unmatched rows included, even when nothing was
    // rejected.
    const rtl::Exception notice("Please see the Bad File: " + FRejectedRows->GetFileName() + ".");
    ReportErrorText(notice);
  }
  TIterativeConverter::EndConvert();
  // Ended is set last, so a failure anywhere above leaves an earlier stage and Finish then ends
  // the writer through EndWriterAfterFailure.
  FStage = TItemStage::Ended;
}

bool TRowConverter::EndWriterAndCount() {
  TDataWriter& writer = *FOpenWriter;
  // Cleared before AfterWork so that no path, failing or not, ends the same writer twice.
  FOpenWriter = nullptr;
  try {
    writer.AfterWork();
    return true;
  } catch (const ENoRowMatched&) {
    // The rows its finish still sent were all written or matched nothing.
    CountUnmatchedRows(writer);
    return true;
  } catch (const rtl::EConnectionLost&) {
    CountLostConnectionRows(writer);
    throw;
  } catch (const std::exception& error) {
    // A final commit that failed lost the rows it names, or left them in doubt; without any, the
    // destination could not be completed and the item fails.
    if (writer.GetFailedRowCount() == 0 && writer.GetInDoubtRowCount() == 0) throw;
    // Failed rows become rejections with their lines; in-doubt rows are counted apart and named in
    // the log, not in the rejected-rows place.
    FStatus->ErrorRows += writer.GetFailedRowCount();
    if (FRejectedRows) FRejectedRows->AppendRows(writer.GetFailedRowsText());
    CountInDoubtRows(writer);
    ReportError(writer.GetErrorText(), error);
    return false;
  }
}

void TRowConverter::CountLostConnectionRows(const TDataWriter& writer) {
  // ConnectionLost makes Finish and EndRun release the writer without another normal ending.
  FStage = TItemStage::ConnectionLost;
  CountWriterRows(writer);
}

void TRowConverter::CountWriterRows(const TDataWriter& writer) {
  // Rejected lines are appended before the unmatched ones, so the rejected-rows place keeps that
  // order for each report.
  FStatus->ErrorRows += writer.GetFailedRowCount();
  if (FRejectedRows) FRejectedRows->AppendRows(writer.GetFailedRowsText());
  CountUnmatchedRows(writer);
  CountInDoubtRows(writer);
}

void TRowConverter::CountInDoubtRows(const TDataWriter& writer) {
  FStatus->InDoubtRows += writer.GetInDoubtRowCount();
  // Rows in doubt may be stored: they are named in the log to be checked, not loaded again.
  if (writer.GetInDoubtRowCount() > 0)
    TLog::GetDefaultLogger().Error(std::string("Rows in doubt, check whether the table holds them:") + rtl::CRLF +
                                   writer.GetInDoubtRowsText());
}

std::string TRowConverter::RejectedRowsPlace() const {
  // Depends on rejected rows only: unmatched rows alone add no sentence, though EndConvert still
  // names the file.
  if (!FRejectedRows || FStatus->ErrorRows == 0) return {};
  return " The rejected rows are in " + FRejectedRows->GetFileName() + ".";
}

void TRowConverter::Finish() {
  // Each item that neither ended nor was skipped, including one that failed in Init, goes through
  // the failure ending; it runs before the rejected-rows place closes, so rows lost while ending
  // still reach it.
  if (FStage != TItemStage::Ended && FStage != TItemStage::Skipped) EndWriterAfterFailure();
  if (FRejectedRows) FRejectedRows->Finish();
  // The check covers a subclass that failed before setting the reader.
  if (FDataReader) FDataReader->Close();
}

void TRowConverter::EndWriterAfterFailure() noexcept {
  if (!FOpenWriter) return;
  // An item that failed before it ran ends only the shared writer it is due to end.
  if (!HasStarted() && !ShouldEndWriterInItem()) return;
  try {
    // With the connection already lost, the writer is only released: nothing is written or counted
    // again.
    if (FStage == TItemStage::ConnectionLost) return ReleaseLostWriter();
    // Only a loop interrupted while copying has buffered rows; at Starting nothing of this item
    // reached the writer, and at Copied WriteRest already ran.
    if (FStage == TItemStage::Copying) {
      if (FDataWriter->IsBatchMode())
        WriteRestAndCount();
      else
        FStage = TItemStage::Copied;
    }
    if (ShouldEndWriterInItem()) {
      LogDebug("TGridDataConverter.Finish DataWriter.AfterWork");
      EndWriterAndCount();
    }
  } catch (const rtl::EConnectionLost& loss) {
    // Reported but not rethrown: this noexcept ending runs inside the item's original failure,
    // which is the one that goes on.
    ReportErrorText(loss);
    ReleaseLostWriter();
  } catch (const std::exception& error) {
    ReportErrorText(error);
  }
  // Refreshed whatever happened above, so the failed item shows the rows written before and during
  // this ending.
  UpdateConvertedRows(true);
}

void TRowConverter::ReleaseLostWriter() noexcept {
  if (!FOpenWriter) return;
  TDataWriter& writer = *FOpenWriter;
  FOpenWriter = nullptr;
  // The rows it held were counted when the connection went; ending it only frees what it holds.
  try {
    writer.AfterWork();
  } catch (const std::exception& error) {
    // Logged at debug level only, because the loss was already reported when the connection went.
    TLog::GetDefaultLogger().Debug(std::string("TGridDataConverter: ending a writer without connection: ") +
                                   error.what());
  }
}

// By default nothing is shared, so every item begins and ends its own writer; a subclass overrides
// these two to share one.
bool TRowConverter::SharesWriter() const { return false; }

bool TRowConverter::IsLastSharingItem() const { return true; }

// Preparing and Skipped are the only stages before StartConvert; every later stage, ConnectionLost
// included, counts as started.
bool TRowConverter::HasStarted() const { return FStage != TItemStage::Preparing && FStage != TItemStage::Skipped; }

bool TRowConverter::ShouldEndWriterInItem() const {
  if (!SharesWriter()) return true;
  // With sharing, the item marked last ends the writer, and so does a started item during which
  // Stop was set, so a stopped run does not leave it open.
  return IsLastSharingItem() || (HasStarted() && FStopped);
}
