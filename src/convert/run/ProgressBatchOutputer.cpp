/*
 * Tracks a multi-item run on one progress display: Start clears the counters, SetItemCount sets
 * the total, and each item goes through BeginItem, SetItemDest and SetItemRecords, then EndItem.
 * The display advances by items done, not by records. Finish adds the total records to the status
 * text.
 */
#include "convert/run/ProgressBatchOutputer.h"

namespace {

/// Above this many items the display redraws about a hundred times.
constexpr std::int64_t kItemCountRedrawnEveryItem = 1000;

} // namespace

void TProgressBatchOutputer::SetControls(TProgressBarControl* progressBar, TLabelControl* statusLabel,
                                         TLabelControl* messageLabel, TLabelControl* percentLabel,
                                         const std::string& unit) {
  FMonitor.SetControls(progressBar, statusLabel, messageLabel, percentLabel);
  FMonitor.SetUnit(unit);
  // Every item redraws until SetItemCount widens the interval.
  FMonitor.SetInterval(1);
}

void TProgressBatchOutputer::Start() {
  FMonitor.Reset();
  FMonitor.StartClock();
  FItemName.clear();
  FItemDest.clear();
  FItemsDone = 0;
  FItemRecords = 0;
}

void TProgressBatchOutputer::SetItemCount(std::int64_t count) {
  FItemCount = count;
  FMonitor.SetTotal(count);
  // Example: 1500 items gives an interval of (1500 + 99) / 100 = 15. Counts up to 1000 keep the
  // interval already set.
  if (count > kItemCountRedrawnEveryItem) FMonitor.SetInterval((count + 99) / 100);
}

void TProgressBatchOutputer::BeginItem(const std::string& itemName) {
  FItemName = itemName;
  FItemDest.clear();
  FItemRecords = 0;
}

void TProgressBatchOutputer::EndItem(TItemResult result) {
  // Failed items are not counted, so the bar can end short of the total.
  if (result != TItemResult::Failed) ++FItemsDone;
  Refresh();
}

void TProgressBatchOutputer::SetItemRecords(std::int64_t count) {
  FItemRecords = count;
  Refresh();
}

void TProgressBatchOutputer::SetItemDest(const std::string& destName) {
  FItemDest = destName;
  Refresh();
}

void TProgressBatchOutputer::Finish(std::int64_t totalRecords) {
  FMonitor.AppendStatusText("Total Records: " + std::to_string(totalRecords));
}

void TProgressBatchOutputer::Refresh() {
  // An item whose destination has not been named yet is not drawn.
  if (!FItemName.empty() && !FItemDest.empty()) FMonitor.Progress(FItemsDone);
}
