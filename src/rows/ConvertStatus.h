#pragma once

#include "base/log/Clock.h"

#include <cstdint>
#include <functional>
#include <string>

/// Counters, times and texts of one item's run, with the events the outputers listen to.
/// It lives as long as its converter: TotalRows, SourceDesc and DestDesc keep their values
/// from one item to the next until they are set again.
class TConvertStatus {
public:
  /// Every event receives the status as its sender; an empty event is skipped.
  using TStatusEvent = std::function<void(TConvertStatus& sender)>;

  /// Times are read from clock (not owned), which outlives the status.
  explicit TConvertStatus(TClock& clock = SystemClock()) : FClock(&clock) {}

  TStatusEvent OnStart;
  TStatusEvent OnFinish;
  TStatusEvent OnError;
  TStatusEvent OnMessage;
  /// Fires after every record and at the end of the loop.
  TStatusEvent OnProgress;

  /// The total is only an estimate.
  bool IsEstimated = false;
  /// -1 when not known.
  std::int64_t TotalRows = 0;
  /// Records taken minus rejected rows, rows in doubt and unmatched rows, never below 0.
  std::int64_t ConvertedRows = 0;
  std::int64_t ErrorRows = 0;
  /// Rows whose update found no row of the target: nothing was written for them, nothing failed.
  std::int64_t UnmatchedRows = 0;
  /// Rows whose commit was on its way when the connection was lost: maybe stored, maybe not,
  /// so counted neither as converted nor as rejected.
  std::int64_t InDoubtRows = 0;
  /// Ticks of the steady millisecond clock.
  std::int64_t StartTime = 0;
  std::int64_t EndTime = 0;
  /// The last informational message.
  std::string Message;
  std::string ErrorText;
  std::string SourceDesc;
  std::string DestDesc;

  /// Resets the row counters and texts, stamps StartTime and fires OnStart.
  void Start();
  /// Stamps EndTime and fires OnFinish.
  void Finish();
  /// Milliseconds since Start.
  std::int64_t GetElapsed() const;
  void NotifyError();
  void NotifyMessage();
  void NotifyProgress();
  /// "N rows matched no row of the target", or empty when every update found its row.
  std::string UnmatchedRowsText() const;
  /// "N rows in doubt", empty without any.
  std::string InDoubtRowsText() const;
  /// Takes the rows converted as the total when it was an estimate, or when it was off and
  /// no row was rejected or left unmatched.
  void FixTotalRows();

private:
  void Fire(const TStatusEvent& event);

  TClock* FClock;
};
