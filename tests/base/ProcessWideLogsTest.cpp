/*
 * Tests two process-wide collectors fed by the loggers. TExceptionStat notes Error messages only
 * between Init and Done and reports them through a handler that can be set. TDebugHelper gathers
 * every level from the global logger as text. Their state is static, so each test ends with Done.
 */
#include "base/log/DebugHelper.h"
#include "base/log/ExceptionStat.h"
#include "base/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ExceptionStat, IsSafeWithoutInitAndCollectsOnlyErrorsWhileInitialised) {
  EXPECT_FALSE(TExceptionStat::HasErrors());
  // HasErrors and Clear are called before Init to show that they need no Init.
  TExceptionStat::Clear();

  TExceptionStat::Init();
  TLog::GetDefaultLogger().Info("only info");
  EXPECT_FALSE(TExceptionStat::HasErrors());
  TLog::GetDefaultLogger().Error("it broke");
  EXPECT_TRUE(TExceptionStat::HasErrors());

  // Done drops what was collected and stops collecting, so a later Error leaves HasErrors false.
  TExceptionStat::Done();
  EXPECT_FALSE(TExceptionStat::HasErrors());
  TLog::GetDefaultLogger().Error("after done");
  EXPECT_FALSE(TExceptionStat::HasErrors());
}

TEST(ExceptionStat, ReportIfErrorsShowsTheReportOnceAndClears) {
  std::vector<std::string> titles;
  TExceptionStat::SetReportHandler([&](const std::string& title) { titles.push_back(title); });
  TExceptionStat::Init();

  TExceptionStat::ReportIfErrors("Convert Has Exception.");
  TLog::GetDefaultLogger().Error("row rejected");
  TExceptionStat::ReportIfErrors("Convert Has Exception.");
  // The report is shown only once: the first call after the error clears what was collected, so
  // the next call finds nothing.
  TExceptionStat::ReportIfErrors("Convert Has Exception.");

  TExceptionStat::Done();
  // The handler holds titles by reference, and titles ends with this test, so the handler is reset
  // here.
  TExceptionStat::SetReportHandler({});
  EXPECT_EQ(titles, std::vector<std::string>{"Convert Has Exception."});
}

TEST(DebugHelper, CollectsEveryLevelOfGlobalBetweenInitAndDone) {
  EXPECT_EQ(TDebugHelper::GetText(), "");
  TDebugHelper::Init();
  TLog::GetLogger("global").Debug("step one");
  EXPECT_NE(TDebugHelper::GetText().find("[debug]\tstep one\n"), std::string::npos);
  TDebugHelper::Clear();
  EXPECT_EQ(TDebugHelper::GetText(), "");
  TDebugHelper::Done();
  TLog::GetDefaultLogger().Debug("after done");
  EXPECT_EQ(TDebugHelper::GetText(), "");
}

} // namespace
