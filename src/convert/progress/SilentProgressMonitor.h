#pragma once

#include "convert/progress/ProgressMonitor.h"

/// A display that shows nothing.
class TSilentProgressMonitor : public TProgressMonitor {
public:
  /// Nothing it would time is ever shown, so it keeps the machine's clock.
  TSilentProgressMonitor() : TProgressMonitor(SystemClock()) {}

  void SetTotal(std::int64_t) override {}
  void Progress(std::int64_t) override {}
  void Complete(std::int64_t) override {}
  void Reset() override {}
  void SetMessage(const std::string&) override {}
  void SetStatusText(const std::string&) override {}
};
