// The wizard framework over stub pages: its shapes, moving forward and back, ending it, the one
// shared session and what happens when a page fails.

#include "../convert/TaskSides.h"
#include "WizardDriver.h"
#include "WizardStubs.h"

#include "convert/HostileTableNames.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/options/ConvertMiscOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "platform/rtl/IniFile.h"
#include "ui/forms/FormFunctions.h"
#include "ui/pages/DestDataViewer.h"
#include "ui/tasks/ConvertWizard.h"
#include "ui/tasks/ConvertWizardFactory.h"
#include "ui/wizard/WizardTree.h"
#include "ui_WizardDlg.h"

#include "convert/MysqlTargetSide.h"
#include "convert/SqliteSourceSide.h"
#include "support/ErrorText.h"
#include "support/FolderSnapshot.h"
#include "support/HostileSqliteTables.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace uitest {
namespace {

// With the default storeType, SourceStoreType is left empty.
std::unique_ptr<TConvertTypeOptions> Options(const std::string& convertType, const std::string& storeType = {}) {
  auto options = std::make_unique<TConvertTypeOptions>(convertType);
  options->SourceStoreType = storeType;
  return options;
}

// Throws std::bad_cast when the page is not a stub.
StubPage& Stub(TWizardDlg& page) { return dynamic_cast<StubPage&>(page); }

// Searches child widgets by object name, so a dropped button counts as absent.
bool HasButton(const TWizardDlg& page, const char* name) { return page.findChild<QPushButton*>(name) != nullptr; }

class WizardTest : public testing::Test {
protected:
  // ClassOf lets the driver name each page by its stub class. The main window is shown so that the
  // wizard has a parent to block.
  WizardTest() {
    driver.ClassOf = [](const TWizardDlg& page) { return dynamic_cast<const StubPage&>(page).ClassName; };
    mainWindow.resize(400, 300);
    mainWindow.show();
  }

  /// The main window is blocked, by the page on screen only.
  void ExpectBlocked() const {
    // EverUnblocked covers the time since the last Restart, so the main window must have stayed
    // blocked all through.
    EXPECT_TRUE(watch.Blocked());
    EXPECT_FALSE(watch.EverUnblocked());
    EXPECT_EQ(QApplication::activeModalWidget(), &WizardDriver::Page());
  }

  /// The page (by class) whose calls are which, in order.
  std::vector<StubCall> CallsOf(const std::string& call) const {
    std::vector<StubCall> calls;
    std::copy_if(recorder.Calls.begin(), recorder.Calls.end(), std::back_inserter(calls),
                 [&](const StubCall& entry) { return entry.Call == call; });
    return calls;
  }

  /// Every page was freed, after reading its session, before the session's models went.
  void ExpectPagesFreedBeforeSession(const std::string& convertType, std::size_t pageCount) const {
    // Expects one entry per page plus one for the source options, which must come last. Every page
    // entry ends with the convert type, which shows that its session was still alive when the page
    // was freed.
    ASSERT_EQ(recorder.Ends.size(), pageCount + 1);
    for (std::size_t i = 0; i < pageCount; ++i) {
      EXPECT_EQ(recorder.Ends[i].substr(0, 5), "free ");
      EXPECT_EQ(recorder.Ends[i].substr(recorder.Ends[i].size() - convertType.size()), convertType);
    }
    EXPECT_EQ(recorder.Ends.back(), "free source options");
  }

