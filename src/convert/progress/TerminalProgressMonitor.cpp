#include "convert/progress/TerminalProgressMonitor.h"

#include <limits>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kDefaultWidth = 80;

} // namespace

TTerminalProgressMonitor::TTerminalProgressMonitor(int fd, TClock& clock)
    : TProgressMonitor(clock), FFd(fd), FIsTerminal(::isatty(fd) == 1), FWriter(fd) {
  FUnit = "records";
  if (!FIsTerminal) FNextDraw = std::numeric_limits<std::int64_t>::max();
}

void TTerminalProgressMonitor::WriteLine(const std::string& text) {
  ClearLine();
  FWriter.Write(text + "\n");
}

void TTerminalProgressMonitor::Progress(std::int64_t done) {
  if (!IsDue(done)) return;
  // A division only per redraw: the row counter may step over a multiple when rows are rejected.
  FNextDraw = (done / FInterval + 1) * FInterval;
  std::string line = StatusText(done, FTotal);
  if (FTotal > 0) line += "    " + PercentText(done, FTotal);
  Draw(std::move(line));
}

void TTerminalProgressMonitor::Complete(std::int64_t) { ClearLine(); }

void TTerminalProgressMonitor::Reset() {
  ClearLine();
  if (!FIsTerminal) return;
  FNextDraw = 0;
  // Asked once per item: a system call per redraw would cost more than the redraw.
  FWidth = Width();
}

void TTerminalProgressMonitor::Draw(std::string line) {
  // One column is left free, so the cursor never wraps to a new line.
  const std::size_t width = FWidth - 1;
  if (line.size() > width) line.resize(width);
  const std::size_t length = line.size();
  if (length < FShown) line.append(FShown - length, ' ');
  // A redraw dropped while the terminal lags leaves the line before it shown, and the next
  // redraw pads over that one.
  if (FWriter.WriteUnlessBehind("\r" + line)) FShown = length;
}

void TTerminalProgressMonitor::ClearLine() {
  if (FShown == 0) return;
  FWriter.Write("\r" + std::string(FShown, ' ') + "\r");
  FShown = 0;
}

std::size_t TTerminalProgressMonitor::Width() const {
  winsize size{};
  if (::ioctl(FFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col;
  return kDefaultWidth;
}
