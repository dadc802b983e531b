#include "RunPagesFixture.h"
#include "base/log/LogUtils.h"
#include "convert/options/ConvertMiscOptions.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Files.h"
#include "support/FakeClock.h"
#include "support/GuiMode.h"
#include "support/PublishedTestClock.h"
#include "support/TcpRelay.h"
#include "support/TestServices.h"
#include "ui/pages/OutputAllDlg.h"
#include "ui/pages/OutputDlg.h"

#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace uitest {
namespace {

/// 2023-03-15 12:00:00 local time.
constexpr rtl::TDateTime kRunStart = 45000.5;
constexpr double kMillisecondsPerDay = 86400000.0;

/// A run line and the time of day it was written at, as the log file stamps it.
struct RunLine {
  std::string Time;
  std::string Text;
};

/// The run lines as the memo shows them: a line for each line break, CR LF included.
Lines MemoLinesOf(const std::vector<RunLine>& runLines) {
  Lines lines;
  for (const RunLine& runLine : runLines) {
    const std::string& text = runLine.Text;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(rtl::CRLF, from)) != std::string::npos; from = at + 2)
      lines.push_back(text.substr(from, at - from));
    lines.push_back(text.substr(from));
  }
  return lines;
}

/// The run log file of the run lines: each stamped with its time, the text as written.
std::string LogTextOf(const std::vector<RunLine>& runLines) {
  std::string text;
  for (const RunLine& runLine : runLines) text += "[2023-03-15 " + runLine.Time + "] " + runLine.Text + "\n";
  return text;
}

/// Run pages under a clock that stands still but for the time each item takes between its start
/// and its end, so that every time in the texts is known.
class RunPageTextsTest : public RunPagesFixture {
protected:
  void TimeEachItem(std::int64_t milliseconds) {
    itemStarted_.OnSeen = [this, milliseconds] {
      clock_.Advance(milliseconds);
      clock_.SetNow(clock_.Now() + static_cast<double>(milliseconds) / kMillisecondsPerDay);
    };
  }
  /// Runs the task on the page, confirmed, with a run log file, each item taking milliseconds;
  /// its errors are shown once. Gives the log file's name.
  std::string RunLogged(TWizardDlg& page, TConvertSession& session, std::int64_t milliseconds) {
    const std::string log = source_.File("run.log");
    session.MiscOptions->LogFile = log;
    TimeEachItem(milliseconds);
    TestPump pump;
    prompter_.PlanAnswer(true);
    Enter(page, session);
    return log;
  }
  /// The entries a batch's rejected rows leave in its item's error text.
  std::string Rejected(const std::string& table, int index, const std::string& name) const {
    return "At: " + std::to_string(index) + ", insert into `" + target_.Schema() + "`.`" + table + "` (`id`,`name`) " +
           rtl::CRLF + "  values (:p_id_0,:p_name_0) " + rtl::CRLF + "Duplicate entry '" + name + "' for key 'name'" +
           rtl::CRLF;
  }

  testsupport::FakeClock clock_{kRunStart};
  testsupport::PublishedTestClock published_{clock_};
  StepWatch itemStarted_{"TGridDataConverter.StartConvert Done", 1};
  testsupport::GuiMode windowed_;
};

TEST_F(RunPageTextsTest, OneToOneRunShowsItsLinesAndLabelsAndLogsEveryLineWithItsTime) {
  auto session = TaskWithThreeCollidingRows();
  TOutputDlg page;
  const std::string log = RunLogged(page, *session, 83456);

  const std::string start = "12.00.00.000";
  const std::string end = "12.01.23.456";
  const std::string item = "2997 records,    Elapsed: 00:01:23.456.    From Table: src,    To Table: `" +
                           target_.Schema() + "`.`dst`.    3 rows can not convert.";
  const std::vector<RunLine> runLines = {
      {start, "Converting..."},
      {start, "Start Convert"},
      {end, Rejected("dst", 6, "src-7") + rtl::CRLF + Rejected("dst", 69, "src-70") + rtl::CRLF +
                Rejected("dst", 699, "src-700") + rtl::CRLF + "Write error at index:  6 69 699"},
      {end, "On record index 3000, Please see the Bad File: " + GetAppConfigFolder() + "src_bad.csv."},
      {end, item},
      {end, "Total Convert Records: 2997"},
      {end, "End Convert"}};
  EXPECT_EQ(MemoLines(page), MemoLinesOf(runLines));
  EXPECT_EQ(Text(page, "lblMessage"), item);
  EXPECT_EQ(Text(page, "lblNotify"), "Error, please see log.    ");
  EXPECT_EQ(Text(page, "lblPercent"), "100 %");
  EXPECT_EQ(rtl::ReadFileBytes(log), LogTextOf(runLines));
  EXPECT_EQ(Count("dst"), 3000);
}

