#pragma once

#include "convert/progress/GUIProgressMonitor.h"
#include "convert/run/ConvertOutputer.h"

#include <cstdint>

class TLabelControl;
class TMemoControl;
class TProgressBarControl;

/// Writes a run into a run page's memo (and the log file) and shows each item on a progress
/// display, redrawn at most every kMaxProgressInterval rows.
class TProgressConvertOutputer : public TConvertOutputer {
public:
  /// Log lines are stamped, and items timed, by clock (not owned), which outlives the outputer.
  explicit TProgressConvertOutputer(TClock& clock) : TConvertOutputer(clock), FMonitor(clock) {}

  /// Not owned; the memo may be null.
  void SetControls(TProgressBarControl* progressBar, TLabelControl* statusLabel, TLabelControl* messageLabel,
                   TLabelControl* percentLabel, TMemoControl* memo);

  void WriteLine(const std::string& text) override;
  void Reset() override;
  void DoError(TConvertStatus& sender) override;
  void DoMessage(TConvertStatus&) override {}
  void DoStart(TConvertStatus& sender) override;
  /// The item's line: rows, elapsed time, the two descriptions and the rejected rows; a notice
  /// in the message label when errors were reported.
  void DoFinish(TConvertStatus& sender) override;
  void DoProgress(TConvertStatus& sender) override;

  TGUIProgressMonitor& Monitor() noexcept { return FMonitor; }

private:
  TGUIProgressMonitor FMonitor;
  TMemoControl* FMemo = nullptr;
};
