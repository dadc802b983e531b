/*
 * Tests named loggers, line formatting by level, level filtering per appender, adding and removing
 * appenders, and holds that capture lines for later writing.
 */
#include "base/log/Log.h"
#include "base/log/Logger.h"
#include "base/log/MemoryLogAppender.h"

#include "support/FakeClock.h"

#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Log, LoggerNamesMatchIgnoringCase) {
  // "global" names the default logger, and logger names match ignoring case.
  EXPECT_EQ(&TLog::GetLogger("global"), &TLog::GetDefaultLogger());
  EXPECT_EQ(&TLog::GetLogger("CMDLINE"), &TLog::GetLogger("cmdline"));
  EXPECT_NE(&TLog::GetLogger("cmdline"), &TLog::GetDefaultLogger());
}

TEST(Logger, FormatLinePrefixesTheLevelAndATab) {
  // Levels 0 to 4 have their own names; any level outside that range, such as 5 or -1, is shown as
  // debug.
  const struct {
    int level;
    const char* expected;
  } cases[] = {{0, "[debug]\tx"}, {1, "[info]\tx"},  {2, "[warn]\tx"},  {3, "[error]\tx"},
               {4, "[fatal]\tx"}, {5, "[debug]\tx"}, {-1, "[debug]\tx"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(TLogger::FormatLine(static_cast<TLogLevel>(c.level), "x"), c.expected);
  }
}

TEST(Logger, EachAppenderReceivesLinesOfItsLevelAndAbove) {
  testsupport::FakeClock clock;
  TLogger logger;
  TMemoryLogAppender debug(clock), info(clock), error(clock);
  debug.SetLevelDebug();
  info.SetLevelInfo();
  error.SetLevelError();
  for (TMemoryLogAppender* appender : {&debug, &info, &error}) logger.AddAppender(*appender);

  logger.Debug("d");
  logger.Info("i");
  logger.Error("e");

  // The fake clock's default time is TDateTime zero, shown as 1899-12-30, so every entry carries
  // the same stamp.
  const std::string stamp = "1899-12-30 00:00:00:000\t";
  EXPECT_EQ(debug.GetText(), stamp + "[debug]\td\n" + stamp + "[info]\ti\n" + stamp + "[error]\te\n");
  EXPECT_EQ(info.GetText(), stamp + "[info]\ti\n" + stamp + "[error]\te\n");
  EXPECT_EQ(error.GetText(), stamp + "[error]\te\n");
}

TEST(Logger, WithoutAppendersAcceptsCallsAndDetachedAppendersHearNothingMore) {
  TLogger logger;
  logger.Error("nobody listens");

  TMemoryLogAppender appender;
  logger.AddAppender(appender);
  logger.Info("before");
  logger.RemoveAppender(appender);
  logger.Info("after");

  EXPECT_NE(appender.GetText().find("before"), std::string::npos);
  EXPECT_EQ(appender.GetText().find("after"), std::string::npos);
}

// Adding the same appender twice registers it twice; nothing removes duplicates.
TEST(Logger, AnAppenderAddedTwiceReceivesEveryLineTwice) {
  TLogger logger;
  TMemoryLogAppender appender;
  logger.AddAppender(appender);
  logger.AddAppender(appender);
  logger.Info("x");
  rtl::StringList lines;
  lines.SetText(appender.GetText());
  EXPECT_EQ(lines.Count(), 2);
}

// While a hold is open, its lines reach no appender. A nested hold takes only its own lines, so
// the outer hold gets "outer 1" and "outer 2". Write later sends the held lines with their levels,
// after "after", since that line was logged first.
TEST(Logger, HeldLinesReachNoAppenderUntilWrittenAndAHoldInsideAnotherHoldsItsOwn) {
  TLogger logger;
  TMemoryLogAppender appender;
  appender.SetLevel(TLogLevel::Debug);
  logger.AddAppender(appender);
  std::vector<THeldLogLine> outer;
  std::vector<THeldLogLine> inner;
  {
    TLogHold hold(logger);
    logger.Info("outer 1");
    {
      TLogHold nested(logger);
      logger.Debug("inner");
      inner = nested.Take();
    }
    logger.Error("outer 2");
    outer = hold.Take();
  }
  logger.Info("after");
  EXPECT_EQ(appender.GetText().find("outer"), std::string::npos) << appender.GetText();
  EXPECT_EQ(inner, (std::vector<THeldLogLine>{{TLogLevel::Debug, "inner"}}));

  TLogHold::Write(logger, outer);
  rtl::StringList lines;
  lines.SetText(appender.GetText());
  // Exactly three lines prove that the inner debug line stayed in the nested hold and was never
  // written.
  ASSERT_EQ(lines.Count(), 3);
  EXPECT_NE(lines[0].find("[info]\tafter"), std::string::npos);
  EXPECT_NE(lines[1].find("[info]\touter 1"), std::string::npos);
  EXPECT_NE(lines[2].find("[error]\touter 2"), std::string::npos);
}

} // namespace