TEST_F(RunPageTextsTest, SeveralTablesShowEachItemsLinesAndTheTotalsExactly) {
  auto session = FiveTablesOneGoneOneColliding();
  TOutputAllDlg page;
  const std::string log = RunLogged(page, *session, 1500);

  const auto item = [&](int records, const std::string& table, const std::string& rest) {
    return std::to_string(records) + " records,    Elapsed: 00:00:01.500.    From Table: " + table +
           ",    To Table: `" + target_.Schema() + "`.`" + table + "`.    " + rest;
  };
  const std::string second = "12.00.03.000";
  const std::string fourth = "12.00.04.500";
  const std::string last = "12.00.06.000";
  const std::vector<RunLine> runLines = {
      {"12.00.00.000", "Converting..."},
      {"12.00.00.000", "Start Convert"},
      {"12.00.01.500", item(3, "t1", "")},
      {second, item(20, "t2", "")},
      {second, "Convert Failed"},
      {second, "ConvertSessionExecutor.Convert ConvertSession.ConfigOne(2) Exception"},
      {second, "no such table: main.gone"},
      {fourth, Rejected("clash", 4, "clash-5") + rtl::CRLF + Rejected("clash", 24, "clash-25") + rtl::CRLF +
                   "Write error at index:  4 24"},
      {fourth, "On record index 30, Please see the Bad File: " + GetAppConfigFolder() + "clash_bad.csv."},
      {fourth, item(28, "clash", "2 rows can not convert.")},
      {last, item(7, "t5", "")},
      {last, "Total Convert Records: 58"},
      {last, "End Convert"},
      {last, "Total 5 tables"},
      {last, "Converted 5 tables"},
      {last, "Succeeded 3 tables"},
      {last, "Failed (partly) 2 tables"},
      {last, "Failed (partly) tables:"},
      {last, "Item on index: 2"},
      {last, "DB: " + source_.File("source.db") + ", Table: clash"}};
  EXPECT_EQ(MemoLines(page), MemoLinesOf(runLines));
  EXPECT_EQ(rtl::ReadFileBytes(log), LogTextOf(runLines));
  // The item labels show the last item; the notice of an earlier one stays.
  EXPECT_EQ(Text(page, "lblMessage"), item(7, "t5", ""));
  EXPECT_EQ(Text(page, "lblNotify"), "Error, please see log.    ");
  EXPECT_EQ(Text(page, "lblPercent"), "100 %");
  // Four of five tables done in 6 s leave 1.5 s, shown rounded to even.
  EXPECT_EQ(Text(page, "lblBatchMessage"),
            "4 tables / 5 tables    Elapsed: 00:00:06    Remaining: 00:00:02    Total Records: 58");
  EXPECT_EQ(Text(page, "lblBatchNotify"), "");
  EXPECT_EQ(Text(page, "lblBatchPercent"), "80 %");
}

TEST_F(RunPageTextsTest, CloseWithTheTargetServerGoneAsksToSaveAndStaysOnlyWhenTheSaveDidNotHappen) {
  AddRows("src", 1, 3);
  target_.Exec("create table dst (id int, name varchar(20))");
  // The target is logged on through a relay, which stops as the server would.
  const testsupport::MysqlServer server = testsupport::MysqlUser();
  testsupport::TcpRelay relay(server.host, server.port);
  dac::Connection& logon = target_.Factory().GetConnection();
  logon.Disconnect();
  logon.SetServer("127.0.0.1");
  logon.SetPort(relay.Port());
  logon.Connect();
  auto session = TableTask();
  TOutputDlg page;
  TestPump pump;
  prompter_.PlanAnswer(true);
  Enter(page, *session);
  ASSERT_EQ(Count("dst"), 3);
  // Saved after the run, the task is what its file holds while the server answers.
  const std::string file = source_.File("task.uld");
  session->SaveToFile(file);
  const std::string stored = rtl::ReadFileBytes(file);
  ASSERT_FALSE(session->IsModified());
  relay.Shutdown();

  struct Case {
    std::string name;
    bool answer;
    /// Where the save dialog saves; empty for Cancel.
    std::string saveAs;
    int closes;
    /// The error box shown, if any.
    std::string error;
  };
  const std::string saved = source_.File("saved.uld");
  const Case cases[] = {
      {"save cancelled", true, "", 0, ""},
      // A file stands where its folder would be.
      {"save failed", true, file + "/inside.uld", 0, "Cannot create folder \"" + file + "/\": File exists"},
      {"saved", true, saved, 1, ""},
      {"not saved", false, "", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    closes_ = 0;
    saveAs_ = c.saveAs;
    prompter_.Clear();
    prompter_.PlanAnswer(c.answer);
    const std::string question = "Save changed session now?" + std::string(rtl::CRLF) + session->FileName;
    QTest::mouseClick(&Button(page, "btnClose"), Qt::LeftButton);
    EXPECT_EQ(prompter_.Questions, Lines{question});
    EXPECT_EQ(closes_, c.closes);
    EXPECT_EQ(EnabledButtons(page), "btnBack btnClose btnSaveConfig btnView");
    std::vector<std::pair<TMessageKind, std::string>> errors;
    if (!c.error.empty()) errors.emplace_back(TMessageKind::Error, c.error);
    EXPECT_EQ(prompter_.Messages, errors);
  }
  EXPECT_EQ(rtl::ReadFileBytes(file), stored);
  EXPECT_EQ(rtl::ReadFileBytes(saved), stored);
}

} // namespace
} // namespace uitest
