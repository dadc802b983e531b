/*
 * Keeps one item's run counters and times. Start zeroes the counters and texts and stamps the
 * start from the clock given at construction, and Finish stamps the end. Every notification goes
 * through Fire.
 */
#include "rows/ConvertStatus.h"

void TConvertStatus::Start() {
  ConvertedRows = 0;
  ErrorRows = 0;
  InDoubtRows = 0;
  UnmatchedRows = 0;
  Message.clear();
  ErrorText.clear();
  StartTime = FClock->TickCount();
  Fire(OnStart);
}

void TConvertStatus::Finish() {
  EndTime = FClock->TickCount();
  Fire(OnFinish);
}

std::int64_t TConvertStatus::GetElapsed() const { return FClock->TickCount() - StartTime; }

void TConvertStatus::NotifyError() { Fire(OnError); }

void TConvertStatus::NotifyMessage() { Fire(OnMessage); }

void TConvertStatus::NotifyProgress() { Fire(OnProgress); }

void TConvertStatus::FixTotalRows() {
  // For example, with TotalRows 1000, ConvertedRows 998 and no rejected, unmatched or in-doubt
  // rows, the total becomes 998; with one rejected row it stays 1000, unless IsEstimated.
  if ((TotalRows != ConvertedRows && ErrorRows == 0 && UnmatchedRows == 0 && InDoubtRows == 0) || IsEstimated)
    TotalRows = ConvertedRows;
}

std::string TConvertStatus::InDoubtRowsText() const {
  if (InDoubtRows == 0) return {};
  return std::to_string(InDoubtRows) + " rows in doubt";
}

std::string TConvertStatus::UnmatchedRowsText() const {
  if (UnmatchedRows == 0) return {};
  return std::to_string(UnmatchedRows) + " rows matched no row of the target";
}

void TConvertStatus::Fire(const TStatusEvent& event) {
  if (event) event(*this);
}
