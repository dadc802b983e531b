/*
 * Tests the file log appender's exact line format, the error WriteLogLine raises for a missing
 * folder, and the well-known folders and platform values.
 */
#include "base/log/FileLogAppender.h"
#include "base/log/LogUtils.h"
#include "base/log/Logger.h"

#include "support/ConfigHome.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"

#include <gtest/gtest.h>

namespace {

// Each line takes the clock's time at the moment it is logged, in brackets with '.' between the
// time parts. The debug line is dropped at info level.
TEST(LogUtils, FileLineIsByteExactAndAppendedAfterExistingLines) {
  testsupport::TempDir dir;
  testsupport::FakeClock clock(rtl::EncodeDateTime({2024, 1, 31}, {14, 5, 9, 123}));
  const std::string file = dir.File("run.log");
  TLogger logger;
  TFileLogAppender appender(file, clock);
  appender.SetLevelInfo();
  logger.AddAppender(appender);

  logger.Error("Write failed");
  clock.SetNow(rtl::EncodeDateTime({2024, 2, 1}, {0, 0, 0, 7}));
  logger.Info("Done");
  logger.Debug("not written");

  EXPECT_EQ(rtl::ReadFileBytes(file), "[2024-01-31 14.05.09.123] [error]\tWrite failed\n"
                                      "[2024-02-01 00.00.00.007] [info]\tDone\n");
}

TEST(LogUtils, WriteLogLineRaisesIOErrorWhenTheFolderIsMissing) {
  testsupport::TempDir dir;
  // WriteLogLine doesn't create the missing folder; it raises EIOError.
  EXPECT_THROW(WriteLogLine(dir.File("missing/run.log"), "x", SystemClock()), rtl::EIOError);
}

// An empty file name makes Append do nothing instead of raising an error.
TEST(LogUtils, FileAppenderWithoutFileNameDropsLines) {
  TFileLogAppender appender("");
  EXPECT_NO_THROW(appender.Append("x"));
}

// ConfigHome fixes the app folder, and the exception log lies directly in it. The documents folder
// ends with a slash.
TEST(LogUtils, WellKnownPathsAndPlatformFacts) {
  testsupport::ConfigHome home;
  EXPECT_EQ(GetAppConfigFolder(), home.AppFolder());
  EXPECT_EQ(GetExceptionLogFileName(), home.AppFolder() + "exception.log");
  EXPECT_EQ(GetOSName(), "Linux64");
  EXPECT_EQ(GetDefaultDecimalSeparator(), '.');
  EXPECT_EQ(GetDocumentsFolder().back(), '/');
}

} // namespace
