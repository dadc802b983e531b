#pragma once

#include "convert/progress/ProgressMonitor.h"
#include "platform/rtl/BackgroundWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>

/// Run lines on a stream, and on a terminal one progress line under them, redrawn in place with
/// a carriage return and kept within the terminal's width. On anything else (a pipe, a file)
/// only the lines are written: no progress line and no carriage return. The bytes go out on a
/// thread of their own, in order, so a slow terminal does not hold up the rows; a redraw is
/// dropped while the terminal lags far behind, and everything else is written by the time the
/// monitor is destroyed.
class TTerminalProgressMonitor : public TProgressMonitor {
public:
  /// fd stays the caller's; elapsed times are read from clock (not owned), which outlives the
  /// monitor.
  TTerminalProgressMonitor(int fd, TClock& clock);

  /// Writes text as a line above the progress line, which the next redraw brings back.
  void WriteLine(const std::string& text);

  void SetTotal(std::int64_t total) override { FTotal = total; }
  /// Redraws when done reached the next multiple of the interval since the last redraw.
  void Progress(std::int64_t done) override;
  /// The test made for every row, kept cheap: whether Progress would redraw.
  bool IsDue(std::int64_t done) const noexcept { return done >= FNextDraw; }
  /// Takes the progress line away; the finish line follows in its place.
  void Complete(std::int64_t done) override;
  /// Takes the progress line away and reads the terminal's width for the next item.
  void Reset() override;
  void SetMessage(const std::string&) override {}
  void SetStatusText(const std::string&) override {}

  bool IsTerminal() const noexcept { return FIsTerminal; }

private:
  void Draw(std::string line);
  void ClearLine();
  std::size_t Width() const;

  int FFd;
  bool FIsTerminal;
  std::int64_t FTotal = 0;
  /// Rows at which the next redraw is due; never on a stream that is no terminal.
  std::int64_t FNextDraw = 0;
  /// Columns of the terminal when the item began.
  std::size_t FWidth = 80;
  /// Bytes of the progress line on the screen once everything handed over is written; 0 when
  /// none is shown.
  std::size_t FShown = 0;
  rtl::BackgroundWriter FWriter;
};
