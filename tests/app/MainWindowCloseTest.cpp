#include "MainWindowFixture.h"
#include "QueryRows.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Files.h"
#include "support/GuiMode.h"
#include "ui/data/NameComboBox.h"
#include "ui/forms/WindowMessagePump.h"
#include "ui/pages/OutputDlg.h"
#include "ui/pages/SessionPageFactory.h"

#include "../ui/WizardDriver.h"

#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>

// Closing the main window while a wizard's run copies a large table: the question, then either
// the run goes on to its end or it stops and the window closes once the run has returned.

namespace apptest {
namespace {

constexpr int kRows = 500000;

/// While it lives the program behaves as in a windowed run: the engine's pump hands the window
/// its events, and a run writes its lines to the session's log file.
class WindowedRun {
public:
  WindowedRun() { InstallWindowMessagePump(); }
  ~WindowedRun() { RemoveWindowMessagePump(); }
  WindowedRun(const WindowedRun&) = delete;
  WindowedRun& operator=(const WindowedRun&) = delete;

private:
  testsupport::GuiMode guiMode_;
};

/// Calls onHide when the window goes away.
class HideWatch : public QObject {
public:
  HideWatch(QWidget& window, std::function<void()> onHide) : onHide_(std::move(onHide)) {
    window.installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) onHide_();
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> onHide_;
};

/// One way the close reaches the window, and the answer to its question.
struct CloseCase {
  const char* Name;
  std::function<void(TMainForm&)> Send;
  bool Stop;
};
void PrintTo(const CloseCase& closeCase, std::ostream* out) { *out << closeCase.Name; }

class MainWindowCloseTest : public LoggedOnWindow, public testing::WithParamInterface<CloseCase> {
protected:
  MainWindowCloseTest() {
    dac::Connection source("SQLite");
    source.SetDatabase(SourceFile());
    source.Connect();
    source.ExecSQL("create table big (id integer, name text)");
    source.ExecSQL("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kRows) +
                   ") insert into big select i, 'row ' || i from n");
    schema_.Connect().ExecSQL("create table big (id int, name varchar(20))");
    CurrentSessionPageFactory = &pages_;
  }
  ~MainWindowCloseTest() override { CurrentSessionPageFactory = nullptr; }

  std::string LogFile() const { return dir_.File("run.log"); }
  std::int64_t TargetRows() const {
    dac::Connection check = schema_.Connect();
    return std::stoll(*clitest::QueryRows(check, "select count(*) from big").at(0).at(0));
  }
  /// The run lines of the log file, without their time stamps.
  std::vector<std::string> RunLines() const {
    std::vector<std::string> lines;
    std::istringstream text(rtl::ReadFileBytes(LogFile()));
    for (std::string line; std::getline(text, line);) {
      const auto stamp = line.find("] ");
      lines.push_back(stamp == std::string::npos ? line : line.substr(stamp + 2));
    }
    return lines;
  }
  /// The count of "Total Convert Records: " in the run lines; -1 without that line.
  std::int64_t ReportedRecords() const {
    static const std::regex total(R"(^Total Convert Records: (\d+)$)");
    std::smatch match;
    for (const std::string& line : RunLines())
      if (std::regex_match(line, match, total)) return std::stoll(match[1]);
    return -1;
  }

  TDBToDBSessionPageFactory pages_;
};

TEST_P(MainWindowCloseTest, AskedDuringAWizardRunNoLetsTheRunFinishAndYesStopsItThenCloses) {
  const CloseCase& closeCase = GetParam();
  window_->show();
  LetEventsRun();
  const WindowedRun windowed;
  prompter_.PlanAnswer(true);
  prompter_.PlanAnswer(closeCase.Stop);

  // Sends the close once the run page copies rows; after a run that went on, ends the wizard.
  QPointer<TOutputDlg> page;
  bool closeSent = false;
  bool visibleAfterRun = false;
  std::optional<std::vector<std::string>> linesAtHide;
  const HideWatch hideWatch(*window_, [&] { linesAtHide = RunLines(); });
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!page) {
      for (TWizardDlg* shown : uitest::WizardDriver::VisiblePages())
        if (auto* output = qobject_cast<TOutputDlg*>(shown)) page = output;
      return;
    }
    if (!closeSent && page->Running && page->findChild<QProgressBar*>("pbConvert")->value() > 0) {
      closeSent = true;
      closeCase.Send(*window_);
      return;
    }
    // Asked to start and no longer running: the run has returned.
    if (!prompter_.Questions.empty() && !page->Running && page->isVisible()) {
      visibleAfterRun = window_->isVisible();
      page->CloseWizard();
    }
  });
  watch.start(10);

  // The wizard as a user goes through it: the source table, the target table of the same name
  // that the target page chooses itself, the log file on the summary page.
  uitest::WizardDriver driver;
  driver
      .Then([] {
        auto* tables = uitest::WizardDriver::Page().findChild<QComboBox*>("cbbSourceTable");
        ASSERT_TRUE(tables && SelectComboName(*tables, "big"));
        uitest::WizardDriver::Click("btnNext");
      })
      .Then([] { uitest::WizardDriver::Click("btnNext"); })
      .Then([this] {
        uitest::WizardDriver::Type("edtLogFile", LogFile());
        uitest::WizardDriver::Click("btnNext");
      });
  driver.Drive([&] { Ui().actTableToTable->trigger(); });
  watch.stop();

  ASSERT_TRUE(closeSent) << "the run page did not run";
  EXPECT_EQ(prompter_.Questions, (std::vector<std::string>{"Start Converting?", TMainForm::kTaskRunningClose}));
  const std::vector<std::string> lines = RunLines();
  EXPECT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "End Convert");
  const std::int64_t reported = ReportedRecords();
  EXPECT_EQ(TargetRows(), reported);
  if (!closeCase.Stop) {
    EXPECT_EQ(reported, kRows);
    EXPECT_TRUE(visibleAfterRun);
    LetEventsRun();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Stopped"), 0);
    return;
  }
  EXPECT_GT(reported, 0);
  EXPECT_LT(reported, kRows);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Stopped"), 1);
  // The run had returned, its last line written, before the window went.
  QTRY_VERIFY(linesAtHide.has_value());
  EXPECT_EQ(*linesAtHide, lines);
  EXPECT_FALSE(window_->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Closes, MainWindowCloseTest,
    testing::Values(CloseCase{"CloseButtonNo", [](TMainForm& window) { window.close(); }, false},
                    CloseCase{"ExitYes", [](TMainForm& window) { window.Controls().actExit->trigger(); }, true}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace apptest
