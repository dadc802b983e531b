/*
 * Shows each item of a run on a progress display and writes its lines into an optional memo, as
 * well as into the log file through the base outputer. DoStart sets up the display from the
 * status's total and estimate, DoProgress advances it, and DoFinish builds one summary line. That
 * line goes to the status label, the memo and the log. Reset clears the memo and the display
 * between runs.
 */
#include "convert/run/ProgressConvertOutputer.h"

#include "base/text/DateTimeTexts.h"
#include "convert/progress/ProgressControls.h"
#include "rows/ConvertStatus.h"

void TProgressConvertOutputer::SetControls(TProgressBarControl* progressBar, TLabelControl* statusLabel,
                                           TLabelControl* messageLabel, TLabelControl* percentLabel,
                                           TMemoControl* memo) {
  FMonitor.SetControls(progressBar, statusLabel, messageLabel, percentLabel);
  FMemo = memo;
}

void TProgressConvertOutputer::WriteLine(const std::string& text) {
  if (FMemo) FMemo->AddLine(text);
  TConvertOutputer::WriteLine(text);
}

void TProgressConvertOutputer::Reset() {
  if (FMemo) FMemo->Clear();
  FMonitor.Reset();
}

void TProgressConvertOutputer::DoError(TConvertStatus& sender) { WriteLine(sender.ErrorText); }

void TProgressConvertOutputer::DoStart(TConvertStatus& sender) {
  FMonitor.StartClock();
  FMonitor.SetTotal(sender.TotalRows);
  FMonitor.SetEstimated(sender.IsEstimated);
  FMonitor.SetInterval(ProgressIntervalFor(sender.TotalRows));
  FMonitor.Progress(0);
}

void TProgressConvertOutputer::DoProgress(TConvertStatus& sender) { FMonitor.Progress(sender.ConvertedRows); }

void TProgressConvertOutputer::DoFinish(TConvertStatus& sender) {
  // The total is set again from the status at finish, so the completed display uses the final
  // total and not the one given at DoStart.
  FMonitor.SetTotal(sender.TotalRows);
  FMonitor.Complete(sender.ConvertedRows);
  std::string line = std::to_string(sender.ConvertedRows) + " records" +
                     ",    Elapsed: " + FormatElapsed(static_cast<double>(sender.GetElapsed()), true);
  // The descriptions are added only as a pair, inline after the elapsed time.
  if (!sender.SourceDesc.empty() && !sender.DestDesc.empty())
    line += ".    " + sender.SourceDesc + ",    " + sender.DestDesc;
  line += ".    ";
  if (sender.ErrorRows > 0) line += std::to_string(sender.ErrorRows) + " rows can not convert.";
  if (const std::string inDoubt = sender.InDoubtRowsText(); !inDoubt.empty())
    line += (sender.ErrorRows > 0 ? "    " : "") + inDoubt + ".";
  const std::string unmatched = sender.UnmatchedRowsText();
  // The gap is added only after an error or in-doubt count.
  if (!unmatched.empty()) line += (sender.ErrorRows > 0 || sender.InDoubtRows > 0 ? "    " : "") + unmatched + ".";
  FMonitor.SetStatusText(line);
  WriteLine(line);
  // The message label is left as it was when there is neither an error text nor a message.
  std::string notice = sender.ErrorText.empty() ? "" : "Error, please see log.    ";
  notice += sender.Message;
  if (!notice.empty()) FMonitor.SetMessage(notice);
}
