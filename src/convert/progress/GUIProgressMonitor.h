#pragma once

#include "convert/progress/ProgressMonitor.h"

#include <string>

class TLabelControl;
class TProgressBarControl;

/// Shows a run on a run page's progress bar and three labels: the status (rows, total and
/// times), the message (blue) and the percent. SetControls comes before any other operation.
class TGUIProgressMonitor : public TProgressMonitor {
public:
  static constexpr std::uint32_t kMessageColor = 0xFF0000;

  using TProgressMonitor::TProgressMonitor;

  /// Not owned; they must outlive the monitor's use.
  void SetControls(TProgressBarControl* progressBar, TLabelControl* statusLabel, TLabelControl* messageLabel,
                   TLabelControl* percentLabel);

  /// -1: not known; the bar then grows with each redraw.
  void SetTotal(std::int64_t total) override;
  void Progress(std::int64_t done) override;
  void Complete(std::int64_t done) override;
  void Reset() override;
  void SetMessage(const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  /// The status label's text + "    " + text.
  void AppendStatusText(const std::string& text);
  void SetPosition(std::int64_t position);

private:
  void ShowPercent(std::int64_t done);
  static void ShowText(TLabelControl& label, const std::string& text);

  TProgressBarControl* FProgressBar = nullptr;
  TLabelControl* FStatusLabel = nullptr;
  TLabelControl* FMessageLabel = nullptr;
  TLabelControl* FPercentLabel = nullptr;
  std::int64_t FTotal = 0;
  bool FTotalUnknown = false;
  /// The count last drawn by Progress (-1: none since the total was set) and when.
  std::int64_t FShownDone = -1;
  std::int64_t FShownAt = 0;
};
