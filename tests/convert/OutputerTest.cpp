/*
 * Tests the outputers that report a conversion: a progress outputer drawing into fake bar, label
 * and memo controls, a log outputer writing lines to a log file and optionally to a terminal, and
 * a batch outputer counting items. Each test binds an outputer to a TConvertStatus, drives the
 * status through Start, NotifyProgress, and then Finish or an error, and checks what the controls,
 * log or screen end up holding. A FakeClock sets every elapsed and remaining time, so captions can
 * be compared exactly. In every test the setters come before Bind. Terminal tests read a
 * pseudo-terminal or pipe on a Drain thread and split the bytes at carriage returns to count
 * redraws.
 */
#include "convert/progress/ProgressControls.h"
#include "convert/run/LogConvertOutputer.h"
#include "convert/run/ProgressBatchOutputer.h"
#include "convert/run/ProgressConvertOutputer.h"

#include "ExecutorRun.h"
#include "rows/ConvertStatus.h"
#include "rows/RowConverter.h"
#include "support/FakeClock.h"
#include "support/MemoryDataReader.h"
#include "support/MemoryDataWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Records maximum, position and a repaint count, so tests can see how often the outputer redraws;
// the maximum stays 100 until the outputer sets it.
struct FakeBar : TProgressBarControl {
  void SetMaximum(std::int64_t value) override { maximum = value; }
  std::int64_t GetMaximum() const override { return maximum; }
  void SetPosition(std::int64_t value) override { position = value; }
  void Repaint() override { ++repaints; }
  std::int64_t maximum = 100;
  std::int64_t position = 0;
  int repaints = 0;
};

// Keeps caption, hint and font colour for checking; SetShowHint and Repaint are ignored.
struct FakeLabel : TLabelControl {
  void SetCaption(const std::string& text) override { caption = text; }
  std::string GetCaption() const override { return caption; }
  void SetHint(const std::string& text) override { hint = text; }
  void SetShowHint(bool) override {}
  void SetFontColor(std::uint32_t value) override { color = value; }
  void Repaint() override {}
  std::string caption, hint;
  std::uint32_t color = 0;
};

// Collects added lines in order; Clear empties them.
struct FakeMemo : TMemoControl {
  void AddLine(const std::string& line) override { lines.push_back(line); }
  void Clear() override { lines.clear(); }
  Lines lines;
};

// Both the status and the outputer read the one FakeClock, so elapsed times change only through
// Advance.
class ProgressOutputerTest : public testing::Test {
protected:
  ProgressOutputerTest() {
    // The three labels go in as status, message and percent; the counts are read from
    // status.caption and the error text from message.caption.
    outputer.SetControls(&bar, &status, &message, &percent, &memo);
    outputer.SetStatus(&convertStatus);
    outputer.Bind();
  }
  /// An item of total rows started and done rows later.
  void RunTo(std::int64_t total, std::int64_t done, bool estimated = false) {
    // Set before Start so the item begins with its total and estimate flag.
    convertStatus.TotalRows = total;
    convertStatus.IsEstimated = estimated;
    convertStatus.Start();
    // Every row reports separately, as a converter would; the outputer alone decides which reports
    // redraw.
    for (std::int64_t row = 1; row <= done; ++row) {
      convertStatus.ConvertedRows = row;
      convertStatus.NotifyProgress();
    }
  }

  testsupport::FakeClock clock;
  FakeBar bar;
  FakeLabel status, message, percent;
  FakeMemo memo;
  TConvertStatus convertStatus{clock};
  TProgressConvertOutputer outputer{clock};
};

