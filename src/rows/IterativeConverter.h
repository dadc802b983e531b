#pragma once

#include "rows/ConvertStatus.h"

#include "platform/rtl/Exception.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

/// Runs one item of a task: its phases, the record loop, the stop rules, the counting and
/// reporting of failed records and the progress rhythm. A subclass says how the item is
/// prepared, where records come from and how one record is copied.
///
/// Execute: Init; unless SkipItem: StartConvert, ConvertRecords, EndConvert; Finish always.
/// Before each record the loop stops, in this order, when Stop was requested, when more rows
/// were rejected than the error limit (0 = none), or when a known total has been taken. Records
/// taken after rows whose rejection, learnt later, passed the error limit are given back: the
/// item stops as it would have before them, and they count as not read.
/// Every so often (at most once per second) pending window messages are handled through the
/// process-wide hook, so a Stop pressed then ends the item after the current record.
///
/// A lost connection (rtl::EConnectionLost) ends the item: the subclass counts the rows its
/// writer reports lost (rejected, in doubt) and lets the error through; the loop then stops, the
/// rows counted so far stay counted, the records not taken are neither written nor rejected, and
/// the item fails with the connection's message and how many rows were not read.
class TIterativeConverter {
public:
  /// Times and the message-pump rhythm are read from clock (not owned), which outlives the
  /// converter.
  explicit TIterativeConverter(TClock& clock = SystemClock());
  virtual ~TIterativeConverter();
  TIterativeConverter(const TIterativeConverter&) = delete;
  TIterativeConverter& operator=(const TIterativeConverter&) = delete;

  /// True when no exception escaped; an exception propagates after Finish ran.
  bool Execute();
  /// The loop ends before the next record; it holds, also for later items, until ResetStop.
  void Stop() noexcept { FStopped = true; }
  bool IsStopped() const noexcept { return FStopped; }
  /// Lets items run again after a Stop; a new run calls it.
  void ResetStop() noexcept { FStopped = false; }
  /// Records taken from the source in the current item.
  std::int64_t GetRecordCount() const noexcept { return FRecordCount; }
  /// The records of a known total that the current item left unread because more rows were
  /// rejected than the error limit allows; 0 otherwise.
  std::int64_t GetNotReadRows() const;

  TConvertStatus& GetStatus() noexcept { return *FStatus; }
  /// Name of the loop step last begun, for failure messages.
  const std::string& GetStep() const noexcept { return FStep; }

protected:
  virtual void Init();
  /// Clears the error-log allowance, takes the total, starts the status. A Stop that came
  /// earlier stays: it ends the item before its first record.
  virtual void StartConvert();
  virtual void AfterConvertAll();
  /// Fixes the total unless stopped, then finishes the status.
  virtual void EndConvert();
  virtual void Finish();
  virtual bool SkipItem();
  virtual bool HasNext() = 0;
  virtual void Next() = 0;
  virtual void ConvertOneRecord() = 0;
  virtual bool IsTotalUnknown();
  virtual void CalcTotalRows() = 0;

  void ConvertRecords();
  bool ShouldStop();
  /// Updates the converted rows, fires OnProgress and lets the window breathe when due.
  /// Not final: called for a record that is not yet counted in FRecordCount.
  void DoAfterConvertSome(bool final);
  void UpdateConvertedRows(bool final);
  /// More rows rejected than the error limit allows.
  bool CheckMaxErrorCount();
  /// The last records taken are given back, not read: the error limit stops the item before them.
  /// The current record counts among them when it is given back too.
  void GiveBackRecords(std::int64_t records);
  void ReportMaxErrorCount();
  /// After an item the error limit stopped, with its final counts: one message telling the
  /// records taken, written, rejected and not read, which add up to the total.
  void ReportErrorLimitCounts();
  /// ErrorText := "On record index " + records taken + ", " + the message; logged every time.
  void ReportErrorText(const std::exception& error);
  /// ErrorText := text + CR LF + the message; only the first 5 of an item are logged.
  void ReportError(const std::string& text, const std::exception& error);
  void LogFirstErrors(const std::exception& error);
  /// Ends the item on a lost connection: counts what was taken, reports the loss with the
  /// item's counts (ErrorText, OnError, the error log) and raises it again with that message.
  /// The subclass has counted the rows its writer reported lost.
  [[noreturn]] void FailOnLostConnection(rtl::EConnectionLost& loss, std::int64_t recordsTaken);
  /// Where the rejected rows went, as a sentence that follows the counts (" The rejected rows
  /// are in x."); empty when there is no such place or nothing was rejected.
  virtual std::string RejectedRowsPlace() const;

  TClock& FClock;
  std::int64_t FLastPumpTime = 0;
  bool FStopped = false;
  /// Rejected rows allowed before the loop stops; 0 means no limit.
  std::int64_t FMaxErrorCount = 0;
  std::unique_ptr<TConvertStatus> FStatus;
  int FLoggedErrorCount = 0;
  /// Records taken from the source in this item.
  std::int64_t FRecordCount = 0;
  /// The error limit ended the current item's loop.
  bool FErrorLimitReached = false;
  /// Records of the current item were given back.
  bool FRecordsGivenBack = false;
  std::string FStep;
};