  // Members are built in declaration order: the sides before the factory that takes them, the
  // recorder before the stubs that write to it, and the main window before the watch on it. They
  // are destroyed in reverse.
  converttest::SqliteSourceSide source;
  converttest::MysqlTargetSide target;
  StubRecorder recorder;
  StubSessionFactory sessions{recorder, converttest::SidesOf(source, target)};
  StubPageFactory pages{recorder};
  testsupport::ScriptedPrompter prompter;
  QMainWindow mainWindow;
  BlockWatch watch{mainWindow};
  WizardDriver driver;
};

// classes and steps run in parallel: entry i is the class and the step name of the i-th page.
struct ShapeCase {
  std::string convertType;
  std::string storeType;
  std::vector<std::string> classes;
  std::vector<std::string> steps;
};

TEST_F(WizardTest, EachShapeShowsItsPagesAndStepsInOrder) {
  const std::vector<ShapeCase> cases = {
      {"TableToTable",
       "",
       {"TOpenTableDlg", "TSetTableDlg", "TPreviewSummaryDlg", "TOutputDlg"},
       {"Open Source", "Set Target", "Summary", "Convert Data"}},
      {"QueryToTable",
       "",
       {"TOpenQueryDlg", "TSetTableDlg", "TPreviewSummaryDlg", "TOutputDlg"},
       {"Open Source", "Set Target", "Summary", "Convert Data"}},
      {"TableSetToTable",
       "",
       {"TSelectSourceDBSchemaDlg", "TSetTableDlg", "TPreviewSummaryDlg", "TOutputAllDlg"},
       {"Open Source Set", "Set Target", "Summary", "Convert Data"}},
      {"TableSetToTableSet",
       "",
       {"TSelectSourceDBSchemaDlg", "TSelectDestDBSchemaDlg", "TItemMapDlg", "TSimpleSummaryDlg", "TOutputAllDlg"},
       {"Open Source Set", "Set Target Set", "Map Items", "Summary", "Convert Data"}},
      {"TestFileSetToTable",
       "",
       {"TTestFileSetDlg", "TTestFileConfigDlg", "TSetTableDlg", "TPreviewSummaryDlg", "TOutputAllDlg"},
       {"Open Source Set", "Config Source", "Set Target", "Summary", "Convert Data"}},
      {"TestFileSetToTableSet",
       "",
       {"TTestFileSetDlg", "TTestFileConfigDlg", "TSelectDestDBSchemaDlg", "TItemMapDlg", "TSimpleSummaryDlg",
        "TOutputAllDlg"},
       {"Open Source Set", "Config Source", "Set Target Set", "Map Items", "Summary", "Convert Data"}},
      {"TestFileToTable",
       "Url",
       {"TOpenUrlDlg for TestFile", "TTestFileConfigDlg", "TSetTableDlg", "TPreviewSummaryDlg", "TOutputDlg"},
       {"Open Url", "Config Source", "Set Target", "Summary", "Convert Data"}},
  };
  // Each case starts from a fresh recorder and watch. One queued step per page checks the page's
  // class, step list and index, its Back button and the modal state. It then presses Next, or
  // Cancel on the last page to end the wizard.
  for (const ShapeCase& shape : cases) {
    SCOPED_TRACE(shape.convertType + " " + shape.storeType);
    recorder = {};
    watch.Restart();
    // A convert type without "Set" in it is one-to-one: TableToTable and TestFileToTable are,
    // TableSetToTable is not. Only a one-to-one wizard hides Back on its first page.
    const bool oneToOne = shape.convertType.find("Set") == std::string::npos;
    for (std::size_t i = 0; i < shape.classes.size(); ++i) {
      driver.Then([&, i] {
        driver.ExpectPage(shape.classes[i], shape.steps[i], shape.steps, static_cast<int>(i));
        TWizardDlg& page = WizardDriver::Page();
        // The stub factory removes Back from the source-set page. Every other page keeps the
        // button, hidden only on a one-to-one first page.
        if (shape.classes[i] == "TSelectSourceDBSchemaDlg")
          EXPECT_FALSE(HasButton(page, "btnBack"));
        else
          EXPECT_EQ(page.Frame().btnBack->isHidden(), oneToOne && i == 0);
        ExpectBlocked();
        WizardDriver::Click(i + 1 < shape.classes.size() ? "btnNext" : "btnCancel");
      });
    }
    // Drive plays the queued steps while Run blocks in the wizard.
    driver.Drive([&] { TConvertWizardFactory::Run(Options(shape.convertType, shape.storeType), &mainWindow); });
    // Going only forward, each page is loaded exactly once and in order. Afterwards no page is
    // visible and no convert-type options remain published.
    EXPECT_EQ(recorder.PagesOf("load"), shape.classes);
    EXPECT_TRUE(WizardDriver::VisiblePages().empty());
    EXPECT_EQ(CurrentConvertTypeOptions, nullptr);
  }
}

// Both tasks are refused by the factory itself. Empty Calls and Ends show that no page and no
// source options were ever made.
TEST_F(WizardTest, ShapelessTasksAndAddressesOfTablesAreRefusedBeforeAnyWindow) {
  const std::vector<std::pair<std::unique_ptr<TConvertTypeOptions>, std::string>> cases = [] {
    std::vector<std::pair<std::unique_ptr<TConvertTypeOptions>, std::string>> list;
    list.emplace_back(Options("TableToTableSet"), "NewWizard Error");
    list.emplace_back(Options("TableToTable", "Url"),
                      "NewWizard Error: source store type Url needs a file source, ConvertType: TableToTable, "
                      "SourceType: Table, DestType: Table, SourceStoreType: Url");
    return list;
  }();
  for (const auto& [options, text] : cases) {
    SCOPED_TRACE(text);
    // Each run gets a clone, so the case's own options stay unchanged.
    EXPECT_EQ(ErrorOf([&] { TConvertWizardFactory::Run(options->Clone(), &mainWindow); }), text);
    EXPECT_TRUE(recorder.Calls.empty());
    EXPECT_TRUE(recorder.Ends.empty());
    EXPECT_TRUE(WizardDriver::VisiblePages().empty());
  }
}

TEST_F(WizardTest, PageChoicesNameTheOptionsTheyHaveNoPageFor) {
  struct ChoiceCase {
    std::string text;
    std::function<void()> choose;
  };
  const TConvertTypeOptions csv("CsvToCsv");
  const std::string what = "ConvertType: CsvToCsv, SourceType: Csv, DestType: Csv, SourceStoreType: ";
  // The calls go through the base reference; being virtual, they still reach the stub's overrides.
  const TDBToDBSessionPageFactory& factory = pages;
  // CsvToCsv has no page in the database-to-database choices, so each choice raises with its own
  // prefix followed by the full options.
  const std::vector<ChoiceCase> cases = {
      {"TDBToDBSessionObjectFactory.NewSourceSetDlg Error: " + what, [&] { factory.NewSourceSetDlg(csv); }},
      {"TDBToDBSessionObjectFactory.NewDestSetDlg Error: " + what, [&] { factory.NewDestSetDlg(csv); }},
      {"TDBToDBSessionObjectFactory.NewOpenSourceDlg Error: " + what, [&] { factory.NewOpenSourceDlg(csv); }},
      {"TDBToDBSessionObjectFactory.NewSetTargetDlg Error: " + what, [&] { factory.NewSetTargetDlg(csv); }},
      {"TDBToDBSessionObjectFactory.NewDestDataViewerError DestType: CsvSet",
       [&] { factory.NewDestDataViewer("CsvSet"); }},
  };
  for (const ChoiceCase& choice : cases) EXPECT_EQ(ErrorOf(choice.choose), choice.text);
  EXPECT_NE(factory.NewDestDataViewer("TableSet"), nullptr);
  // A set-to-table task still gets the single-table open page, and a query-to-set task gets the
  // single-table target page.
  EXPECT_EQ(Stub(*factory.NewOpenSourceDlg(TConvertTypeOptions("TableSetToTable"))).ClassName, "TOpenTableDlg");
  EXPECT_EQ(Stub(*factory.NewSetTargetDlg(TConvertTypeOptions("QueryToTableSet"))).ClassName, "TSetTableDlg");
}

// The path is Next, Back, Next, Next, Back, Cancel. Backs neither load nor save. Re-entering the
// target page through Next loads it again, this time with Shown already true. Saves come only from
// the three Nexts: twice from the open page and once from the target page.
TEST_F(WizardTest, NextBackNextLoadsOnForwardEntriesAndSavesOnNextOnly) {
  const std::vector<std::string> steps = {"Open Source", "Set Target", "Summary", "Convert Data"};
  QPoint place;
  driver
      .Then([&] {
        // The first page opens centred on the main window's screen, over the main window.
        TWizardDlg& page = WizardDriver::Page();
        // Give or take the window frame, which is known only once the window is shown.
        const QPoint offset = page.frameGeometry().center() - mainWindow.screen()->availableGeometry().center();
        // The size of the frame is the tolerance allowed for the centring offset.
        const QSize frame = page.frameGeometry().size() - page.size();
        EXPECT_LE(offset.manhattanLength(), frame.width() + frame.height());
        EXPECT_EQ(page.windowHandle()->transientParent(), mainWindow.windowHandle());
        // The position is kept to check that the next page opens at the same place.
        place = page.pos();
        ExpectBlocked();
        WizardDriver::Click("btnNext");
      })
      .Then([&] {
        // A page that replaces another opens at its place.
        EXPECT_EQ(WizardDriver::Page().pos(), place);
        ExpectBlocked();
        WizardDriver::Click("btnBack");
      })
      .Then([&] {
        driver.ExpectPage("TOpenTableDlg", "Open Source", steps, 0);
        ExpectBlocked();
        WizardDriver::Click("btnNext");
      })
      .Then([&] { ExpectBlocked(), WizardDriver::Click("btnNext"); })
      .Then([&] { ExpectBlocked(), WizardDriver::Click("btnBack"); })
      .Then([&] {
        driver.ExpectPage("TSetTableDlg", "Set Target", steps, 1);
        ExpectBlocked();
        WizardDriver::Click("btnCancel");
      });
  driver.Drive([&] { TConvertWizardFactory::Run(Options("TableToTable"), &mainWindow); });

  const std::vector<StubCall> loads = CallsOf("load");
  ASSERT_EQ(loads.size(), 4U);
  const std::vector<std::tuple<std::string, bool, bool, bool>> expected = {
      // page, IsFirst, Shown, WasBack at the load
      {"TOpenTableDlg", true, false, false},
      {"TSetTableDlg", false, false, false},
      {"TSetTableDlg", false, true, false},
      {"TPreviewSummaryDlg", false, false, false},
  };
  for (std::size_t i = 0; i < loads.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(loads[i].Page, std::get<0>(expected[i]));
    EXPECT_EQ(loads[i].IsFirst, std::get<1>(expected[i]));
    EXPECT_EQ(loads[i].Shown, std::get<2>(expected[i]));
    EXPECT_EQ(loads[i].WasBack, std::get<3>(expected[i]));
    EXPECT_FALSE(loads[i].IsBack);
    EXPECT_FALSE(loads[i].FromSession);
  }
  EXPECT_EQ(recorder.PagesOf("save"), (std::vector<std::string>{"TOpenTableDlg", "TOpenTableDlg", "TSetTableDlg"}));
  // Every show is activated once, the two Backs included.
  EXPECT_EQ(recorder.PagesOf("activate"),
            (std::vector<std::string>{"TOpenTableDlg", "TSetTableDlg", "TOpenTableDlg", "TSetTableDlg",
                                      "TPreviewSummaryDlg", "TSetTableDlg"}));
  EXPECT_TRUE(prompter.Messages.empty());
  // Once the wizard ends, the main window becomes active again and is no longer blocked.
  EXPECT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
  EXPECT_FALSE(watch.Blocked());
}

// Every ending, even Cancel on the first page, must free all four pages before the session's
// source options. That means every page exists from the start of the wizard.
TEST_F(WizardTest, EveryWayOfEndingClosesAllPagesAndFreesThemBeforeTheSession) {
  struct EndCase {
    const char* name;
    std::vector<WizardDriver::Step> steps;
  };
  // Returns a step that presses the named button.
  const auto click = [](const char* name) { return [name] { WizardDriver::Click(name); }; };
  const std::vector<EndCase> cases = {
      {"Cancel on the first page", {click("btnCancel")}},
      {"Cancel on a page entered again through Back",
       {click("btnNext"), click("btnNext"), click("btnBack"), click("btnBack"), click("btnCancel")}},
      {"Cancel on the last page", {click("btnNext"), click("btnNext"), click("btnNext"), click("btnCancel")}},
      {"Escape", {click("btnNext"), [] { WizardDriver::Key(Qt::Key_Escape); }}},
      {"the close button", {click("btnNext"), click("btnNext"), [] { WizardDriver::CloseWindow(); }}},
  };
  for (const EndCase& end : cases) {
    SCOPED_TRACE(end.name);
    recorder = {};
    watch.Restart();
    for (const auto& step : end.steps) driver.Then(step);
    driver.Drive([&] { TConvertWizardFactory::Run(Options("TableToTable"), &mainWindow); });
    EXPECT_TRUE(WizardDriver::VisiblePages().empty());
    ExpectPagesFreedBeforeSession("TableToTable", 4);
    EXPECT_EQ(CurrentConvertTypeOptions, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
  }
}

TEST_F(WizardTest, AllPagesShareOneSessionThatKeepsEverySave) {
  // The wizard is built apart from running it, so its session can still be inspected after Run
  // returns.
  auto wizard = TConvertWizardFactory::NewWizard(Options("TableSetToTableSet"));
  // While the wizard lives, its options are the published current ones.
  EXPECT_EQ(CurrentConvertTypeOptions, wizard->ConvertTypeOptions);
  // Four Nexts walk through all five pages before Cancel. That gives five loads and activations
  // but only four checks and saves.
  for (int i = 0; i < 4; ++i) driver.Then([] { WizardDriver::Click("btnNext"); });
  driver.Then([] { WizardDriver::Click("btnCancel"); });
  driver.Drive([&] { wizard->Run(); });

  for (const StubCall& call : recorder.Calls) EXPECT_EQ(call.Session, &wizard->Session()) << call.Page;
  EXPECT_EQ(recorder.Calls.size(), 5U + 4U + 4U + 5U); // loads, checks, saves, activations
  // The saves append to the one shared session in page order, so the log file lists the four pages
  // that were left with Next.
  EXPECT_EQ(wizard->Session().MiscOptions->LogFile,
            "TSelectSourceDBSchemaDlg;TSelectDestDBSchemaDlg;TItemMapDlg;TSimpleSummaryDlg;");
  wizard.reset();
  EXPECT_EQ(CurrentConvertTypeOptions, nullptr);
}

TEST_F(WizardTest, AFailedCheckKeepsThePageAndSavesNothing) {
  // Only the target page fails its check, so the second Next stays on it.
  pages.OnPageMade = [](StubPage& page) { page.FailCheck = page.ClassName == "TSetTableDlg"; };
  driver.Then([] { WizardDriver::Click("btnNext"); }).Then([] { WizardDriver::Click("btnNext"); }).Then([&] {
    EXPECT_EQ(Stub(WizardDriver::Page()).ClassName, "TSetTableDlg");
    WizardDriver::Click("btnCancel");
  });
  driver.Drive([&] { TConvertWizardFactory::Run(Options("QueryToTable"), &mainWindow); });
  // The target page's failed check stops before its save, so only the first page saved.
  EXPECT_EQ(recorder.PagesOf("save"), std::vector<std::string>{"TOpenQueryDlg"});
  EXPECT_EQ(recorder.PagesOf("check"), (std::vector<std::string>{"TOpenQueryDlg", "TSetTableDlg"}));
}

TEST_F(WizardTest, ARaisingSaveKeepsThePageShowsTheErrorOnceAndRestoresTheCursor) {
  // Only the first page's save throws. The error is shown, the page stays, and the next page is
  // never loaded.
  pages.OnPageMade = [](StubPage& page) { page.FailSave = page.ClassName == "TOpenTableDlg"; };
  driver.Then([] { WizardDriver::Click("btnNext"); }).Then([&] {
    EXPECT_EQ(Stub(WizardDriver::Page()).ClassName, "TOpenTableDlg");
    // No override cursor is left behind after the failed save.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(prompter.Messages.size(), 1U);
    WizardDriver::Click("btnCancel");
  });
  driver.Drive([&] { TConvertWizardFactory::Run(Options("TableToTable"), &mainWindow); });
  ASSERT_EQ(prompter.Messages.size(), 1U);
  EXPECT_EQ(prompter.Messages[0].first, TMessageKind::Error);
  EXPECT_EQ(prompter.Messages[0].second, "TOpenTableDlg cannot save");
  EXPECT_EQ(recorder.PagesOf("load"), std::vector<std::string>{"TOpenTableDlg"});
}

TEST_F(WizardTest, ARaisingNextLoadBringsTheSenderBackAndNextTriesAgain) {
  // Only the first load of the summary page throws.
  pages.OnPageMade = [](StubPage& page) { page.FailLoads = page.ClassName == "TPreviewSummaryDlg" ? 1 : 0; };
  const std::vector<std::string> steps = {"Open Source", "Set Target", "Summary", "Convert Data"};
  driver.Then([] { WizardDriver::Click("btnNext"); })
      .Then([&] {
        // Calls are cleared so that only the calls of the failing Next are seen. After it, the
        // target page shows again with the load error given once.
        recorder.Calls.clear();
        WizardDriver::Click("btnNext");
      })
      .Then([&] {
        driver.ExpectPage("TSetTableDlg", "Set Target", steps, 1);
        EXPECT_EQ(QApplication::activeWindow(), &WizardDriver::Page());
        ExpectBlocked();
        ASSERT_EQ(prompter.Messages.size(), 1U);
        EXPECT_EQ(prompter.Messages[0].second, "TPreviewSummaryDlg cannot load");
        // Cleared again, so the check below sees only the retry: the target page saved once more
        // and the summary page loaded successfully.
        recorder.Calls.clear();
        WizardDriver::Click("btnNext");
      })
      .Then([&] {
        driver.ExpectPage("TPreviewSummaryDlg", "Summary", steps, 2);
        EXPECT_EQ(recorder.PagesOf("save"), std::vector<std::string>{"TSetTableDlg"});
        EXPECT_EQ(recorder.PagesOf("load"), std::vector<std::string>{"TPreviewSummaryDlg"});
        WizardDriver::Click("btnCancel");
      });
  driver.Drive([&] { TConvertWizardFactory::Run(Options("TableToTable"), &mainWindow); });
  EXPECT_EQ(prompter.Messages.size(), 1U);
}

TEST_F(WizardTest, AFailingFirstPageRaisesAndLeavesNoWindow) {
  // Every page's first load fails, so the first page fails before anything is shown.
  pages.OnPageMade = [](StubPage& page) { page.FailLoads = 1; };
  EXPECT_EQ(ErrorOf([&] { TConvertWizardFactory::Run(Options("TableSetToTable"), &mainWindow); }),
            "TSelectSourceDBSchemaDlg cannot load");
  EXPECT_TRUE(WizardDriver::VisiblePages().empty());
  // Even when the wizard fails at its start, it frees all four pages before the source options.
  ExpectPagesFreedBeforeSession("TableSetToTable", 4);
  EXPECT_EQ(CurrentConvertTypeOptions, nullptr);
  EXPECT_FALSE(watch.EverUnblocked());
}

/// A run page whose run lets events through until it is stopped, recording its stops and its end.
struct StubRun {
  int stops = 0;
  bool stopped = false;
  // The work spins the event loop, blocking for events, until the stop function sets stopped, so
  // the test's steps run during the run. Each stop is counted.
  void operator()(StubPage& page, std::vector<std::string>& log) {
    page.RunBusy(
        [&] {
          log.push_back("run");
          while (!stopped) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
          // The test expects "page shown", so the wizard keeps the page up until its run returns.
          log.push_back(page.isVisible() ? "run returned, page shown" : "run returned, page hidden");
        },
        [&] {
          ++stops;
          stopped = true;
          log.push_back("stop");
        });
  }
};

TEST_F(WizardTest, AClosingDuringARunStopsItOnceAndEndsTheWizardAfterTheRun) {
  const std::vector<std::pair<const char*, WizardDriver::Step>> closes = {
      {"the close button", [] { WizardDriver::CloseWindow(); }},
      {"Escape", [] { WizardDriver::Key(Qt::Key_Escape); }},
      {"Cancel", [] { WizardDriver::Click("btnCancel"); }},
  };
  // Each way of closing starts from a fresh recorder and watch. The run starts when the run page
  // is activated, and the closing steps happen during it.
  for (const auto& [name, close] : closes) {
    SCOPED_TRACE(name);
    recorder = {};
    watch.Restart();
    StubRun run;
    std::vector<std::string> log;
    pages.OnPageMade = [&](StubPage& page) {
      if (page.ClassName == "TOutputAllDlg") page.OnActivate = [&](StubPage& self) { run(self, log); };
    };
    driver.Then([] { WizardDriver::Click("btnNext"); })
        .Then([] { WizardDriver::Click("btnNext"); })
        .Then([] { WizardDriver::Click("btnNext"); })
        .Then([&] {
          ASSERT_EQ(log, std::vector<std::string>{"run"});
          // The close button and Escape ask first; once stopping, nothing asks again.
          const std::size_t asked = prompter.Questions.size();
          // The one question asked by the close button or Escape gets a yes queued.
          if (std::string(name) != "Cancel") prompter.PlanAnswer(true);
          close();
          // A second close during the stop asks nothing and does not stop again, which is why
          // stops stays at 1.
          close();
          EXPECT_EQ(prompter.Questions.size() - asked, std::string(name) == "Cancel" ? 0U : 1U);
          // Back and Next do nothing while the run goes on.
          WizardDriver::Page().Back();
          WizardDriver::Page().Next();
          EXPECT_EQ(Stub(WizardDriver::Page()).ClassName, "TOutputAllDlg");
          // Appended while the run is still going, so it must land between "stop" and the run's
          // return in the log.
          log.push_back("closes asked");
        });
    driver.Drive([&] { TConvertWizardFactory::Run(Options("TableSetToTable"), &mainWindow); });
    EXPECT_EQ(run.stops, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"run", "stop", "closes asked", "run returned, page shown"}));
    EXPECT_TRUE(WizardDriver::VisiblePages().empty());
    // The three pages before the run page were each saved once; the run page itself is never
    // saved.
    EXPECT_EQ(recorder.PagesOf("save"),
              (std::vector<std::string>{"TSelectSourceDBSchemaDlg", "TSetTableDlg", "TPreviewSummaryDlg"}));
  }
}

} // namespace
} // namespace uitest