TEST_F(ProgressOutputerTest, RedrawIntervalFollowsTheTotalUpToTheMaximum) {
  // Expected redraw interval per total: an unknown total (-1) or a small one redraws every row,
  // 500 every 10, 5000 and 9999 every 100, 50000 every 500, and 250000 and beyond every 1000.
  const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {
      {-1, 1}, {50, 1}, {500, 10}, {5000, 100}, {9999, 100}, {50000, 500}, {250000, 1000}, {5000000000, 1000}};
  for (const auto& [total, interval] : cases) {
    SCOPED_TRACE(total);
    EXPECT_EQ(ProgressIntervalFor(total), interval);
  }
  // With a total of 5000 the interval is 100, so after 250 rows the last drawn count is 200: the
  // bar is at 200 and the percent is 200/5000 = 4 %. The times read zero because the clock never
  // moves.
  RunTo(5000, 250);
  EXPECT_EQ(bar.position, 200);
  EXPECT_EQ(percent.caption, "4 %");
  EXPECT_EQ(status.caption, "200 records / 5000 records    Elapsed: 00:00:00    Remaining: 00:00:00");
}

TEST_F(ProgressOutputerTest, UnknownTotalGrowsTheBarWithoutPercentAndAnEstimateIsMarked) {
  // With an unknown total the bar maximum is kept one past the position (7 rows give 8), the
  // percent stays empty and the total reads "> 7".
  RunTo(-1, 7);
  EXPECT_EQ(bar.maximum, 8);
  EXPECT_EQ(bar.position, 7);
  EXPECT_EQ(percent.caption, "");
  EXPECT_EQ(status.caption.substr(0, 26), "7 records / > 7 records   ");

  // An estimated total is marked in the caption but still yields a percent, 500/1000 = 50 %.
  RunTo(1000, 500, true);
  EXPECT_EQ(status.caption.substr(0, 40), "500 records / 1000 (estimated) records  ");
  EXPECT_EQ(percent.caption, "50 %");
}

TEST_F(ProgressOutputerTest, RejectedRowsRedrawTheCountTheyLeaveOnlyForItsTimes) {
  convertStatus.TotalRows = 1000;
  convertStatus.Start();
  const int atStart = bar.repaints;
  // Every rejected row reports progress with the count unchanged.
  for (int row = 0; row < 500; ++row) convertStatus.NotifyProgress();
  // 500 reports at an unchanged count of 0, with no time passing, cause no repaint.
  EXPECT_EQ(bar.repaints, atStart);
  // Once a second has passed, the same count is drawn again, now showing Elapsed 00:00:01.
  clock.Advance(1000);
  convertStatus.NotifyProgress();
  EXPECT_EQ(bar.repaints, atStart + 1);
  EXPECT_EQ(status.caption.substr(0, 45), "0 records / 1000 records    Elapsed: 00:00:01");
  // A new count is drawn at once.
  convertStatus.ConvertedRows = 100;
  // A changed count repaints at once, even though the clock has not moved.
  convertStatus.NotifyProgress();
  EXPECT_EQ(bar.repaints, atStart + 2);
}

TEST_F(ProgressOutputerTest, FinishedItemWithRejectedRowsTellsThemInMemoAndBlueLabel) {
  convertStatus.SourceDesc = "From Table: a";
  convertStatus.DestDesc = "To Table: b";
  RunTo(10, 7);
  // 7 of 10 rows converted and 3 rejected, so the summary mentions the rejected rows.
  convertStatus.ErrorRows = 3;
  convertStatus.ErrorText = "bad row";
  convertStatus.Message = "Maxinum error count (2) exceeded. ";
  clock.Advance(1234);
  convertStatus.Finish();

  // Finish writes one summary line to both the memo and the status caption: the count, the elapsed
  // time with milliseconds (1234 ms gives 00:00:01.234), both descriptions, and the rejected rows.
  const std::string line = "7 records,    Elapsed: 00:00:01.234.    From Table: a,    To Table: b.    3 rows can not "
                           "convert.";
  EXPECT_EQ(memo.lines, Lines{line});
  EXPECT_EQ(status.caption, line);
  // The message label gets a fixed prefix followed by the status Message exactly as given.
  EXPECT_EQ(message.caption, "Error, please see log.    Maxinum error count (2) exceeded. ");
  EXPECT_EQ(message.color, 0xFF0000u);
  // The percent keeps the last drawn value, 7/10 = 70 %.
  EXPECT_EQ(percent.caption, "70 %");
}

