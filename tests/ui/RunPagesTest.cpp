#include "../convert/MysqlTargetSide.h"
#include "../convert/PublishedSessionFactory.h"
#include "../convert/SqliteSourceSide.h"
#include "CreateTableFixture.h"
#include "base/Clock.h"
#include "base/ExceptionStat.h"
#include "base/Log.h"
#include "base/LogAppender.h"
#include "base/ProcessMessages.h"
#include "convert/ConvertMiscOptions.h"
#include "convert/ConvertSession.h"
#include "convert/ConvertSessionObjectFactory.h"
#include "convert/ConvertTypeOptions.h"
#include "convert/DestSetOptions.h"
#include "convert/GUIProgressMonitor.h"
#include "convert/ItemMapItem.h"
#include "convert/NItemDestSetOptions.h"
#include "convert/NItemSourceSetOptions.h"
#include "convert/NToNItemMapOptions.h"
#include "convert/SchemaChoiceOptions.h"
#include "convert/SchemaContainOptions.h"
#include "convert/SessionManager.h"
#include "convert/SourceSetOptions.h"
#include "convert/TableDestOptions.h"
#include "convert/TableSourceOptions.h"
#include "platform/dac/Query.h"
#include "support/RecordedReports.h"
#include "support/ScriptedPrompter.h"
#include "support/SteppingClock.h"
#include "ui/OutputAllDlg.h"
#include "ui/OutputDlg.h"
#include "ui/ProgressWidgets.h"
#include "ui/QueryTableModel.h"
#include "ui/SessionPageFactory.h"
#include "ui/ViewDataForm.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

using testing::HasSubstr;

namespace uitest {
namespace {

using Lines = std::vector<std::string>;

using testsupport::SteppingClock;

/// The engine's pump, as the windowed start installs it, with an action of the test at each
/// pump before the events are handled.
class TestPump {
public:
  TestPump() {
    SetProcessMessagesHook([this] {
      if (OnPump) OnPump();
      QCoreApplication::processEvents();
    });
  }
  ~TestPump() { SetProcessMessagesHook({}); }
  std::function<void()> OnPump;
};

/// The database-to-database pages and the real viewer, published as the windowed start
/// publishes them.
class PublishedPageFactory {
public:
  PublishedPageFactory() { CurrentSessionPageFactory = &factory_; }
  ~PublishedPageFactory() { CurrentSessionPageFactory = nullptr; }
  PublishedPageFactory(const PublishedPageFactory&) = delete;
  PublishedPageFactory& operator=(const PublishedPageFactory&) = delete;

private:
  TDBToDBSessionPageFactory factory_;
};

/// Tells whether the Global log has shown a line holding text for the nth time.
class StepWatch : public TLogAppender {
public:
  StepWatch(std::string text, int nth) : text_(std::move(text)), nth_(nth) {
    TLog::GetDefaultLogger().AddAppender(*this);
  }
  ~StepWatch() override { TLog::GetDefaultLogger().RemoveAppender(*this); }
  void Append(const std::string& line) override {
    if (line.find(text_) != std::string::npos) ++seen_;
  }
  bool Seen() const { return seen_ >= nth_; }

private:
  std::string text_;
  int nth_;
  int seen_ = 0;
};

/// A run line that ends an item: its records, its source table, its target and the rest.
struct RecordLine {
  std::int64_t Records = 0;
  std::string Source, Target, Rest;
};
std::optional<RecordLine> ParseRecordLine(const std::string& line) {
  static const std::regex pattern(
      R"(^(\d+) records,    Elapsed: \d\d:\d\d:\d\d\.\d\d\d\.    From Table: (.*),    To Table: (.*)\.    (.*)$)");
  std::smatch match;
  if (!std::regex_match(line, match, pattern)) return std::nullopt;
  return RecordLine{std::stoll(match[1]), match[2], match[3], match[4]};
}

QString Text(const QWidget& page, const char* label) { return page.findChild<QLabel*>(label)->text(); }

/// The run pages on real tasks: a SQLite file into a schema of the private MariaDB, the session
/// factory and a page factory published, the error log reporting through recorded reports.
class RunPagesTest : public testing::Test {
protected:
  RunPagesTest() {
    TExceptionStat::Init();
    TExceptionStat::SetReportHandler(&ShowExceptionReport);
    manager_.Confirm = [](const std::string& text) { return GetPrompter().AskYesNo("Confirm", text); };
    manager_.SaveDialog = [this](TSessionSaveRequest& request) {
      ++saveDialogs_;
      if (saveAs_.empty()) return false;
      request.FileName = saveAs_;
      return true;
    };
  }
  ~RunPagesTest() override {
    TExceptionStat::SetReportHandler(nullptr);
    TExceptionStat::Done();
  }

