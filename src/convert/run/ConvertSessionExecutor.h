#pragma once

#include "base/log/Clock.h"
#include "convert/run/ItemResult.h"
#include "convert/run/SessionExecutor.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

class TBatchOutputer;
class TConvertOutputer;
class TConvertSession;
class TGridDataConverter;

/// Runs a conversion session item by item through one grid converter: each item's result
/// ("Success", "Partly", "Failed") and the run's totals become run lines. A failing item is
/// reported and the run goes on; a failure outside the items ends the run.
///
/// Each item's result and rows come from that item alone. A failed item's rows that were
/// written before the failure count. Stop holds from whenever it comes until the next run: an
/// item being prepared ends before its first record and no item starts after it. A writer the
/// items of an N-to-1 run share is ended before the totals, however the loop ended.
class TConvertSessionExecutor : public TSessionExecutor {
public:
  /// Its converter and the message pump between items read clock (not owned), which outlives
  /// the executor.
  explicit TConvertSessionExecutor(TClock& clock);
  ~TConvertSessionExecutor() override;

  /// Raises rtl::EInvalidCast for a session that is not a conversion session.
  void SetSession(TTaskSession* session) override;
  /// The outputer must be a TConvertOutputer. Afterwards the exception report is offered when
  /// the run logged errors (windowed runs only).
  bool Execute() override;
  void Stop() override;
  /// Stop, with line written instead of "Stopped" (the reason, such as a signal).
  void StopBecause(const std::string& line);
  /// A windowed run first dumps its session as a template into the settings folder and writes
  /// its run lines into the session's log file; off until set.
  void SetWindowed(bool windowed) noexcept { FWindowed = windowed; }
  /// Per-item results of multi-item runs; not owned, may be null.
  void SetBatchOutputer(TBatchOutputer* batchOutputer) noexcept { FBatchOutputer = batchOutputer; }

  /// Of the last run: rows written, items that ended "Failed" or "Partly", and rows counted apart.
  std::int64_t GetTotalRecords() const noexcept { return FTotalRecords; }
  int GetFailedItemCount() const noexcept { return static_cast<int>(FFailed.size()); }
  std::int64_t GetInDoubtRows() const noexcept { return FInDoubtRows; }
  std::int64_t GetNotReadRows() const noexcept { return FNotReadRows; }

protected:
  /// The item loop, the totals and the batch outputer's end.
  virtual void Convert();

private:
  /// What one item left behind.
  struct TItemRun {
    std::string Name;
    bool ConverterRan = false;
    std::int64_t Rows = 0;
  };

  void DumpTemplateSession();
  void StartBatchOutputer();
  void SetupOutputer();
  void Output(const std::string& text);
  /// Prepares and converts item index; false when it failed (already reported).
  bool ConvertItem(int index, TItemRun& item);
  /// Writes, once, what making the current item's destination left different from its source.
  void WriteItemNotices();
  /// The three failure lines, the extra lines of the failure and the item's "Failed".
  void HandleConvertException(const std::exception& error, const std::string& where, const TItemRun& item);
  /// The lines that end a failure: rows written before it, rows in doubt and rows not read.
  std::vector<std::string> FailureCountLines(const std::exception& error, const TItemRun& item);
  /// The rows an item stopped by the error limit left unread, told and added to the run's total.
  void CountNotReadRows();
  void ReportItemResult(TItemResult result, std::int64_t rows);
  /// Ends the writer an N-to-1 run still holds open, once per run.
  void EndRun();
  void OutputTotals(int attempted, const std::string& noun);

  bool FStopped = false;
  bool FWindowed = false;
  int FItemCount = 0;
  std::int64_t FTotalRecords = 0;
  std::int64_t FInDoubtRows = 0;
  std::int64_t FNotReadRows = 0;
  bool FRunEnded = true;
  std::vector<std::string> FFailed;
  std::vector<std::string> FSucceeded;
  TConvertSession* FConvertSession = nullptr;
  TClock& FClock;
  std::unique_ptr<TGridDataConverter> FConverter;
  TConvertOutputer* FConvertOutputer = nullptr;
  TBatchOutputer* FBatchOutputer = nullptr;
};