namespace uitest {
namespace {

/// Tasks stored in real session files over the test's SQLite file and MariaDB schema.
class WizardSessionFileTest : public WizardTest {
protected:
  WizardSessionFileTest() {
    // Both sides get a table named "it's" and one named "plain", each with one row on the source.
    // On the target the names are backquoted.
    for (const char* table : {"it's", "plain"}) {
      source.Exec(std::string("create table ") + testsupport::SqliteName(table) + " (id integer, name text)");
      source.Exec(std::string("insert into ") + testsupport::SqliteName(table) + " values (1, 'one')");
      target.Exec(std::string("create table `") + table + "` (id int, name varchar(20))");
    }
  }

  // Stores a table-to-table task from "it's" to "it's" as task.uld in the test's folder and
  // returns its path.
  std::string SaveTableTask() const {
    auto session = sessions.NewSession(Options("TableToTable"));
    dynamic_cast<TTableSourceOptions&>(*session->SourceSetOptions->SourceOptions).SetTableName("it's");
    dynamic_cast<TTableDestOptions&>(*session->DestSetOptions->DestOptions).SetTableName("it's");
    const std::string file = source.File("task.uld");
    session->SaveToFile(file);
    return file;
  }

  // Stores a set-to-set task that selects both tables into the target schema as tasks.ula.
  std::string SaveTableSetTask() const {
    auto session = sessions.NewSession(Options("TableSetToTableSet"));
    dynamic_cast<TSchemaChoiceOptions&>(
        *dynamic_cast<TNItemSourceSetOptions&>(*session->SourceSetOptions).ChoiceOptions)
        .SetSelectedItems(converttest::ListOf({"it's", "plain"}));
    dynamic_cast<TSchemaContainOptions&>(*dynamic_cast<TNItemDestSetOptions&>(*session->DestSetOptions).ContainOptions)
        .SetSchema(target.Schema());
    const std::string file = source.File("tasks.ula");
    session->SaveToFile(file);
    return file;
  }