  void AddRows(const std::string& table, int from, int to) {
    source_.Exec("create table if not exists " + table + " (id integer, name text)");
    source_.Exec("with recursive n(i) as (select " + std::to_string(from) +
                 " union all select i + 1 from n where i < " + std::to_string(to) + ") insert into " + table +
                 " select i, '" + table + "-' || i from n");
  }
  std::int64_t Count(const std::string& table) {
    dac::Connection check = target_.Connect();
    dac::Query query(check);
    query.SetSQL("select count(*) from `" + table + "`");
    query.Open();
    return std::stoll(query.AsString(0));
  }
  bool TargetHas(const std::string& table) {
    dac::Connection check = target_.Connect();
    dac::Query query(check);
    query.SetSQL("select count(*) from information_schema.tables where table_schema = database() and table_name = '" +
                 table + "'");
    query.Open();
    return query.AsString(0) != "0";
  }
  static std::unique_ptr<TConvertSession> NewSession(const std::string& convertType) {
    return PublishedSessionObjectFactory().NewSession(std::make_unique<TConvertTypeOptions>(convertType));
  }
  static void SetTable(TConvertSession& session, const std::string& table) {
    auto& dest = dynamic_cast<TTableDestOptions&>(*session.DestSetOptions->DestOptions);
    dest.SetTableName(table);
    dest.SetLoadType("Append");
    dest.Refresh();
    dest.AddAllFieldsAutoDetect();
  }
  /// A one-to-one task from src into dst.
  std::unique_ptr<TConvertSession> TableTask() {
    auto session = NewSession("TableToTable");
    dynamic_cast<TTableSourceOptions&>(*session->SourceSetOptions->SourceOptions).SetTableName("src");
    SetTable(*session, "dst");
    return session;
  }
  /// An N-to-N task from tables into tables of the same names in the target schema.
  std::unique_ptr<TConvertSession> TableSetTask(const Lines& tables) {
    auto session = NewSession("TableSetToTableSet");
    rtl::StringList chosen;
    for (const std::string& table : tables) chosen.Add(table);
    dynamic_cast<TSchemaChoiceOptions&>(
        *dynamic_cast<TNItemSourceSetOptions&>(*session->SourceSetOptions).ChoiceOptions)
        .SetSelectedItems(chosen);
    auto& map = dynamic_cast<TNToNItemMapOptions&>(*session->ItemMapOptions);
    for (const std::string& table : tables)
      map.Items.push_back(std::make_unique<TItemMapItem>(TItemMapItem{true, table, "To Be Created"}));
    auto& contain = dynamic_cast<TSchemaContainOptions&>(
        *dynamic_cast<TNItemDestSetOptions&>(*session->DestSetOptions).ContainOptions);
    contain.SetSchema(target_.Schema());
    contain.SetLoadType("Append");
    return session;
  }
  /// An N-to-1 task from tables into all_rows.
  std::unique_ptr<TConvertSession> SetTask(const Lines& tables) {
    auto session = NewSession("TableSetToTable");
    rtl::StringList chosen;
    for (const std::string& table : tables) chosen.Add(table);
    dynamic_cast<TSchemaChoiceOptions&>(
        *dynamic_cast<TNItemSourceSetOptions&>(*session->SourceSetOptions).ChoiceOptions)
        .SetSelectedItems(chosen);
    SetTable(*session, "all_rows");
    return session;
  }

