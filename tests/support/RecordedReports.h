#pragma once

#include "ui/dialogs/ExceptionReportDlg.h"

#include <string>
#include <vector>

namespace testsupport {

/// Records the exception reports a window raises while it lives, instead of showing them. A
/// report beyond the number the test planned fails the test, and so does a planned one that
/// never came.
class RecordedReports {
public:
  RecordedReports();
  ~RecordedReports();
  RecordedReports(const RecordedReports&) = delete;
  RecordedReports& operator=(const RecordedReports&) = delete;

  void PlanReport() { ++planned_; }

  std::vector<std::string> Messages;

private:
  std::size_t planned_ = 0;
  TScopedExceptionReportPresenter scope_;
};

} // namespace testsupport
