/*
 * Draws a run on a progress bar and three labels it does not own. SetTotal decides whether the bar
 * has a fixed maximum or grows with each position. Progress filters counts by the interval and by
 * a one-second repeat limit, then moves the bar and rewrites the percent and status labels.
 * Complete leaves the bar at the final count.
 */
#include "convert/progress/GUIProgressMonitor.h"

#include "convert/progress/ProgressControls.h"

#include <algorithm>

namespace {

/// A count already drawn is drawn again, for its times, at most this often: a run of rejected
/// rows reports the same count for every row.
constexpr std::int64_t kSameCountRedrawMs = 1000;

} // namespace

void TGUIProgressMonitor::SetControls(TProgressBarControl* progressBar, TLabelControl* statusLabel,
                                      TLabelControl* messageLabel, TLabelControl* percentLabel) {
  FProgressBar = progressBar;
  FStatusLabel = statusLabel;
  FMessageLabel = messageLabel;
  FPercentLabel = percentLabel;
  FMessageLabel->SetFontColor(kMessageColor);
  FMessageLabel->SetShowHint(true);
  FStatusLabel->SetShowHint(true);
  FUnit = "records";
  // Reset clears the bar and every label, so all four controls must be set before it runs.
  Reset();
}

void TGUIProgressMonitor::SetTotal(std::int64_t total) {
  // An unknown total starts the bar at maximum 0; SetPosition then raises it to position + 1, so
  // 500 rows gives maximum 501 and the bar is full only once Complete sets the maximum to done.
  FTotalUnknown = total == -1;
  FProgressBar->SetMaximum(FTotalUnknown ? 0 : total);
  FTotal = total;
  FShownDone = -1;
}

void TGUIProgressMonitor::SetPosition(std::int64_t position) {
  if (FTotalUnknown) FProgressBar->SetMaximum(position + 1);
  // Clamping keeps negative positions at 0 and positions beyond a known total at the bar's
  // maximum.
  position = std::clamp<std::int64_t>(position, 0, std::max<std::int64_t>(FProgressBar->GetMaximum(), 0));
  FProgressBar->SetPosition(position);
  FProgressBar->Repaint();
}

void TGUIProgressMonitor::Complete(std::int64_t done) {
  SetPosition(done);
  if (FTotalUnknown) FProgressBar->SetMaximum(done);
  if (FTotal > 0) ShowPercent(done);
}

void TGUIProgressMonitor::Progress(std::int64_t done) {
  if (done % FInterval != 0) return;
  const std::int64_t now = Elapsed();
  // A repeated count is redrawn only after a second has passed, so only its elapsed and remaining
  // times change.
  if (done == FShownDone && now - FShownAt < kSameCountRedrawMs) return;
  FShownDone = done;
  FShownAt = now;
  SetPosition(done);
  // A total below 1 is unknown or zero, and PercentText would divide by it.
  if (FTotal >= 1) ShowPercent(done);
  SetStatusText(StatusText(done, FTotal));
}

void TGUIProgressMonitor::ShowPercent(std::int64_t done) {
  FPercentLabel->SetCaption(PercentText(done, FTotal));
  FPercentLabel->Repaint();
}

void TGUIProgressMonitor::Reset() {
  FShownDone = -1;
  FProgressBar->SetPosition(0);
  FProgressBar->Repaint();
  for (TLabelControl* label : {FStatusLabel, FPercentLabel, FMessageLabel}) {
    label->SetCaption("");
    label->Repaint();
  }
}

void TGUIProgressMonitor::SetMessage(const std::string& text) { ShowText(*FMessageLabel, text); }

void TGUIProgressMonitor::SetStatusText(const std::string& text) { ShowText(*FStatusLabel, text); }

void TGUIProgressMonitor::AppendStatusText(const std::string& text) {
  FStatusLabel->SetCaption(FStatusLabel->GetCaption() + "    " + text);
}

void TGUIProgressMonitor::ShowText(TLabelControl& label, const std::string& text) {
  label.SetCaption(text);
  label.SetHint(text);
  label.Repaint();
}
