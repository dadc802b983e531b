/*
 * Collects exception reports through a scoped presenter, failing at once past the planned count
 * and at destruction when fewer came.
 */
#include "support/RecordedReports.h"

#include <gtest/gtest.h>

namespace testsupport {

RecordedReports::RecordedReports()
    : scope_([this](const std::string& message) {
        Messages.push_back(message);
        if (Messages.size() > planned_) ADD_FAILURE() << "unplanned exception report: " << message;
      }) {}

RecordedReports::~RecordedReports() {
  EXPECT_GE(Messages.size(), planned_) << planned_ - Messages.size() << " planned report(s) never came";
}

} // namespace testsupport
