/*
 * Drives TRowConverter over in-memory readers and writers to pin down how its record loop ends and
 * how it counts. The tests cover the order in which a stop request, the error limit and a known
 * total are tested, how the total is corrected after the run, and how often the message pump runs.
 * They also cover how row errors, start-up failures, escaping reader exceptions and lost
 * connections are reported. Each test builds a converter, attaches a StatusTrace to its status
 * before Execute, then checks the status counters, the recorded callbacks and the rows the writer
 * kept. The fake clock and the process-wide pump hook let the timing tests run without waiting.
 */
#include "rows/IterativeConverter.h"
#include "rows/RowConverter.h"

#include "base/ProcessMessages.h"
#include "base/log/Log.h"
#include "base/log/MemoryLogAppender.h"
#include "support/FakeClock.h"
#include "support/MemoryDataReader.h"
#include "support/MemoryDataWriter.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::MemoryDataReader;
using testsupport::MemoryDataWriter;
using testsupport::Rows;

// Builds n two-column rows whose first value is the row number and whose second is that number
// after a v, so n of 10 gives 1/v1 through 10/v10.
Rows TwoColumnRows(int n) {
  Rows rows;
  for (int i = 1; i <= n; ++i) rows.push_back({std::to_string(i), "v" + std::to_string(i)});
  return rows;
}

/// Records what the status reports while a converter runs; afterRecord runs at every progress
/// report, which comes after every record.
struct StatusTrace {
  // Assigns all five status callbacks, replacing whatever was set before. The lambdas capture
  // this, so the trace must outlive the converter's run. afterRecord is moved into the progress
  // callback and runs after the converted count is recorded, which is where tests advance the
  // clock or call Stop.
  explicit StatusTrace(TConvertStatus& status, std::function<void()> afterRecord = {}) {
    status.OnStart = [this](TConvertStatus&) { events.push_back("start"); };
    status.OnFinish = [this](TConvertStatus&) { events.push_back("finish"); };
    status.OnMessage = [this](TConvertStatus& s) { messages.push_back(s.Message); };
    status.OnError = [this](TConvertStatus& s) { errors.push_back(s.ErrorText); };
    status.OnProgress = [this, afterRecord = std::move(afterRecord)](TConvertStatus& s) {
      progress.push_back(s.ConvertedRows);
      if (afterRecord) afterRecord();
    };
  }
  // Callback names, message texts and error texts, each in arrival order.
  std::vector<std::string> events, messages, errors;
  // ConvertedRows as seen at each progress report, one entry per record.
  std::vector<std::int64_t> progress;
};

/// Removes the process-wide pump hook when a test ends.
struct PumpHook {
  explicit PumpHook(std::function<void()> hook) { SetProcessMessagesHook(std::move(hook)); }
  // The hook is global to the process, so clearing it here keeps one test's hook from running in
  // later tests.
  ~PumpHook() { SetProcessMessagesHook({}); }
};

class IterativeConverterTest : public testing::Test {
protected:
  MemoryDataReader reader{{"id", "name"}, TwoColumnRows(10)};
  MemoryDataWriter writer{{"id", "name"}};
  testsupport::FakeClock clock;
};

struct ErrorLimitCase {
  std::int64_t errorsToAllow;
  std::int64_t expectedAttempts;
  std::vector<std::string> expectedMessages;
};

// Allowing 2 errors stops the item on the third rejected record, leaving 7 of 10 unread, and
// Execute still returns true. Allowing 0 sets no limit. Allowing 9 lets all 10 records be tried
// with no message, the tenth rejection coming on the last record.
TEST_F(IterativeConverterTest, ErrorLimitStopsAfterOneRowMoreThanAllowed) {
  const ErrorLimitCase cases[] = {
      {2,
       3,
       {"Maxinum error count (2) exceeded. ",
        "The error limit stopped the item after 3 records: 0 written, 3 rejected, 7 not read."}},
      {0, 10, {}},
      {9, 10, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errorsToAllow);
    MemoryDataWriter failing({"id", "name"});
    failing.FailEveryWrite();
    // The fixture reader is reused for every case, so each Execute must read it again from its
    // first row; only the writer is new per case.
    TRowConverter converter(reader, failing, nullptr, c.errorsToAllow);
    StatusTrace trace(converter.GetStatus());

    EXPECT_TRUE(converter.Execute());
    EXPECT_EQ(converter.GetStatus().ErrorRows, c.expectedAttempts);
    EXPECT_EQ(trace.messages, c.expectedMessages);
    EXPECT_EQ(converter.GetStatus().ConvertedRows, 0);
  }
}