TEST(LogConvertOutputer, FinishedItemWritesBothDescriptionsThenTheCounts) {
  struct Case {
    std::int64_t rejected;
    std::int64_t inDoubt;
    std::string counts;
  };
  // The rejected and in-doubt parts appear only when their count is nonzero; with neither, the
  // count line has no closing period.
  for (const Case& c :
       {Case{3, 0, "7 records    Elapsed: 00:00:01.234.  3 rows can not convert."},
        Case{0, 2000, "7 records    Elapsed: 00:00:01.234.  2000 rows in doubt."},
        Case{3, 2000, "7 records    Elapsed: 00:00:01.234.  3 rows can not convert.  2000 rows in doubt."},
        Case{0, 0, "7 records    Elapsed: 00:00:01.234"}}) {
    SCOPED_TRACE(c.counts);
    // Each case gets its own clock, folder and outputer, so its log holds only its own three
    // lines.
    testsupport::FakeClock clock;
    testsupport::TempDir dir;
    TConvertStatus status{clock};
    TLogConvertOutputer outputer(clock);
    outputer.SetLogFile(dir.File("run.log"));
    outputer.SetStatus(&status);
    outputer.Bind();
    status.SourceDesc = "From Table: a";
    status.DestDesc = "To Table: b";
    status.Start();
    status.ConvertedRows = 7;
    status.ErrorRows = c.rejected;
    status.InDoubtRows = c.inDoubt;
    clock.Advance(1234);
    status.Finish();
    EXPECT_EQ(converttest::LogLines(dir.File("run.log")), (Lines{"From Table: a", "To Table: b", c.counts}));
  }
}

// Only Success and Partly items count as done, so the bar reads 2 of 3 and the percent is 2/3
// rounded, 67 %. Finish(42) appends the total records.
TEST(ProgressBatchOutputer, FailedItemsAreNotDoneAndTheTotalFollowsTheStatus) {
  FakeBar bar;
  FakeLabel status, message, percent;
  // The system clock makes the elapsed text vary, so only the start and end of the caption are
  // compared.
  TProgressBatchOutputer batch(SystemClock());
  batch.SetControls(&bar, &status, &message, &percent, "tables");
  batch.Start();
  batch.SetItemCount(3);
  for (const TItemResult result : {TItemResult::Success, TItemResult::Failed, TItemResult::Partly}) {
    batch.BeginItem("t");
    batch.EndItem(result);
    batch.SetItemDest("d");
  }
  batch.Finish(42);
  EXPECT_EQ(bar.position, 2);
  EXPECT_EQ(bar.maximum, 3);
  EXPECT_EQ(percent.caption, "67 %");
  EXPECT_EQ(status.caption.substr(0, 24), "2 tables / 3 tables    E");
  EXPECT_EQ(status.caption.substr(status.caption.size() - 21), "    Total Records: 42");
}

/// Everything written to the other end of a stream, read on a thread of its own so the writer
/// never blocks.
class Drain {
public:
  // The reader thread starts in the constructor. It appends everything it reads and stops when
  // read returns 0 or fails; for a pseudo-terminal master, the read fails once the slave is
  // closed.
  explicit Drain(int fd)
      : fd_(fd), thread_([this] {
          char buffer[4096];
          for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            text_.append(buffer, static_cast<std::size_t>(n));
        }) {}
  /// Waits for the end of the stream.
  std::string Text() {
    // Blocks until every write end is closed; only after that is text_ complete.
    thread_.join();
    return text_;
  }

private:
  int fd_;
  std::string text_;
  // Declared after fd_ and text_, so both are built before the thread starts using them.
  std::thread thread_;
};

// screen holds every byte that reached the reading end; log holds the lines of the log file.
struct TerminalRun {
  std::string screen;
  Lines log;
};

