#pragma once

#include "convert/run/ConvertOutputer.h"

#include <memory>

class TTerminalProgressMonitor;

/// Writes a run as lines only: into the log file and, when a terminal stream is set, to that
/// stream too, where a terminal also shows one progress line under them.
class TLogConvertOutputer : public TConvertOutputer {
public:
  /// Log lines are stamped, and the progress line timed, by clock (not owned), which outlives
  /// the outputer.
  explicit TLogConvertOutputer(TClock& clock);
  ~TLogConvertOutputer() override;

  /// Every run line also goes to fd; when fd is a terminal a progress line (status text and
  /// percent) is redrawn under the lines at the redraw interval. The caller keeps fd open.
  void SetTerminal(int fd);

  void WriteLine(const std::string& text) override;
  void DoError(TConvertStatus& sender) override;
  void DoMessage(TConvertStatus& sender) override;
  void DoStart(TConvertStatus& sender) override;
  void DoFinish(TConvertStatus& sender) override;
  void DoProgress(TConvertStatus& sender) override;

private:
  std::unique_ptr<TTerminalProgressMonitor> FTerminal;
};