  /// Shows page going forward, as the wizard does after Next on the summary, and waits until
  /// its question was answered and what it started has returned.
  void Enter(TWizardDlg& page, TConvertSession& session) {
    page.Session = &session;
    page.OnCloseWizard = [this](TWizardDlg& sender) {
      ++closes_;
      sender.hide();
    };
    page.OnBack = [this](TWizardDlg& sender) {
      ++backs_;
      sender.hide();
    };
    const std::size_t asked = prompter_.Questions.size();
    page.ShowPage(false, false, other_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter_.Questions.size() > asked; }));
    EXPECT_EQ(prompter_.Questions[asked], "Start Converting?");
  }
  static QPushButton& Button(QWidget& page, const char* name) { return *page.findChild<QPushButton*>(name); }
  /// The enabled buttons of the page's bottom row, by name.
  static std::string EnabledButtons(QWidget& page) {
    std::string names;
    for (const char* name : {"btnBack", "btnStop", "btnClose", "btnSaveConfig", "btnView"})
      if (Button(page, name).isEnabled()) names += std::string(names.empty() ? "" : " ") + name;
    return names;
  }
  static Lines MemoLines(QWidget& page) {
    Lines lines;
    for (const QString& line : page.findChild<QPlainTextEdit*>("memOutput")->toPlainText().split('\n'))
      lines.push_back(line.toStdString());
    return lines;
  }

  converttest::SqliteSourceSide source_;
  converttest::MysqlTargetSide target_;
  converttest::PublishedSessionFactory sessionFactory_;
  PublishedPageFactory pages_;
  testsupport::ScriptedPrompter prompter_;
  testsupport::RecordedReports reports_;
  TSessionManager manager_;
  QWidget other_;
  int closes_ = 0;
  int backs_ = 0;
  int saveDialogs_ = 0;
  std::string saveAs_;
};

TEST(ProgressWidgets, CountsBeyondTheBarsRangeAreScaledNotCutAndTheMemoKeepsTheLastLines) {
  QProgressBar bar;
  QLabel status, message, percent;
  TProgressBarWidget barControl(bar);
  TLabelWidget statusControl(status), messageControl(message), percentControl(percent);
  TGUIProgressMonitor monitor;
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
  AddRows("src", 1, 3000);
  target_.Exec("create table dst (id int, name varchar(20), unique key (name))");
  target_.Exec("insert into dst values (-1, 'src-7'), (-2, 'src-70'), (-3, 'src-700')");
  auto session = TableTask();
  TOutputDlg page;
  SteppingClock clock;
  TestPump pump;

  // Cancel leaves the page idle with nothing to view; Back and Next ask again.
  for (int entry = 0; entry < 2; ++entry) {
    prompter_.PlanAnswer(false);
    Enter(page, *session);
    EXPECT_EQ(EnabledButtons(page), "btnBack btnClose btnSaveConfig");
    QTest::mouseClick(&Button(page, "btnBack"), Qt::LeftButton);
    EXPECT_EQ(backs_, entry + 1);
  }
  EXPECT_EQ(Count("dst"), 3);

  std::vector<std::string> duringRun;
  pump.OnPump = [&] { duringRun.push_back(EnabledButtons(page)); };
  reports_.PlanReport();
  prompter_.PlanAnswer(true);
  Enter(page, *session);
  ASSERT_FALSE(duringRun.empty());
  EXPECT_THAT(duringRun, testing::Each(std::string("btnStop")));
  EXPECT_EQ(EnabledButtons(page), "btnBack btnClose btnSaveConfig btnView");
  EXPECT_EQ(reports_.Messages, Lines{"Convert Has Exception."});
  const Lines memo = MemoLines(page);
  EXPECT_EQ(memo.front(), "Converting...");
  EXPECT_THAT(memo, testing::Contains(HasSubstr(".    3 rows can not convert.")));
  EXPECT_THAT(memo, testing::Contains("Total Convert Records: 2997"));
  EXPECT_EQ(Count("dst"), 3000);
  EXPECT_THAT(Text(page, "lblPercent").toStdString(), "100 %");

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
  target_.Exec("delete from dst where id > 0");
  reports_.PlanReport();
  prompter_.PlanAnswer(true);
  Enter(page, *session);
  EXPECT_EQ(Count("dst"), 3000);
  EXPECT_EQ(closes_, 0);
}

