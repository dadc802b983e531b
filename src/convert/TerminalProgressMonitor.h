#pragma once

#include "convert/ProgressMonitor.h"

#include <cstddef>
#include <string>

/// Run lines on a stream, and on a terminal one progress line under them, redrawn in place with
/// a carriage return and kept within the terminal's width. On anything else (a pipe, a file)
/// only the lines are written: no progress line and no carriage return.
class TTerminalProgressMonitor : public TProgressMonitor {
public:
  /// fd stays the caller's.
  explicit TTerminalProgressMonitor(int fd);

  /// Writes text as a line above the progress line, which the next redraw brings back.
  void WriteLine(const std::string& text);

  void SetTotal(std::int64_t total) override { FTotal = total; }
  void Progress(std::int64_t done) override;
  /// Takes the progress line away; the finish line follows in its place.
  void Complete(std::int64_t done) override;
  void Reset() override;
  void SetMessage(const std::string&) override {}
  void SetStatusText(const std::string&) override {}

  bool IsTerminal() const noexcept { return FIsTerminal; }

private:
  void Draw(std::string line);
  void ClearLine();
  void Write(const std::string& bytes) const;
  std::size_t Width() const;

  int FFd;
  bool FIsTerminal;
  std::int64_t FTotal = 0;
  /// Bytes of the progress line on the screen; 0 when none is shown.
  std::size_t FShown = 0;
};
