#pragma once

#include "convert/progress/GUIProgressMonitor.h"
#include "convert/run/BatchOutputer.h"

#include <cstdint>
#include <string>

/// Shows the items done of a multi-item run on a second progress display.
class TProgressBatchOutputer : public TBatchOutputer {
public:
  /// The run is timed by clock (not owned), which outlives the outputer.
  explicit TProgressBatchOutputer(TClock& clock) : FMonitor(clock) {}

  /// Not owned. unit names the items ("tables").
  void SetControls(TProgressBarControl* progressBar, TLabelControl* statusLabel, TLabelControl* messageLabel,
                   TLabelControl* percentLabel, const std::string& unit);

  void BeginItem(const std::string& itemName) override;
  /// Items that did not fail count as done.
  void EndItem(TItemResult result) override;
  void SetItemRecords(std::int64_t count) override;
  void SetItemDest(const std::string& destName) override;
  void Start() override;
  void SetItemCount(std::int64_t count) override;
  /// Appends "Total Records: " + total to the status text.
  void Finish(std::int64_t totalRecords) override;
  void ShowMessage(const std::string& text) override { FMonitor.SetMessage(text); }

  TGUIProgressMonitor& Monitor() noexcept { return FMonitor; }

private:
  /// Redraws once an item has both names.
  void Refresh();

  std::string FItemName;
  std::string FItemDest;
  std::int64_t FItemsDone = 0;
  std::int64_t FItemRecords = 0;
  std::int64_t FItemCount = 0;
  TGUIProgressMonitor FMonitor;
};
