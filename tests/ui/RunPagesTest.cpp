/*
 * Drives the run pages through real conversions, with TOutputDlg for a single item and
 * TOutputAllDlg for table sets. The tests check the progress widgets, the question asked before
 * each run, the buttons during and after a run, the memo and label results, stops within an item,
 * closes during a run, the save question on Close, and a Stop while the target no longer answers.
 * Most tests build a task through the fixture, publish a SteppingClock, and create the page and a
 * TestPump. They then plan the prompter's answers in the order they will be asked, call Enter, and
 * finally check the memo lines, the labels and the target's row counts. Actions during a run are
 * hooked on OnPump, often gated by a StepWatch on the Global log.
 */
#include "CreateTableFixture.h"
#include "RunPagesFixture.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/options/ConvertMiscOptions.h"
#include "convert/progress/GUIProgressMonitor.h"
#include "convert/source/QuerySourceOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "platform/dac/Connection.h"
#include "support/PublishedTestClock.h"
#include "support/SteppingClock.h"
#include "support/TcpRelay.h"
#include "support/TestServices.h"
#include "ui/data/QueryTableModel.h"
#include "ui/data/ViewDataForm.h"
#include "ui/pages/OutputAllDlg.h"
#include "ui/pages/OutputDlg.h"
#include "ui/pages/ProgressWidgets.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using testing::HasSubstr;

