/*
 * Drives one item. Execute runs Init, then, unless SkipItem, StartConvert, ConvertRecords and
 * EndConvert, and calls Finish on both success and exception. The record loop keeps the shared
 * status counters current after each record and pumps messages about once a second. It stops on
 * request, at the error limit or at a known total. A lost connection ends the loop with full
 * counts and is rethrown as its own kind.
 */
#include "rows/IterativeConverter.h"

#include "base/ProcessMessages.h"
#include "base/log/Log.h"
#include "platform/rtl/Convert.h"

#include <algorithm>

namespace {

constexpr std::int64_t kPumpIntervalMs = 1000;
constexpr int kMaxLoggedErrors = 5;

} // namespace

TIterativeConverter::TIterativeConverter(TClock& clock)
    : FClock(clock), FStatus(std::make_unique<TConvertStatus>(clock)) {}

TIterativeConverter::~TIterativeConverter() { FStopped = true; }

bool TIterativeConverter::Execute() {
  // Cleared for each run, so a limit reached on an earlier item neither skips the recheck after
  // the loop nor changes the not-read counts.
  FErrorLimitReached = false;
  try {
    Init();
    if (!SkipItem()) {
      StartConvert();
      ConvertRecords();
      EndConvert();
    }
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
  return true;
}

void TIterativeConverter::Init() {}

void TIterativeConverter::StartConvert() {
  FLoggedErrorCount = 0;
  CalcTotalRows();
  FStatus->Start();
}

void TIterativeConverter::AfterConvertAll() {}

void TIterativeConverter::EndConvert() {
  // After a stop request the counts are partial, so the total is left as it was.
  if (!FStopped) FStatus->FixTotalRows();
  FStatus->Finish();
}

void TIterativeConverter::Finish() {}

bool TIterativeConverter::SkipItem() { return false; }

bool TIterativeConverter::IsTotalUnknown() { return FStatus->TotalRows == -1; }

void TIterativeConverter::ConvertRecords() {
  FRecordCount = 0;
  FRecordsGivenBack = false;
  FLastPumpTime = FClock.CoarseTickCount();
  FStep = "HasNext";
  bool taken = false; // the current record came from the reader and is not in FRecordCount yet
  try {
    while (HasNext() && !ShouldStop()) {
      FStep = "Next";
      Next();
      taken = true;
      FStep = "ConvertOneRecord";
      ConvertOneRecord();
      FStep = "DoAfterConvertSome";
      DoAfterConvertSome(false);
      ++FRecordCount;
      taken = false;
    }
    AfterConvertAll();
    // Records given back after the loop's last check: the error limit stops it before them.
    if (FRecordsGivenBack && !FErrorLimitReached) CheckMaxErrorCount();
  } catch (rtl::EConnectionLost& loss) {
    // No row-by-row retry on a dead connection: the rows not taken stay where they are.
    FailOnLostConnection(loss, FRecordCount + (taken ? 1 : 0));
  }
}

void TIterativeConverter::FailOnLostConnection(rtl::EConnectionLost& loss, std::int64_t recordsTaken) {
  FRecordCount = recordsTaken;
  // For example, with 500 records counted, one record in flight, 3 rejected and 2 in doubt,
  // FRecordCount becomes 501 and ConvertedRows 496; with TotalRows 1000 the text says 499 not
  // read.
  UpdateConvertedRows(true);
  const bool totalKnown = !IsTotalUnknown() && FStatus->TotalRows >= FRecordCount;
  const std::string notRead =
      totalKnown ? std::to_string(FStatus->TotalRows - FRecordCount) + " not read" : "the rest of the source not read";
  loss.SetMessage(loss.Message() + rtl::CRLF + "The connection was lost after " + std::to_string(FRecordCount) +
                  " records of the item: " + std::to_string(FStatus->ConvertedRows) + " written, " +
                  std::to_string(FStatus->ErrorRows) + " rejected, " + std::to_string(FStatus->InDoubtRows) +
                  " in doubt, " + notRead + "." + RejectedRowsPlace());
  FStatus->ErrorText = loss.Message();
  FStatus->NotifyProgress();
  FStatus->NotifyError();
  TLog::GetDefaultLogger().Error(loss.Message());
  // Raised as the kind it is: a commit in doubt stays one.
  if (const auto* inDoubt = dynamic_cast<const rtl::ECommitInDoubt*>(&loss)) throw rtl::ECommitInDoubt(*inDoubt);
  throw rtl::EConnectionLost(loss);
}

std::string TIterativeConverter::RejectedRowsPlace() const { return {}; }

bool TIterativeConverter::ShouldStop() {
  if (FStopped) return true;
  if (CheckMaxErrorCount()) return true;
  // With TotalRows 100 the loop stops once 100 records are counted, even if the reader has more;
  // an unknown total of -1 leaves HasNext alone to end it.
  return !IsTotalUnknown() && FRecordCount >= FStatus->TotalRows;
}

void TIterativeConverter::DoAfterConvertSome(bool final) {
  UpdateConvertedRows(final);
  FStatus->NotifyProgress();
  const std::int64_t now = FClock.CoarseTickCount();
  // The clock is read again after ProcessMessages, so time spent handling messages does not count
  // toward the next interval.
  if (now - FLastPumpTime > kPumpIntervalMs) {
    ProcessMessages();
    FLastPumpTime = FClock.CoarseTickCount();
  }
}

void TIterativeConverter::UpdateConvertedRows(bool final) {
  // A record in progress is not yet in FRecordCount, so a non-final update adds 1. For example,
  // with FRecordCount 9 and 2 rejected, mid-record gives 9-2+1 = 8 written.
  const std::int64_t current = final ? 0 : 1;
  FStatus->ConvertedRows = std::max<std::int64_t>(
      FRecordCount - FStatus->ErrorRows - FStatus->InDoubtRows - FStatus->UnmatchedRows + current, 0);
}

bool TIterativeConverter::CheckMaxErrorCount() {
  // The limit is passed only when rejected rows exceed it: with FMaxErrorCount 10, the eleventh
  // rejection stops the item, and 0 or less means no limit.
  const bool exceeded = FMaxErrorCount > 0 && FStatus->ErrorRows > FMaxErrorCount;
  if (exceeded) ReportMaxErrorCount();
  FErrorLimitReached = exceeded;
  return exceeded;
}

void TIterativeConverter::GiveBackRecords(std::int64_t records) {
  if (records == 0) return;
  // Lowering the count keeps given-back records out of both the read and the converted totals; the
  // flag makes ConvertRecords check the limit again after the loop.
  FRecordCount -= records;
  FRecordsGivenBack = true;
}

void TIterativeConverter::ReportMaxErrorCount() {
  FStatus->Message = "Maxinum error count (" + std::to_string(FMaxErrorCount) + ") exceeded. ";
  TLog::GetDefaultLogger().Info(FStatus->Message);
  FStatus->NotifyMessage();
}

std::int64_t TIterativeConverter::GetNotReadRows() const {
  if (!FErrorLimitReached || FStatus->IsEstimated || FStatus->TotalRows < FRecordCount) return 0;
  return FStatus->TotalRows - FRecordCount;
}

void TIterativeConverter::ReportErrorLimitCounts() {
  if (!FErrorLimitReached) return;
  const bool totalKnown = !FStatus->IsEstimated && FStatus->TotalRows >= FRecordCount;
  const std::string notRead =
      totalKnown ? std::to_string(GetNotReadRows()) + " not read" : "the rest of the source not read";
  // A run line only: the item's closing message stays the one that stopped it.
  const std::string stopMessage = std::move(FStatus->Message);
  FStatus->Message = "The error limit stopped the item after " + std::to_string(FRecordCount) +
                     " records: " + std::to_string(FStatus->ConvertedRows) + " written, " +
                     std::to_string(FStatus->ErrorRows) + " rejected, " + notRead + ".";
  TLog::GetDefaultLogger().Info(FStatus->Message);
  FStatus->NotifyMessage();
  FStatus->Message = stopMessage;
}

void TIterativeConverter::ReportErrorText(const std::exception& error) {
  // During ConvertOneRecord, FRecordCount counts only the records already finished, so it is the
  // 0-based index of the failing record.
  FStatus->ErrorText = "On record index " + std::to_string(FRecordCount) + ", " + error.what();
  FStatus->NotifyError();
  TLog::GetDefaultLogger().Error(error.what());
}

void TIterativeConverter::ReportError(const std::string& text, const std::exception& error) {
  FStatus->ErrorText = text + rtl::CRLF + error.what();
  FStatus->NotifyError();
  LogFirstErrors(error);
}

void TIterativeConverter::LogFirstErrors(const std::exception& error) {
  // Only the first five errors of an item reach the log, and StartConvert resets that count;
  // ErrorText and OnError still see every error.
  if (FLoggedErrorCount >= kMaxLoggedErrors) return;
  TLog::GetDefaultLogger().Error(error.what());
  ++FLoggedErrorCount;
}