TEST_F(RunPagesTest, SeveralTablesShowEachResultTheTablesDoneAndTheTotals) {
  const Lines tables = {"t1", "t2", "gone", "clash", "t5"};
  AddRows("t1", 1, 3);
  AddRows("t2", 1, 20);
  AddRows("gone", 1, 4);
  AddRows("clash", 1, 30);
  AddRows("t5", 1, 7);
  // Two rows of the colliding table are there already under a unique key.
  target_.Exec("create table clash (id int, name varchar(20), unique key (name))");
  target_.Exec("insert into clash values (-1, 'clash-5'), (-2, 'clash-25')");
  const std::string file = source_.File("tables.ula");
  TableSetTask(tables)->SaveToFile(file);
  source_.Exec("drop table gone");
  auto session = PublishedSessionObjectFactory().NewSessionFromFile(file);
  TOutputAllDlg page;
  SteppingClock clock;
  TestPump pump;
  reports_.PlanReport();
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
  for (const auto& [table, line] : shown) EXPECT_EQ(Count(table), line.first + (table == "clash" ? 2 : 0)) << table;
  EXPECT_FALSE(TargetHas("gone"));

  const auto failed = std::find(memo.begin(), memo.end(), "Convert Failed");
  ASSERT_NE(failed, memo.end());
  EXPECT_EQ(Lines(failed, failed + 3),
            (Lines{"Convert Failed", "ConvertSessionExecutor.Convert ConvertSession.ConfigOne(2) Exception",
                   "no such table: gone"}));
  const auto totals = std::find(memo.begin(), memo.end(), "Total Convert Records: 58");
  ASSERT_NE(totals, memo.end());
  EXPECT_EQ(Lines(totals, memo.end()),
            (Lines{"Total Convert Records: 58", "End Convert", "Total 5 tables", "Converted 5 tables",
                   "Succeeded 3 tables", "Failed (partly) 2 tables", "Failed (partly) tables:", "Item on index: 2",
                   "DB: " + source_.File("source.db") + ", Table: clash"}));

  // The colliding table is done, if only partly; the dropped one is not.
  const std::string batch = Text(page, "lblBatchMessage").toStdString();
  EXPECT_THAT(batch, testing::StartsWith("4 tables / 5 tables    Elapsed: "));
  EXPECT_THAT(batch, testing::EndsWith("    Total Records: 58"));
  EXPECT_EQ(Text(page, "lblBatchPercent"), "80 %");
}

TEST_F(RunPagesTest, StopInTheSecondItemEndsItPartlyAndLeavesTheThirdAlone) {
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
    TOutputAllDlg page;
    SteppingClock clock;
    TestPump pump;
    StepWatch reached(c.step, 2);
    bool clicked = false;
    std::string enabledAfterStop;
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
    EXPECT_EQ(item->Records, stored - 5);
    EXPECT_EQ(tail, (Lines{tail.front(), "Total Convert Records: " + std::to_string(stored), "End Convert",
                           "Total 3 tables", "Converted 2 tables", "Succeeded 1 tables", "Failed (partly) 1 tables",
                           "Failed (partly) tables:", "DB: " + second}));
    EXPECT_THAT(Text(page, "lblBatchMessage").toStdString(), testing::StartsWith("2 tables / 3 tables    "));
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
    TOutputDlg page;
    SteppingClock clock;
    TestPump pump;
    int closesDuringRun = -1;
    pump.OnPump = [&] {
      if (closesDuringRun >= 0) return;
      closesDuringRun = closes_;
      closing(page);
      closesDuringRun = closes_;
    };
    prompter_.PlanAnswer(true);
    if (name == "Close after Stop") prompter_.PlanAnswer(false);
    Enter(page, *session);
    EXPECT_EQ(closesDuringRun, 0);
    EXPECT_EQ(closes_, 1);
    EXPECT_FALSE(page.Running);
    const std::string memo = page.findChild<QPlainTextEdit*>("memOutput")->toPlainText().toStdString();
    EXPECT_THAT(memo, HasSubstr("Stopped"));
    EXPECT_THAT(memo, HasSubstr("Total Convert Records: " + std::to_string(Count("dst"))));
    EXPECT_LT(Count("dst"), 2000);
  }
}

TEST_F(RunPagesTest, CloseAsksToSaveAChangedTaskAndStaysOnlyWhenTheSaveDidNotHappen) {
  AddRows("src", 1, 3);
  target_.Exec("create table dst (id int, name varchar(20))");
  auto session = TableTask();
  const std::string file = source_.File("task.uld");
  session->SaveToFile(file);
  TOutputDlg page;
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
    EXPECT_TRUE(prompter_.Messages.empty()) << prompter_.Messages.front().second;
  }
}

} // namespace
} // namespace uitest