// The reader holds 10 rows but reports an exact total of 4, and the loop stops once 4 records are
// taken instead of reading to the end.
TEST_F(IterativeConverterTest, KnownTotalEndsTheLoopWhenTaken) {
  reader.ReportRecordCount(4, false);
  TRowConverter converter(reader, writer);
  converter.Execute();
  EXPECT_EQ(writer.Written().size(), 4u);
  EXPECT_EQ(converter.GetStatus().TotalRows, 4);
}

// With 1 error allowed, the second rejection would exceed the limit. Stop is called from that same
// record's progress report, and the loop ends with no error-limit message, so the stop request is
// tested first.
TEST_F(IterativeConverterTest, StopIsTestedBeforeTheErrorLimit) {
  writer.FailEveryWrite();
  TRowConverter converter(reader, writer, nullptr, 1);
  StatusTrace trace(converter.GetStatus(), [&] {
    if (converter.GetStatus().ErrorRows == 2) converter.Stop();
  });
  converter.Execute();
  EXPECT_EQ(converter.GetStatus().ErrorRows, 2);
  EXPECT_TRUE(trace.messages.empty());
}

// The exact total of 2 and the limit of 1 are both reached at the second record. The error-limit
// message still appears, with 0 not read since the reader counts 2, so the limit is tested before
// the total ends the loop.
TEST_F(IterativeConverterTest, ErrorLimitIsTestedBeforeTheKnownTotal) {
  reader.ReportRecordCount(2, false);
  writer.FailEveryWrite();
  TRowConverter converter(reader, writer, nullptr, 1);
  StatusTrace trace(converter.GetStatus());
  converter.Execute();
  EXPECT_EQ(trace.messages,
            (std::vector<std::string>{"Maxinum error count (1) exceeded. ",
                                      "The error limit stopped the item after 2 records: 0 written, 2 rejected, "
                                      "0 not read."}));
}

struct TotalCase {
  const char* name;
  std::int64_t reported;
  bool estimated;
  int sourceRows;
  std::vector<std::int64_t> failingWrites;
  std::int64_t expectedTotal;
  std::int64_t expectedConverted;
};