/// 250000 rows copied with the command line's outputer writing to writeFd, timed by clock.
TerminalRun CopyWithTerminal(int writeFd, int readFd, TClock& clock) {
  testsupport::TempDir dir;
  testsupport::Rows rows(250000, {"1", "x"});
  testsupport::MemoryDataReader reader({"id", "name"}, std::move(rows));
  testsupport::MemoryDataWriter writer({"id", "name"});
  TRowConverter converter(reader, writer, nullptr, 0, clock);
  // Draining starts before the copy, so 250000 rows of redraws never fill the pipe or terminal
  // buffer and stall the writer.
  Drain drain(readFd);
  {
    // The outputer lives only in this block, so its output is finished before writeFd is closed.
    TLogConvertOutputer outputer(clock);
    outputer.SetLogFile(dir.File("run.log"));
    outputer.SetTerminal(writeFd);
    outputer.SetStatus(&converter.GetStatus());
    outputer.Bind();
    outputer.WriteLine("Start Convert");
    converter.Execute();
    outputer.WriteLine("End Convert");
  }
  ::close(writeFd);
  return {drain.Text(), converttest::LogLines(dir.File("run.log"))};
}

/// A pseudo-terminal 60 columns wide that passes the bytes as written (no LF to CR LF).
struct PseudoTerminal {
  // Raw mode keeps line feeds as written, so the expected byte strings hold plain "\n". Neither
  // descriptor is closed here; each test closes both itself.
  PseudoTerminal() {
    winsize size{};
    size.ws_col = 60;
    // Only the column count is set, to 60.
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
    termios mode{};
    ::tcgetattr(slave, &mode);
    cfmakeraw(&mode);
    ::tcsetattr(slave, TCSANOW, &mode);
  }
  int master = -1;
  int slave = -1;
};

/// The screen's bytes split at the carriage returns: each redraw is one piece.
Lines SplitAtCarriageReturns(const std::string& screen) {
  Lines pieces;
  std::size_t start = 0;
  // For example, "a\rb\r" gives {"a", "b", ""}: the last piece is whatever follows the final
  // carriage return, even when that is empty.
  for (std::size_t cr; (cr = screen.find('\r', start)) != std::string::npos; start = cr + 1)
    pieces.push_back(screen.substr(start, cr - start));
  pieces.push_back(screen.substr(start));
  return pieces;
}

TEST(TerminalOutput, PseudoTerminalShowsOneProgressLineRedrawnEveryThousandRows) {
  testsupport::FakeClock clock;
  PseudoTerminal terminal;
  TerminalRun run = CopyWithTerminal(terminal.slave, terminal.master, clock);
  ::close(terminal.master);

  // The log file gets only the plain lines, never the redraws.
  EXPECT_EQ(run.log, (Lines{"Start Convert", "250000 records    Elapsed: 00:00:00.000", "End Convert"}));
  // Each redraw is cut to the width less one column.
  const Lines pieces = SplitAtCarriageReturns(run.screen);
  ASSERT_GT(pieces.size(), 3u);
  EXPECT_EQ(pieces.front(), "Start Convert\n");
  std::size_t redraws = 0;
  for (const std::string& piece : pieces) {
    // Only progress pieces are counted; stoll reads the leading row count.
    if (piece.find(" records / 250000") == std::string::npos) continue;
    ++redraws;
    EXPECT_LE(piece.size(), 59u);
    const std::int64_t done = std::stoll(piece);
    EXPECT_EQ(done % 1000, 0) << piece;
  }
  // The total of 250000 gives an interval of 1000, so redraws fall at 0, 1000, …, 250000: 251
  // pieces.
  EXPECT_EQ(redraws, 251u);
  // The last redraw, blanks over it, then the line that replaces it.
  const std::string last = "250000 records / 250000 records    Elapsed: 00:00:00    Rem";
  const std::string end =
      "\r" + last + "\r" + std::string(last.size(), ' ') + "\r250000 records    Elapsed: 00:00:00.000\nEnd Convert\n";
  ASSERT_GE(run.screen.size(), end.size());
  EXPECT_EQ(run.screen.substr(run.screen.size() - end.size()), end);
}