  /// The test's folder and the settings folder, byte for byte.
  std::map<std::string, std::string> Files() const {
    // The settings files are keyed under "settings/" so that their names cannot collide with the
    // test's files.
    auto files = testsupport::FolderSnapshot(std::filesystem::path(source.File("x")).parent_path().string());
    for (auto& [name, bytes] : testsupport::FolderSnapshot(std::getenv("XDG_CONFIG_HOME")))
      files.emplace("settings/" + name, bytes);
    return files;
  }
};

TEST_F(WizardSessionFileTest, PagesOfAStoredTaskAreAlwaysEnteredFromTheSessionAndTheFileStaysAsItWas) {
  const std::vector<std::pair<std::string, std::function<std::string()>>> tasks = {
      {"TableToTable", [this] { return SaveTableTask(); }},
      {"TableSetToTableSet", [this] { return SaveTableSetTask(); }},
  };
  for (const auto& [convertType, save] : tasks) {
    SCOPED_TRACE(convertType);
    recorder = {};
    watch.Restart();
    const std::string file = save();
    const auto before = Files();
    // Next, Back, Next, Next gives four loads, since re-entering the second page through Next
    // loads it again.
    driver.Then([] { WizardDriver::Click("btnNext"); })
        .Then([] { WizardDriver::Click("btnBack"); })
        .Then([] { WizardDriver::Click("btnNext"); })
        .Then([] { WizardDriver::Click("btnNext"); })
        .Then([&] {
          ExpectBlocked();
          WizardDriver::Click("btnCancel");
        });
    driver.Drive([&] { TConvertWizardFactory::RunFromSessionFile(file, Options(convertType), &mainWindow); });
    EXPECT_EQ(recorder.PagesOf("load").size(), 4U);
    // Every call of every page, on both forward and backward moves, has FromSession set.
    for (const StubCall& call : recorder.Calls) EXPECT_TRUE(call.FromSession) << call.Page << " " << call.Call;
    // Running the stored task changes no file, and no backup is written next to it.
    EXPECT_EQ(Files(), before);
    EXPECT_FALSE(std::filesystem::exists(file + ".bak"));
  }
}

TEST_F(WizardSessionFileTest, AStoredTableTaskAtAnAddressIsRefusedBeforeAnyPageOrConnection) {
  testsupport::LocalHttpServer server;
  const std::string file = SaveTableTask();
  rtl::IniFile session(file);
  // The stored task is edited into a table task read from an address on a local server.
  session.WriteString("Load", "SourceStoreType", "Url");
  session.WriteString("Load", "SourceUrl", server.Url("/it.csv"));
  // Loading the task would fail on the missing table; the refusal comes before any load.
  source.Exec("drop table \"it's\"");
  const auto before = Files();
  // The options are read back from the edited file, so SourceStoreType is Url.
  std::unique_ptr<TConvertTypeOptions> options = TConvertTypeOptions::LoadFromSessionFile(file);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(ErrorOf([&] { TConvertWizardFactory::RunFromSessionFile(file, std::move(options), &mainWindow); }),
            "NewWizard Error: source store type Url needs a file source, ConvertType: TableToTable, "
            "SourceType: Table, DestType: Table, SourceStoreType: Url");
  EXPECT_TRUE(recorder.Calls.empty());
  EXPECT_TRUE(WizardDriver::VisiblePages().empty());
  // No connection reached the server, so the address was never fetched.
  EXPECT_EQ(server.Connections(), 0);
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(CurrentConvertTypeOptions, nullptr);
  EXPECT_FALSE(watch.EverUnblocked());
}

TEST_F(WizardSessionFileTest, AMissingOrUnloadableFileGivesItsMessageAndNoPage) {
  const std::string missing = source.File("missing.uld");
  EXPECT_EQ(ErrorOf([&] { TConvertWizardFactory::RunFromSessionFile(missing, Options("TableToTable"), &mainWindow); }),
            "session file: " + missing + " not exists.");
  const std::string file = SaveTableTask();
  source.Exec("drop table \"it's\"");
  const auto before = Files();
  // Only the fact that loading raises is checked here, not the text of the error.
  EXPECT_NE(ErrorOf([&] { TConvertWizardFactory::RunFromSessionFile(file, Options("TableToTable"), &mainWindow); }),
            "no exception");
  EXPECT_EQ(Files(), before);
  EXPECT_TRUE(recorder.Calls.empty());
  EXPECT_TRUE(WizardDriver::VisiblePages().empty());
  EXPECT_EQ(CurrentConvertTypeOptions, nullptr);
  EXPECT_FALSE(watch.EverUnblocked());
}

} // namespace
} // namespace uitest
