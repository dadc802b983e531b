/*
 * Writes a run as plain lines to the optional terminal stream and, through the base outputer, to
 * the log file. Status events from the converter become lines: errors and messages as they come,
 * and at finish the descriptions and a count line. A progress line is drawn only when the stream
 * set by SetTerminal is a real terminal.
 */
#include "convert/run/LogConvertOutputer.h"

#include "base/text/DateTimeTexts.h"
#include "convert/progress/TerminalProgressMonitor.h"
#include "rows/ConvertStatus.h"

TLogConvertOutputer::TLogConvertOutputer(TClock& clock) : TConvertOutputer(clock) {}

TLogConvertOutputer::~TLogConvertOutputer() = default;

void TLogConvertOutputer::SetTerminal(int fd) { FTerminal = std::make_unique<TTerminalProgressMonitor>(fd, FClock); }

void TLogConvertOutputer::WriteLine(const std::string& text) {
  // The stream gets the line before the log file, so it still shows the line when writing the log
  // raises.
  if (FTerminal) FTerminal->WriteLine(text);
  TConvertOutputer::WriteLine(text);
}

void TLogConvertOutputer::DoError(TConvertStatus& sender) { WriteLine(sender.ErrorText); }

void TLogConvertOutputer::DoMessage(TConvertStatus& sender) { WriteLine(sender.Message); }

void TLogConvertOutputer::DoStart(TConvertStatus& sender) {
  // Without a stream, or when it is a pipe or a file, no progress line is started; DoProgress then
  // finds nothing due to redraw.
  if (!FTerminal || !FTerminal->IsTerminal()) return;
  FTerminal->Reset();
  FTerminal->StartClock();
  FTerminal->SetTotal(sender.TotalRows);
  FTerminal->SetEstimated(sender.IsEstimated);
  FTerminal->SetInterval(ProgressIntervalFor(sender.TotalRows));
  FTerminal->Progress(0);
}

void TLogConvertOutputer::DoProgress(TConvertStatus& sender) {
  if (FTerminal && FTerminal->IsDue(sender.ConvertedRows)) FTerminal->Progress(sender.ConvertedRows);
}

void TLogConvertOutputer::DoFinish(TConvertStatus& sender) {
  if (FTerminal) FTerminal->Complete(sender.ConvertedRows);
  std::string line = std::to_string(sender.ConvertedRows) + " records" +
                     "    Elapsed: " + FormatElapsed(static_cast<double>(sender.GetElapsed()), true);
  if (sender.ErrorRows > 0) line += ".  " + std::to_string(sender.ErrorRows) + " rows can not convert.";
  // With errors the previous sentence already ends in ".", so only a gap is added; otherwise ".  "
  // ends the records sentence, as in "1200 records    Elapsed: ....  <in doubt>.".
  if (const std::string inDoubt = sender.InDoubtRowsText(); !inDoubt.empty())
    line += (sender.ErrorRows > 0 ? "  " : ".  ") + inDoubt + ".";
  // The descriptions are written only as a pair, on their own lines, above the count line.
  if (!sender.SourceDesc.empty() && !sender.DestDesc.empty()) {
    WriteLine(sender.SourceDesc);
    WriteLine(sender.DestDesc);
  }
  WriteLine(line);
  if (const std::string unmatched = sender.UnmatchedRowsText(); !unmatched.empty()) WriteLine(unmatched);
}