// An estimated total is replaced by the rows converted, whether it was high or low (1000 becomes
// 990, 5 becomes 8), and reading goes past a low estimate. An exact total of 100 stays although
// only 98 convert. An unknown total of -1 becomes 7 when all 7 rows convert, but stays -1 once a
// row is rejected.
TEST_F(IterativeConverterTest, TotalIsFixedFromConvertedRowsWhenEstimatedOrOffWithoutErrors) {
  const TotalCase cases[] = {
      {"estimate above the truth", 1000, true, 990, {}, 990, 990},
      {"estimate below the truth", 5, true, 8, {}, 8, 8},
      {"known total with rejected rows", 100, false, 100, {3, 50}, 100, 98},
      {"unknown total", -1, false, 7, {}, 7, 7},
      {"unknown total with a rejected row", -1, false, 7, {1}, -1, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDataReader source({"id", "name"}, TwoColumnRows(c.sourceRows));
    source.ReportRecordCount(c.reported, c.estimated);
    MemoryDataWriter target({"id", "name"});
    // FailWrite counts Write calls, and here every record reaches Write, so 3 and 50 reject the
    // third and fiftieth records.
    for (auto n : c.failingWrites) target.FailWrite(n);
    TRowConverter converter(source, target);
    converter.Execute();
    EXPECT_EQ(converter.GetStatus().TotalRows, c.expectedTotal);
    EXPECT_EQ(converter.GetStatus().ConvertedRows, c.expectedConverted);
  }
}

// The clock moves only in the progress report after each record, and the pump runs once more than
// 1000 ms have passed since the start or the last pump. At 400 ms per record it runs at 1200, 2400
// and 3600 ms. At 1000 ms it runs every second record, since exactly 1000 ms is not enough. At
// 1001 ms it runs after every record, and with a still clock never.
TEST_F(IterativeConverterTest, PumpRunsAtMostOncePerSecond) {
  const struct {
    std::int64_t msPerRecord;
    int expectedPumps;
  } cases[] = {{0, 0}, {400, 3}, {1000, 5}, {1001, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.msPerRecord);
    int pumps = 0;
    // Declared inside the loop, so the hook is cleared at the end of each case.
    PumpHook hook([&] { ++pumps; });
    MemoryDataWriter target({"id", "name"});
    TRowConverter converter(reader, target, nullptr, 0, clock);
    StatusTrace trace(converter.GetStatus(), [&] { clock.Advance(c.msPerRecord); });
    converter.Execute();
    EXPECT_EQ(pumps, c.expectedPumps);
    EXPECT_EQ(target.Written().size(), 10u);
  }
}

// At 400 ms per record the first pump comes after record 3 and calls Stop, so exactly 3 rows are
// written. The item still finishes normally: OnFinish fires, AfterWork runs once, Execute returns
// true, and TotalRows keeps the reader's 10 rather than being cut to the 3 converted.
TEST_F(IterativeConverterTest, StopPressedInThePumpEndsTheItemAfterTheCurrentRecord) {
  TRowConverter converter(reader, writer, nullptr, 0, clock);
  StatusTrace trace(converter.GetStatus(), [&] { clock.Advance(400); });
  PumpHook hook([&] { converter.Stop(); });

  EXPECT_TRUE(converter.Execute());
  EXPECT_EQ(writer.Written().size(), 3u);
  EXPECT_EQ(converter.GetStatus().TotalRows, 10);
  EXPECT_EQ(converter.GetStatus().ConvertedRows, 3);
  EXPECT_EQ(trace.events, (std::vector<std::string>{"start", "finish"}));
  EXPECT_EQ(writer.AfterWorkCalls(), 1);
}

// Stop set before Execute keeps the loop from taking any record, and the flag survives that run;
// only ResetStop lets the next Execute on the same converter copy all 10 rows.
TEST_F(IterativeConverterTest, StopBeforeTheLoopEndsTheItemBeforeItsFirstRecordUntilReset) {
  TRowConverter converter(reader, writer);
  converter.Stop();
  converter.Execute();
  EXPECT_EQ(writer.Written().size(), 0u);
  EXPECT_EQ(converter.GetStatus().ConvertedRows, 0);

  converter.ResetStop();
  converter.Execute();
  EXPECT_EQ(writer.Written().size(), 10u);
}

// Row 2 fails while reading column 1, row 3 fails when column 0 is set to 3, and row 5 fails in
// Write. Rows 2 and 3 never reach Write, which is why the third Write call is row 5. Progress
// after rows 1 to 6 reads 1, 1, 1, 2, 2, 3.
TEST_F(IterativeConverterTest, RowErrorsAreCountedAndReportedWithTheirTexts) {
  reader.FailValue(2, 1, "cannot read");
  writer.FailValue(0, "3");
  writer.FailWrite(3); // the third Write call: record 5
  TRowConverter converter(reader, writer);
  StatusTrace trace(converter.GetStatus());
  // Reported after the converter is built, yet it still ends the loop at row 6, so the total is
  // taken when Execute runs.
  reader.ReportRecordCount(6, false);
  converter.Execute();

  // Each text names the failing step and the position text, then gives the cause after a line
  // break; a Write error also lists each column's index, value and length before the cause.
  EXPECT_EQ(trace.errors, (std::vector<std::string>{"Read Data Error, at:  Row 2\r\ncannot read",
                                                    "Set Value Error, at  Row 3, Col: 0 [id], Value: 3\r\nBad value",
                                                    "Write Data Error, at:  Row 5\r\nCol: 0  Value: 5  Length: 1\r\n"
                                                    "Col: 1  Value: v5  Length: 2\r\n\r\nDuplicate entry"}));
  EXPECT_EQ(converter.GetStatus().ErrorRows, 3);
  EXPECT_EQ(converter.GetStatus().ConvertedRows, 3);
  EXPECT_EQ(trace.progress, (std::vector<std::int64_t>{1, 1, 1, 2, 2, 3}));
  EXPECT_EQ(writer.Written(), (Rows{{"1", "v1"}, {"4", "v4"}, {"6", "v6"}}));
}

// All ten rows are rejected and each reaches OnError, yet the error-level log receives only five
// lines.
TEST_F(IterativeConverterTest, OnlyTheFirstFiveRowErrorsReachTheErrorLog) {
  TMemoryLogAppender errorLog;
  errorLog.SetLevelError();
  TLog::GetDefaultLogger().AddAppender(errorLog);
  writer.FailEveryWrite();
  TRowConverter converter(reader, writer);
  StatusTrace trace(converter.GetStatus());
  converter.Execute();
  // Removed before errorLog goes out of scope, since the default logger outlives the test.
  TLog::GetDefaultLogger().RemoveAppender(errorLog);

  rtl::StringList lines;
  lines.SetText(errorLog.GetText());
  EXPECT_EQ(lines.Count(), 5);
  EXPECT_EQ(trace.errors.size(), 10u);
}

// The writer fails before any record is taken. Execute rethrows, the status error text puts record
// index 0 in front of the writer's message, and the reader is closed again.
TEST_F(IterativeConverterTest, FailureWhileStartingIsReportedAndEndsTheItemAfterFinish) {
  writer.FailBeforeWork("Table is locked");
  TRowConverter converter(reader, writer);
  StatusTrace trace(converter.GetStatus());

  EXPECT_THROW(converter.Execute(), rtl::Exception);
  EXPECT_EQ(converter.GetStatus().ErrorText, "On record index 0, Table is locked");
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_TRUE(writer.Written().empty());
}

struct StepCase {
  const char* name;
  bool failInNext; // else HasNext fails before the second record
  const char* expectedStep;
};

// When Next fails, the step is left as Next. When HasNext fails after one record, the step is
// DoAfterConvertSome, so the second HasNext call runs inside that step. Either way the exception
// escapes Execute and the reader is closed.
TEST_F(IterativeConverterTest, AnEscapingReaderFailureNamesTheLoopStepAndClosesTheReader) {
  struct FailingReader : MemoryDataReader {
    FailingReader(bool failInNext) : MemoryDataReader({"id"}, {{"1"}, {"2"}}), failInNext_(failInNext) {}
    bool HasNext() override {
      // Record index 1 means the first record has been taken, so this throws on the loop's second
      // HasNext test.
      if (!failInNext_ && GetRecordIndex() == 1) throw rtl::Exception("connection lost");
      return MemoryDataReader::HasNext();
    }
    void Next() override {
      if (failInNext_) throw rtl::Exception("connection lost");
      MemoryDataReader::Next();
    }
    bool failInNext_;
  };
  const StepCase cases[] = {{"Next fails", true, "Next"},
                            {"HasNext fails on the second test", false, "DoAfterConvertSome"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FailingReader source(c.failInNext);
    MemoryDataWriter target({"id"});
    TRowConverter converter(source, target);
    EXPECT_THROW(converter.Execute(), rtl::Exception);
    EXPECT_EQ(converter.GetStep(), c.expectedStep);
    EXPECT_FALSE(source.IsOpen());
  }
}

struct LossCase {
  const char* name;
  std::int64_t reportedTotal;
  std::int64_t losingWrite; // 0: AfterWork
  MemoryDataWriter::Loss loss;
  bool inDoubt;
  std::int64_t taken;
  std::string counts;
};

// The item ends at the loss: no more records are taken, the rows the writer lost are counted as
// it reports them, one error names the connection's message and the item's counts, and every
// row of the source is written, rejected, in doubt or not read.
TEST_F(IterativeConverterTest, ALostConnectionEndsTheItemWithEveryRowAccountedFor) {
  // Loss holds the rows the writer reports as failed and in doubt when it loses the connection.
  // With 10 rows and the sixth Write losing 3 failed rows, 6 are taken, 6-3-0 = 3 are written and
  // 10-6 = 4 are not read. Losing at AfterWork comes after all 10, so 8 are written and none are
  // left. With a total of -1, the unread part can only be named as the rest of the source.
  const LossCase cases[] = {
      {"rows since the last commit are not written",
       10,
       6,
       {3, 0},
       false,
       6,
       "after 6 records of the item: 3 written, 3 rejected, 0 in doubt, 4 not read."},
      {"a commit in doubt",
       10,
       5,
       {1, 4},
       true,
       5,
       "after 5 records of the item: 0 written, 1 rejected, 4 in doubt, 5 not read."},
      {"an unknown total",
       -1,
       6,
       {3, 0},
       false,
       6,
       "after 6 records of the item: 3 written, 3 rejected, 0 in doubt, the rest of the source not read."},
      {"at the writer's end",
       10,
       0,
       {2, 0},
       false,
       10,
       "after 10 records of the item: 8 written, 2 rejected, 0 in doubt, 0 not read."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDataReader source({"id", "name"}, TwoColumnRows(10));
    source.ReportRecordCount(c.reportedTotal, false);
    MemoryDataWriter target({"id", "name"});
    target.LoseConnection(c.losingWrite, c.loss);
    TRowConverter converter(source, target);
    StatusTrace trace(converter.GetStatus());

    std::string message;
    bool inDoubt = false;
    // inDoubt records which of the two types escaped; only the case with rows in doubt expects
    // ECommitInDoubt.
    try {
      converter.Execute();
      ADD_FAILURE() << "the item did not fail";
    } catch (const rtl::ECommitInDoubt& e) {
      inDoubt = true;
      message = e.Message();
    } catch (const rtl::EConnectionLost& e) {
      message = e.Message();
    }
    const auto& status = converter.GetStatus();
    EXPECT_EQ(inDoubt, c.inDoubt);
    EXPECT_EQ(message, "Server has gone away\r\nThe connection was lost " + c.counts);
    EXPECT_EQ(converter.GetRecordCount(), c.taken);
    EXPECT_EQ(status.ErrorRows, c.loss.failedRows);
    EXPECT_EQ(status.InDoubtRows, c.loss.inDoubtRows);
    // Every taken record is written, rejected or in doubt, and ConvertedRows must also match what
    // the writer kept.
    EXPECT_EQ(status.ConvertedRows, c.taken - c.loss.failedRows - c.loss.inDoubtRows);
    EXPECT_EQ(static_cast<std::int64_t>(target.Written().size()), status.ConvertedRows);
    // The loss is reported once through OnError and becomes the status error text, and OnFinish
    // never fires.
    EXPECT_EQ(trace.errors, std::vector<std::string>{message});
    EXPECT_EQ(status.ErrorText, message);
    EXPECT_EQ(trace.events, std::vector<std::string>{"start"});
    EXPECT_FALSE(source.IsOpen());
  }
}

// The reader throws when asked for the fourth record, so 3 rows are written and 7 are counted as
// not read. The step stays Next, and the message gets the same counts suffix as a writer's loss.
TEST_F(IterativeConverterTest, AReaderThatLosesItsConnectionEndsTheItemWithoutTheRecordItCouldNotRead) {
  struct LosingReader : MemoryDataReader {
    LosingReader() : MemoryDataReader({"id", "name"}, TwoColumnRows(10)) {}
    void Next() override {
      if (GetRecordIndex() == 3) throw rtl::EConnectionLost("Lost connection to server during query", 2013);
      MemoryDataReader::Next();
    }
  } source;
  TRowConverter converter(source, writer);
  EXPECT_THROW(converter.Execute(), rtl::EConnectionLost);
  EXPECT_EQ(converter.GetStatus().ErrorText, "Lost connection to server during query\r\nThe connection was lost "
                                             "after 3 records of the item: 3 written, 0 rejected, 0 in doubt, "
                                             "7 not read.");
  EXPECT_EQ(writer.Written().size(), 3u);
  EXPECT_EQ(converter.GetStep(), "Next");
}

} // namespace