// The terminal's bytes go out on a thread of their own: whatever ends an item, every redraw
// up to the last reaches the screen, and a line written after it follows it.
TEST(TerminalOutput, EveryRedrawReachesTheScreenBeforeWhatEndsTheItem) {
  // As wide as a cut redraw, matching the spaces the outputer writes over it.
  const std::string blanks(59, ' ');
  struct Case {
    const char* name;
    std::int64_t rows;
    std::function<void(TConvertStatus&)> end;
    std::string afterLastRedraw;
  };
  // Three ways an item ends: a finish, an error line, or an exception thrown past the outputer,
  // after which nothing follows the last redraw.
  const std::vector<Case> cases = {
      {"finished", 5000, [](TConvertStatus& status) { status.Finish(); },
       "\r" + blanks + "\r5000 records    Elapsed: 00:00:00.000\n"},
      {"failed with an error line", 2550,
       [](TConvertStatus& status) {
         status.ErrorText = "Server has gone away";
         status.NotifyError();
       },
       "\r" + blanks + "\rServer has gone away\n"},
      {"left by an exception", 2550, [](TConvertStatus&) { throw std::runtime_error("lost"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::FakeClock clock;
    PseudoTerminal terminal;
    Drain drain(terminal.master);
    // The exception from the last case unwinds out of this block, so the outputer and status are
    // destroyed while it propagates.
    try {
      TConvertStatus status{clock};
      TLogConvertOutputer outputer(clock);
      outputer.SetTerminal(terminal.slave);
      outputer.SetStatus(&status);
      outputer.Bind();
      status.TotalRows = 5000;
      status.Start();
      for (std::int64_t row = 1; row <= c.rows; ++row) {
        status.ConvertedRows = row;
        status.NotifyProgress();
      }
      c.end(status);
    } catch (const std::runtime_error&) {}
    ::close(terminal.slave);
    // Returns only once the slave has been closed above.
    const std::string screen = drain.Text();
    ::close(terminal.master);

    std::vector<std::int64_t> drawn, expected;
    for (const std::string& piece : SplitAtCarriageReturns(screen))
      if (piece.find(" records / 5000 records") != std::string::npos) drawn.push_back(std::stoll(piece));
    // The total of 5000 gives an interval of 100, starting with the row-0 redraw at Start. With
    // 2550 rows the last redraw is at 2500, and with 5000 rows it is at 5000.
    for (std::int64_t row = 0; row <= c.rows; row += 100) expected.push_back(row);
    EXPECT_EQ(drawn, expected);
    const std::int64_t last = expected.back();
    const std::string lastRedraw =
        "\r" +
        (std::to_string(last) + " records / 5000 records    Elapsed: 00:00:00    Remaining: 00:00:00").substr(0, 59);
    ASSERT_GE(screen.size(), lastRedraw.size() + c.afterLastRedraw.size());
    EXPECT_EQ(screen.substr(screen.size() - lastRedraw.size() - c.afterLastRedraw.size()),
              lastRedraw + c.afterLastRedraw);
  }
}

// A pipe is not a terminal, so no progress redraws are written: the screen receives exactly the
// log lines, each ending in a newline.
TEST(TerminalOutput, PipeGetsTheLogLinesOnly) {
  testsupport::FakeClock clock;
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  TerminalRun run = CopyWithTerminal(ends[1], ends[0], clock);
  ::close(ends[0]);
  EXPECT_EQ(run.screen, "Start Convert\n250000 records    Elapsed: 00:00:00.000\nEnd Convert\n");
  EXPECT_EQ(run.log, (Lines{"Start Convert", "250000 records    Elapsed: 00:00:00.000", "End Convert"}));
}

} // namespace
