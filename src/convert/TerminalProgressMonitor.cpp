/*
 * Writes run lines straight to a file descriptor and, only when that descriptor is a terminal,
 * keeps a single progress line redrawn in place. FShown counts the bytes of that line now on
 * screen: Draw pads over what remains of a longer earlier line, and ClearLine blanks it before an
 * ordinary line and on completion or reset. Writes bypass stdio and are retried when interrupted.
 */
#include "convert/TerminalProgressMonitor.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kDefaultWidth = 80;

} // namespace

TTerminalProgressMonitor::TTerminalProgressMonitor(int fd) : FFd(fd), FIsTerminal(::isatty(fd) == 1) {
  FUnit = "records";
}

void TTerminalProgressMonitor::WriteLine(const std::string& text) {
  ClearLine();
  Write(text + "\n");
}

void TTerminalProgressMonitor::Progress(std::int64_t done) {
  // Redraws only on multiples of FInterval; for example, with an interval of 1000 the line changes
  // at 0, 1000 and 2000.
  if (!FIsTerminal || done % FInterval != 0) return;
  std::string line = StatusText(done, FTotal);
  // Without a known total, no percentage is shown.
  if (FTotal > 0) line += "    " + PercentText(done, FTotal);
  Draw(std::move(line));
}

void TTerminalProgressMonitor::Complete(std::int64_t) { ClearLine(); }

void TTerminalProgressMonitor::Reset() { ClearLine(); }

void TTerminalProgressMonitor::Draw(std::string line) {
  // One column is left free, so the cursor never wraps to a new line.
  const std::size_t width = Width() - 1;
  if (line.size() > width) line.resize(width);
  const std::size_t length = line.size();
  // Trailing spaces cover the rest of a longer line drawn before; for example, 30 bytes shown and
  // 20 new ones give 10 spaces.
  if (length < FShown) line.append(FShown - length, ' ');
  Write("\r" + line);
  // Records the length without the padding, since the padding is blank and needs no later
  // clearing.
  FShown = length;
}

void TTerminalProgressMonitor::ClearLine() {
  if (FShown == 0) return;
  // Returns to column 0, blanks the shown bytes and returns again, so the next text starts at the
  // left.
  Write("\r" + std::string(FShown, ' ') + "\r");
  FShown = 0;
}

void TTerminalProgressMonitor::Write(const std::string& bytes) const {
  // The run goes on when the stream fails: the log file holds every line.
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(FFd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes or a real error ends the write silently.
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

std::size_t TTerminalProgressMonitor::Width() const {
  winsize size{};
  // A width of 0 or 1, or a failing ioctl as on a pipe, falls back to 80, which keeps Width() - 1
  // above zero.
  if (::ioctl(FFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col;
  return kDefaultWidth;
}