namespace uitest {
namespace {

using testsupport::SteppingClock;

class RunPagesTest : public RunPagesFixture {};

// The totals go beyond the range of a 32-bit int, which is what QProgressBar holds. The bar is
// still checked to show the same fraction within 1e-6, so 3,000,000,000 of 6,000,000,000 must read
// as "50 %" and half the bar.
TEST(ProgressWidgets, CountsBeyondTheBarsRangeAreScaledNotCutAndTheMemoKeepsTheLastLines) {
  QProgressBar bar;
  QLabel status, message, percent;
  TProgressBarWidget barControl(bar);
  TLabelWidget statusControl(status), messageControl(message), percentControl(percent);
  TGUIProgressMonitor monitor(SystemClock());
  monitor.SetControls(&barControl, &statusControl, &messageControl, &percentControl);
  struct Case {
    std::int64_t done, total;
    std::string percent;
  };
  for (const Case& c : {Case{3000000000, 6000000000, "50 %"}, Case{2147483648, 2147483648, "100 %"},
                        Case{5, 10, "50 %"}, Case{6000000000, 6000000000, "100 %"}}) {
    SCOPED_TRACE(c.done);
    monitor.SetTotal(c.total);
    monitor.Progress(c.done);
    EXPECT_EQ(percent.text().toStdString(), c.percent);
    EXPECT_GT(bar.maximum(), 0);
    EXPECT_NEAR(static_cast<double>(bar.value()) / bar.maximum(), static_cast<double>(c.done) / c.total, 1e-6);
  }
  // The message label must show markup as literal text, not render it.
  monitor.SetMessage("<b>not bold</b>");
  EXPECT_EQ(message.text(), "<b>not bold</b>");
  EXPECT_EQ(message.textFormat(), Qt::PlainText);

  QPlainTextEdit memo;
  TMemoWidget memoControl(memo);
  for (int i = 0; i < TMemoWidget::kMemoLines + 5; ++i) memoControl.AddLine("line " + std::to_string(i));
  memoControl.Flush();
  const QStringList lines = memo.toPlainText().split('\n');
  EXPECT_EQ(lines.size(), TMemoWidget::kMemoLines);
  EXPECT_EQ(lines.front(), "line 5");
}

TEST_F(RunPagesTest, OneToOneRunAsksFirstShowsTheRunAndViewsTheTableAfterwards) {
  auto session = TaskWithThreeCollidingRows();
  SteppingClock clock;
  testsupport::PublishedTestClock published(clock);
  TOutputDlg page;
  TestPump pump;

  // Cancel leaves the page idle with nothing to view; Back and Next ask again.
  for (int entry = 0; entry < 2; ++entry) {
    // A No to "Start Converting?" starts nothing, and the page offers only Back, Close and Save
    // Config.
    prompter_.PlanAnswer(false);
    Enter(page, *session);
    EXPECT_EQ(EnabledButtons(page), "btnBack btnClose btnSaveConfig");
    QTest::mouseClick(&Button(page, "btnBack"), Qt::LeftButton);
    EXPECT_EQ(backs_, entry + 1);
  }
  // Only the three rows put there before remain, so neither cancelled entry wrote anything.
  EXPECT_EQ(Count("dst"), 3);

  std::vector<std::string> duringRun;
  // Records the enabled buttons at every pump of the run. Each record must be Stop alone.
  pump.OnPump = [&] { duringRun.push_back(EnabledButtons(page)); };
  prompter_.PlanAnswer(true);
  Enter(page, *session);
  ASSERT_FALSE(duringRun.empty());
  EXPECT_THAT(duringRun, testing::Each(std::string("btnStop")));
  EXPECT_EQ(EnabledButtons(page), "btnBack btnClose btnSaveConfig btnView");
  // The rejected rows in a plain error box with the server's words: no exception report.
  ASSERT_EQ(prompter_.Messages.size(), 1u);
  EXPECT_EQ(prompter_.Messages[0].first, TMessageKind::Error);
  const std::string& shown = prompter_.Messages[0].second;
  EXPECT_THAT(shown, testing::StartsWith("Convert Has Exception.\r\n\r\nAt: "));
  for (const char* name : {"src-7", "src-70", "src-700"})
    EXPECT_THAT(shown, HasSubstr(std::string("Duplicate entry '") + name + "' for key 'name'"));
  EXPECT_THAT(shown, testing::Not(HasSubstr("[error]")));
  const Lines memo = MemoLines(page);
  EXPECT_EQ(memo.front(), "Converting...");
  EXPECT_THAT(memo, testing::Contains(HasSubstr(".    3 rows can not convert.")));
  // 3,000 rows less the 3 rejected gives 2,997 converted. Adding the 3 rows already present gives
  // 3,000 in dst.
  EXPECT_THAT(memo, testing::Contains("Total Convert Records: 2997"));
  EXPECT_EQ(Count("dst"), 3000);
  EXPECT_THAT(Text(page, "lblPercent"), "100 %");

  // View shows the rows the target table now holds.
  std::set<std::string> expected = {"-1", "-2", "-3"};
  for (int id = 1; id <= 3000; ++id)
    if (id != 7 && id != 70 && id != 700) expected.insert(std::to_string(id));
  std::set<std::string> viewed;
  WhenShown<TViewDataForm>([&](TViewDataForm& form) {
    EXPECT_EQ(form.windowTitle().toStdString(), "Table dst");
    QueryTableModel& rows = *form.Model();
    while (rows.canFetchMore({})) rows.fetchMore({});
    for (int row = 0; row < rows.rowCount(); ++row)
      viewed.insert(rows.data(rows.index(row, 0)).toString().toStdString());
    EXPECT_EQ(rows.rowCount(), 3000);
    form.reject();
  });
  QTest::mouseClick(&Button(page, "btnView"), Qt::LeftButton);
  EXPECT_EQ(viewed, expected);

  // Back and forward again runs the same task again with the same page.
  pump.OnPump = nullptr;
  // Keeping the three colliding rows makes the rerun reject the same three rows again and end at
  // 3,000.
  target_.Exec("delete from dst where id > 0");
  prompter_.PlanAnswer(true);
  Enter(page, *session);
  EXPECT_EQ(Count("dst"), 3000);
  EXPECT_EQ(closes_, 0);
}

TEST_F(RunPagesTest, AnUpdateShowsTheRowsThatMatchedNoRowApartFromTheRowsWritten) {
  AddRows("src", 1, 200);
  target_.Exec("create table dst (id int primary key, name varchar(20))");
  std::string keys;
  // Builds "(1, 'old'), (2, 'old'), ..." up to id 100.
  for (int id = 1; id <= 100; ++id) keys += (id > 1 ? ", (" : "(") + std::to_string(id) + ", 'old')";
  target_.Exec("insert into dst values " + keys);
  auto session = TableTask();
  auto& dest = dynamic_cast<TTableDestOptions&>(*session->DestSetOptions->DestOptions);
  // Updating on id, source ids 1..100 find their rows and ids 101..200 match nothing. The table
  // therefore stays at 100 rows.
  dest.SetLoadType(TLoadType::Update);
  dest.TableOptions.UpdateKey = "id";
  TOutputDlg page;

  // The second run sets the values the first one wrote: the rows still match.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    prompter_.PlanAnswer(true);
    Enter(page, *session);
    const Lines memo = MemoLines(page);
    EXPECT_THAT(memo, testing::Contains(testing::EndsWith(".    100 rows matched no row of the target.")));
    EXPECT_THAT(memo, testing::Contains("Total Convert Records: 100"));
    EXPECT_THAT(Text(page, "lblMessage"), testing::StartsWith("100 records"));
    EXPECT_THAT(Text(page, "lblMessage"), HasSubstr("100 rows matched no row of the target."));
    EXPECT_EQ(Count("dst"), 100);
  }
}

// 3 + 20 + 28 + 7 gives the 58 total records. The 28 of clash are its 30 rows less the 2 already
// held.
TEST_F(RunPagesTest, SeveralTablesShowEachResultTheTablesDoneAndTheTotals) {
  auto session = FiveTablesOneGoneOneColliding();
  SteppingClock clock;
  testsupport::PublishedTestClock published(clock);
  TOutputAllDlg page;
  TestPump pump;
  prompter_.PlanAnswer(true);
  Enter(page, *session);
  const Lines memo = MemoLines(page);

  // Each table that ran has its line, and holds what the line says besides the rows it had.
  const std::map<std::string, std::pair<std::int64_t, std::string>> expected = {
      {"t1", {3, ""}}, {"t2", {20, ""}}, {"clash", {28, "2 rows can not convert."}}, {"t5", {7, ""}}};
  std::map<std::string, std::pair<std::int64_t, std::string>> shown;
  for (const std::string& line : memo)
    if (const std::optional<RecordLine> item = ParseRecordLine(line)) {
      EXPECT_EQ(item->Target, "`" + target_.Schema() + "`.`" + item->Source + "`");
      shown[item->Source] = {item->Records, item->Rest};
    }
  EXPECT_EQ(shown, expected);
  // clash holds its 28 new rows plus the 2 rows it had before.
  for (const auto& [table, line] : shown) EXPECT_EQ(Count(table), line.first + (table == "clash" ? 2 : 0)) << table;
  EXPECT_FALSE(TargetHas("gone"));

  const auto failed = std::find(memo.begin(), memo.end(), "Convert Failed");
  ASSERT_NE(failed, memo.end());
  // The failure of gone is reported as three consecutive memo lines.
  EXPECT_EQ(Lines(failed, failed + 3),
            (Lines{"Convert Failed", "ConvertSessionExecutor.Convert ConvertSession.ConfigOne(2) Exception",
                   "no such table: main.gone"}));
  const auto totals = std::find(memo.begin(), memo.end(), "Total Convert Records: 58");
  ASSERT_NE(totals, memo.end());
  // The memo must end with exactly these lines. Five tables were tried and three succeeded, so
  // gone and clash are the two counted as failed (partly).
  EXPECT_EQ(Lines(totals, memo.end()),
            (Lines{"Total Convert Records: 58", "End Convert", "Total 5 tables", "Converted 5 tables",
                   "Succeeded 3 tables", "Failed (partly) 2 tables", "Failed (partly) tables:", "Item on index: 2",
                   "DB: " + source_.File("source.db") + ", Table: clash"}));

  // The colliding table is done, if only partly; the dropped one is not.
  const std::string batch = Text(page, "lblBatchMessage");
  EXPECT_THAT(batch, testing::StartsWith("4 tables / 5 tables    Elapsed: "));
  EXPECT_THAT(batch, testing::EndsWith("    Total Records: 58"));
  // Four of the five tables count as done, which gives 80 %.
  EXPECT_EQ(Text(page, "lblBatchPercent"), "80 %");
}

TEST_F(RunPagesTest, StopInTheSecondItemEndsItPartlyAndLeavesTheThirdAlone) {
  // a adds 5 rows, b adds 2,000 and c adds 5. If b finished, all_rows would hold 2,005 rows.
  AddRows("a", 1, 5);
  AddRows("b", 101, 2100);
  AddRows("c", 3001, 3005);
  target_.Exec("create table all_rows (id int, name varchar(20))");
  auto session = SetTask({"a", "b", "c"});
  struct Case {
    std::string when;
    /// The second time the Global log shows it, the second item has reached that step.
    std::string step;
  };
  for (const Case& c : {Case{"in its preparation", "TGridDataConverter.Init ConvertItem.Prepare"},
                        Case{"in its loop", "TGridDataConverter.StartConvert Done"}}) {
    SCOPED_TRACE(c.when);
    target_.Exec("delete from all_rows");
    SteppingClock clock;
    testsupport::PublishedTestClock published(clock);
    TOutputAllDlg page;
    TestPump pump;
    // The first item reaches the step once, so the second match means b has reached it.
    StepWatch reached(c.step, 2);
    bool clicked = false;
    std::string enabledAfterStop;
    // Queues at most one click, at the first pump after the step. Later pumps return at once.
    pump.OnPump = [&] {
      if (clicked || !reached.Seen()) return;
      clicked = true;
      // The click waits in the queue as a user's would, until the run lets the events through.
      QTimer::singleShot(0, &page, [&] {
        QTest::mouseClick(&Button(page, "btnStop"), Qt::LeftButton);
        enabledAfterStop = EnabledButtons(page);
      });
    };
    prompter_.PlanAnswer(true);
    Enter(page, *session);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(enabledAfterStop, "btnStop btnClose");
    EXPECT_EQ(EnabledButtons(page), "btnBack btnClose btnSaveConfig btnView");
    // The second item ends "Partly" with the rows it wrote (counted as done, where a failure
    // would not be), and the third is not attempted.
    const std::int64_t stored = Count("all_rows");
    const std::string second = source_.File("source.db") + ", Table: b";
    const Lines memo = MemoLines(page);
    const auto stopped = std::find(memo.begin(), memo.end(), "Stopped");
    ASSERT_NE(stopped, memo.end());
    const Lines tail(stopped + 1, memo.end());
    ASSERT_FALSE(tail.empty());
    const std::optional<RecordLine> item = ParseRecordLine(tail.front());
    ASSERT_TRUE(item) << tail.front();
    EXPECT_EQ(item->Source, "b");
    // The 5 rows of a come first, so b's line shows what was stored beyond them.
    EXPECT_EQ(item->Records, stored - 5);
    EXPECT_EQ(tail, (Lines{tail.front(), "Total Convert Records: " + std::to_string(stored), "End Convert",
                           "Total 3 tables", "Converted 2 tables", "Succeeded 1 tables", "Failed (partly) 1 tables",
                           "Failed (partly) tables:", "DB: " + second}));
    EXPECT_THAT(Text(page, "lblBatchMessage"), testing::StartsWith("2 tables / 3 tables    "));
    // A stop during preparation leaves b with no rows written. A stop in the loop leaves some.
    if (c.when == "in its preparation")
      EXPECT_EQ(stored, 5);
    else
      EXPECT_GT(stored, 5);
    EXPECT_LT(stored, 2005);
  }
}

TEST_F(RunPagesTest, ClosingDuringARunStopsItAndEndsTheWizardOnceTheRunReturned) {
  AddRows("src", 1, 2000);
  target_.Exec("create table dst (id int, name varchar(20))");
  auto session = TableTask();
  // Close asks its question once the run has returned.
  const std::map<std::string, std::function<void(TOutputDlg&)>> closings = {
      {"Close after Stop",
       [](TOutputDlg& page) {
         QTest::mouseClick(&Button(page, "btnStop"), Qt::LeftButton);
         QTest::mouseClick(&Button(page, "btnClose"), Qt::LeftButton);
       }},
      {"window close", [](TOutputDlg& page) { page.close(); }},
      {"Escape", [](TOutputDlg& page) { QTest::keyClick(&page, Qt::Key_Escape); }},
  };
  for (const auto& [name, closing] : closings) {
    SCOPED_TRACE(name);
    target_.Exec("delete from dst");
    closes_ = 0;
    SteppingClock clock;
    testsupport::PublishedTestClock published(clock);
    TOutputDlg page;
    TestPump pump;
    // The value -1 means not yet closed. Setting it before the closing action makes any pump run
    // inside that action return early, so the action runs only once.
    int closesDuringRun = -1;
    pump.OnPump = [&] {
      if (closesDuringRun >= 0) return;
      closesDuringRun = closes_;
      closing(page);
      closesDuringRun = closes_;
    };
    prompter_.PlanAnswer(true);
    // Close after Stop is asked about saving the task (No); the others whether to stop (Yes).
    prompter_.PlanAnswer(name != "Close after Stop");
    Enter(page, *session);
    // Still 0 right after the closing action: the wizard does not end while the run is on the
    // stack.
    EXPECT_EQ(closesDuringRun, 0);
    EXPECT_EQ(closes_, 1);
    EXPECT_FALSE(page.Running);
    const std::string memo = page.findChild<QPlainTextEdit*>("memOutput")->toPlainText().toStdString();
    EXPECT_THAT(memo, HasSubstr("Stopped"));
    EXPECT_THAT(memo, HasSubstr("Total Convert Records: " + std::to_string(Count("dst"))));
    EXPECT_LT(Count("dst"), 2000);
  }
}

TEST_F(RunPagesTest, ClosingALongRunOfEachWizardAsksFirstNoRunsOnToTheEndAndYesStopsExactly) {
  constexpr int kRows = 500000;
  // 500,000 rows keep the copy running over many pumps, so the closes fall within it.
  AddRows("big", 1, kRows);
  struct Task {
    std::string convertType;
    std::string target;
    std::function<std::unique_ptr<TConvertSession>()> make;
  };
  const std::vector<Task> tasks = {
      {"TableToTable", "dst",
       [] {
         auto session = NewSession("TableToTable");
         dynamic_cast<TTableSourceOptions&>(*session->SourceSetOptions->SourceOptions).SetTableName("big");
         SetTable(*session, "dst");
         return session;
       }},
      {"QueryToTable", "dst",
       [] {
         auto session = NewSession("QueryToTable");
         dynamic_cast<TQuerySourceOptions&>(*session->SourceSetOptions->SourceOptions).SetSql("select * from big");
         SetTable(*session, "dst");
         return session;
       }},
      {"TableSetToTable", "all_rows", [this] { return SetTask({"big"}); }},
      {"TableSetToTableSet", "big", [this] { return TableSetTask({"big"}); }},
  };
  const std::map<std::string, std::function<void(TOutputDlg&)>> closings = {
      {"window close", [](TOutputDlg& page) { page.close(); }},
      {"Escape", [](TOutputDlg& page) { QTest::keyClick(&page, Qt::Key_Escape); }},
  };
  // Each run: the closings and their answers, one at each pump while the rows are copied.
  struct Run {
    std::vector<std::pair<std::string, bool>> closes;
  };
  const std::vector<Run> runs = {
      {{{"window close", false}, {"Escape", false}}}, {{{"window close", true}}}, {{{"Escape", true}}}};
  for (const Task& task : tasks) {
    for (const Run& run : runs) {
      SCOPED_TRACE(task.convertType + ", " + run.closes.front().first + (run.closes.front().second ? " Yes" : " No"));
      target_.Exec("drop table if exists `" + task.target + "`");
      // For TableSetToTableSet the target table is named big and is left to the task to create.
      if (task.target != "big") target_.Exec("create table `" + task.target + "` (id int, name varchar(20))");
      auto session = task.make();
      closes_ = 0;
      // Clearing the prompter makes question 0 "Start Converting?", so every later question is a
      // close question.
      prompter_.Clear();
      SteppingClock clock;
      testsupport::PublishedTestClock published(clock);
      // Table-set convert types need the page for several items.
      std::unique_ptr<TOutputDlg> page =
          task.convertType.starts_with("TableSet") ? std::make_unique<TOutputAllDlg>() : std::make_unique<TOutputDlg>();
      TestPump pump;
      // The closes come while rows are copied.
      StepWatch copying("TGridDataConverter.StartConvert Done", 1);
      std::size_t next = 0;
      // Performs one planned close per pump, and only once rows are being copied. Its answer is
      // planned just before the close asks.
      pump.OnPump = [&] {
        if (next >= run.closes.size() || !copying.Seen()) return;
        const auto& [closing, answer] = run.closes[next++];
        prompter_.PlanAnswer(answer);
        closings.at(closing)(*page);
      };
      prompter_.PlanAnswer(true);
      Enter(*page, *session);
      EXPECT_EQ(next, run.closes.size());
      const std::vector<std::string> asked(run.closes.size(), TWizardDlg::kTaskRunningClose);
      EXPECT_EQ(Lines(prompter_.Questions.begin() + 1, prompter_.Questions.end()), asked);
      const std::string memo = page->findChild<QPlainTextEdit*>("memOutput")->toPlainText().toStdString();
      const std::int64_t stored = Count(task.target);
      // The "\n" makes the stored count end the number. Without it, a count of 5 would also match
      // "500000".
      EXPECT_THAT(memo, HasSubstr("Total Convert Records: " + std::to_string(stored) + "\n"));
      // Only the last answer decides the outcome: two Noes let the run finish all 500,000 rows,
      // while a Yes stops it and ends the wizard once.
      if (run.closes.back().second) {
        EXPECT_THAT(memo, HasSubstr("Stopped"));
        EXPECT_LT(stored, kRows);
        EXPECT_EQ(closes_, 1);
      } else {
        EXPECT_THAT(memo, testing::Not(HasSubstr("Stopped")));
        EXPECT_EQ(stored, kRows);
        EXPECT_EQ(closes_, 0);
        EXPECT_TRUE(page->isVisible());
      }
    }
  }
}

TEST_F(RunPagesTest, CloseAsksToSaveAChangedTaskAndStaysOnlyWhenTheSaveDidNotHappen) {
  AddRows("src", 1, 3);
  target_.Exec("create table dst (id int, name varchar(20))");
  auto session = TableTask();
  const std::string file = source_.File("task.uld");
  session->SaveToFile(file);
  TOutputDlg page;
  // The run is declined, so the page is left idle for the Close checks.
  prompter_.PlanAnswer(false);
  Enter(page, *session);

  // Unchanged: nothing is asked.
  QTest::mouseClick(&Button(page, "btnClose"), Qt::LeftButton);
  EXPECT_EQ(closes_, 1);
  EXPECT_EQ(prompter_.Questions.size(), 1u);

  struct Case {
    std::string name;
    std::function<void()> change;
    bool answer;
    std::string saveAs;
    int closes;
  };
  // 7, 8 and 9 all differ from the saved file. Save answered Yes with no file name counts as a
  // cancelled save, so the page stays.
  const Case cases[] = {
      {"changed, not saved", [&] { session->MiscOptions->ErrorsToAllow = 7; }, false, "", 1},
      {"changed, save cancelled", [&] { session->MiscOptions->ErrorsToAllow = 8; }, true, "", 0},
      {"changed, saved", [&] { session->MiscOptions->ErrorsToAllow = 9; }, true, file, 1},
      // The file no longer loads against the target: it counts as changed.
      {"target table gone", [&] { target_.Exec("drop table dst"); }, false, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    closes_ = 0;
    c.change();
    saveAs_ = c.saveAs;
    prompter_.PlanAnswer(c.answer);
    const std::size_t asked = prompter_.Questions.size();
    QTest::mouseClick(&Button(page, "btnClose"), Qt::LeftButton);
    EXPECT_EQ(prompter_.Questions.size(), asked + 1);
    EXPECT_THAT(prompter_.Questions.back(), HasSubstr("Save changed session now?"));
    EXPECT_EQ(closes_, c.closes);
    // No case may raise an error box.
    EXPECT_TRUE(prompter_.Messages.empty()) << prompter_.Messages.front().second;
  }
}

// The target stops answering mid-run, with no time limit that would end the wait: Stop closes the
// connection, and the run ends at once instead of waiting for a server that does not answer.
TEST_F(RunPagesTest, StopWhileTheTargetStopsAnsweringEndsTheRunAtOnce) {
  // The target connection is moved onto a local relay with a network timeout of 0. Once the relay
  // is swallowing, the server sees nothing more and the run would otherwise wait on it.
  AddRows("src", 1, 20000);
  target_.Exec("create table dst (id int, name varchar(20))");
  const testsupport::MysqlServer server = testsupport::MysqlUser();
  testsupport::TcpRelay relay(server.host, server.port);
  dac::Connection& logon = target_.Factory().GetConnection();
  logon.Disconnect();
  logon.SetServer("127.0.0.1");
  logon.SetPort(relay.Port());
  logon.SetNetworkTimeout(0);
  logon.Connect();
  auto session = TableTask();
  TOutputDlg page;
  TestPump pump;
  std::optional<std::chrono::steady_clock::time_point> clicked;
  pump.OnPump = [&] {
    // Stop is queued only once the relay is swallowing. The time of the first such pump is what
    // the elapsed output is measured from.
    if (clicked || !relay.Swallowing()) return;
    clicked = std::chrono::steady_clock::now();
    QTimer::singleShot(0, &page, [&] { QTest::mouseClick(&Button(page, "btnStop"), Qt::LeftButton); });
  };
  relay.SwallowAfter(100000);
  prompter_.PlanAnswer(true);
  Enter(page, *session);
  ASSERT_TRUE(clicked) << "the run ended before the target stopped answering";
  std::cout << "Ended " << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                  *clicked)
                               .count()
            << " ms after Stop\n";

  const Lines memo = MemoLines(page);
  EXPECT_NE(std::find(memo.begin(), memo.end(), "Stopped"), memo.end());
  // The memo must name the relay's local address and port, the ones the connection was moved to.
  const std::string given = "The wait for the MySQL server at 127.0.0.1:" + std::to_string(relay.Port()) +
                            " was given up on a stop: the connection was closed.";
  EXPECT_NE(std::find_if(memo.begin(), memo.end(),
                         [&](const std::string& line) { return line.find(given) != std::string::npos; }),
            memo.end());
  EXPECT_EQ(EnabledButtons(page), "btnBack btnClose btnSaveConfig btnView");
}

} // namespace
} // namespace uitest
