/*
 * Exercises the main window as a user drives it: its menus and which actions are usable before and
 * after logging on, the logon and task-list dialogs on the first show, opening table-data and
 * query tabs, logging off and exiting with changed SQL text, session files and task codes, and
 * closing while a script or wizard runs. Most tests use the LoggedOnWindow fixture, whose scripted
 * prompter records every message and question and gives back the answers and file names planned in
 * advance. Modal dialogs are handled by OnModalDialog or ModalSequence callbacks, which run while
 * the dialog is shown. Tests that open a wizard point the global CurrentSessionPageFactory at a
 * local factory first and set it back to nullptr before that factory goes out of scope.
 */
#include "MainWindowFixture.h"
#include "ObjectViewFixture.h"
#include "app/DBConvertFormManager.h"
#include "app/DBObjectView.h"
#include "app/Lithomere.h"
#include "app/MainForm.h"
#include "app/WindowedStart.h"
#include "base/AppConfigUtils.h"
#include "base/text/InputFiles.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/session/SessionManager.h"
#include "db/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "db/schema/DBDictionary.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Files.h"
#include "support/MysqlSchema.h"
#include "support/RecordedReports.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "support/TestServices.h"
#include "ui/forms/ByteTextEdit.h"
#include "ui/data/DataCellText.h"
#include "ui/dialogs/SessionSaveDlg.h"
#include "ui/dialogs/StartTaskDlg.h"
#include "ui/forms/MDIPager.h"
#include "ui/forms/WebAddress.h"
#include "ui/logon/DBToDBLogonForm.h"
#include "ui/pages/SessionPageFactory.h"
#include "ui/published/PublishedSessionObjects.h"
#include "ui/sql/SqlForm.h"
#include "ui/wizard/WizardDlg.h"
#include "ui_MainForm.h"
#include "ui_SessionSaveDlg.h"

#include "../ui/ModalDialog.h"

#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

namespace apptest {
namespace {

/// The item texts of a menu, separators left out, "&" mnemonics taken away.
std::vector<std::string> ItemTexts(const QMenu& menu) {
  std::vector<std::string> texts;
  // Separators are skipped and "&" is stripped from a copy of each caption, so "&File" compares as
  // "File".
  for (const QAction* action : menu.actions())
    if (!action->isSeparator()) texts.push_back(action->text().remove(QLatin1Char('&')).toStdString());
  return texts;
}

// A fresh window must show only its fixed captions and disabled task actions, and must open the
// logon dialog on its first show and never on a later one.
TEST(MainForm, StartsLoggedOffWithItsMenusAndOpensTheLogonOnTopOnlyOnce) {
  // The application object is made before the window is built.
  TLithomere::Instance();
  // Declared before the window, so it is destroyed after the window and still answers any message
  // the window shows while it closes.
  testsupport::ScriptedPrompter prompter;
  TMainForm window;
  Ui::TMainForm& ui = window.Controls();
  EXPECT_EQ(Title(window), "Lithomere");

  std::vector<std::string> menus;
  // Top-level captions are stripped of "&" in the same way as ItemTexts.
  for (const QAction* action : window.menuBar()->actions()) menus.push_back(action->text().remove('&').toStdString());
  EXPECT_EQ(menus, (std::vector<std::string>{"File", "Database", "Tools", "Help"}));
  EXPECT_EQ(ItemTexts(*ui.mniFile),
            (std::vector<std::string>{"Table To Table", "Query To Table", "Tables To Tables",
                                      "Similar Tables To 1 Table", "Source DB Sql Query", "Target DB Sql Query",
                                      "Open Source Sql File", "Open Target Sql File", "Open Session", "Exit"}));
  EXPECT_EQ(ItemTexts(*ui.mniOpenSession),
            (std::vector<std::string>{"Table To Table Session", "Query To Table Session", "Tables To Tables Session",
                                      "Similar Tables To 1 Table Session"}));
  EXPECT_EQ(ItemTexts(*ui.mniDatabase), (std::vector<std::string>{"Logon", "Logoff", "Database Information"}));
  EXPECT_EQ(ItemTexts(*ui.mniTools), (std::vector<std::string>{"Create Batch File", "Scheduled Tasks"}));
  EXPECT_EQ(ItemTexts(*ui.mniHelp), (std::vector<std::string>{"Content", "Show Log", "Homepage", "Support Email",
                                                              "Check Update", "About Lithomere"}));
  EXPECT_EQ(window.btnExport().text().toStdString(), "Import Excel");
  EXPECT_EQ(window.btnExport().toolTip().toStdString(), "Import");

  // Logged off: only logging on, the database information, help and Exit are usable.
  for (QAction* action :
       {ui.actLogoff, ui.actTableToTable, ui.actQueryToTable, ui.actTablesToTables, ui.actTablesToTable,
        ui.actTableToTableSession, ui.actQueryToTableSession, ui.actTablesToTablesSession, ui.actTablesToTableSession,
        ui.actQuerySource, ui.actQueryTarget, ui.actOpenSourceSql, ui.actOpenTargetSql, ui.actCreateBatchFile,
        ui.actSourceViewTableData, ui.actTargetViewTableData, ui.mniOpenSession->menuAction()}) {
    // Adds the action's caption to any failure, so a failing entry can be found in the long list.
    SCOPED_TRACE(action->text().toStdString());
    EXPECT_FALSE(action->isEnabled());
  }
  // The list is typed explicitly because its entries mix button and combo-box pointers, and a
  // braced list cannot deduce one element type from them.
  for (QWidget* widget : std::initializer_list<QWidget*>{&window.btnExport(), &window.btnQuery(), &window.btnSession(),
                                                         &window.btnTaskList(), ui.cbbSourceSchema, ui.cbbTargetSchema})
    EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
  for (QAction* action : {ui.actLogon, ui.DatabaseInformation1, ui.actExit, ui.About1, ui.ShowLog1})
    EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
  // Nothing set up to open: no help, home page, mail, scheduler or update check.
  for (QAction* action : {ui.Content1, ui.Home1, ui.SupportEmail1, ui.ScheduledTasks1, ui.mniCheckUpdate1})
    EXPECT_FALSE(action->isVisible()) << action->text().toStdString();

  bool logonOverWindow = false;
  {
    // The handler does not accept the dialog. It only records whether the dialog is the window's
    // own logon dialog, shown modal while the window is already visible.
    uitest::OnModalDialog cancel([&](QDialog& dialog) {
      logonOverWindow = &dialog == &window.LogonDialog() && window.isVisible() && dialog.isModal();
    });
    window.show();
    // QTRY_VERIFY keeps processing events until the dialog has been seen or the timeout passes.
    // The enclosing block then removes the handler before the checks below run.
    QTRY_VERIFY(cancel.Seen());
  }
  EXPECT_TRUE(logonOverWindow);
  // The logon was not accepted, so the title still names no sides and Log on stays usable.
  EXPECT_EQ(Title(window), "Lithomere");
  EXPECT_TRUE(ui.actLogon->isEnabled());
  EXPECT_FALSE(ui.actLogoff->isEnabled());

  // The handler only records that a dialog was shown. After a hide, show and activation, nothing
  // should appear.
  uitest::OnModalDialog later([](QDialog&) {});
  window.hide();
  window.show();
  window.activateWindow();
  LetEventsRun();
  EXPECT_FALSE(later.Seen());
}

// The first show must run the logon, then the task list, then the wizard picked in it, in that
// order and only once.
TEST(MainFormStart, TheFirstActivationLogsOnThenOffersTheTaskListOnceWhoseChoiceStartsItsWizard) {
  testsupport::TempDir dir;
  testsupport::MysqlSchema schema;
  testsupport::ScriptedPrompter prompter;
  TDBToDBSessionPageFactory pages;
  // Wizards need a session page factory. It is reset before the test ends, so the global never
  // points at the destroyed local.
  CurrentSessionPageFactory = &pages;
  TLithomere::Instance();
  TMainForm window;
  std::unique_ptr<LoggedOnApp> app;
  // The callbacks run in the order the dialogs appear. The logged-on application is built inside
  // the first one, so it exists at the moment the logon is accepted.
  ModalSequence dialogs({
      [&](QDialog& logon) {
        app = std::make_unique<LoggedOnApp>(dir.File("source.db"), schema);
        logon.accept();
      },
      [](QDialog& tasks) { QTest::mouseClick(tasks.findChild<QWidget*>("lblWizardTable"), Qt::LeftButton); },
      [](QDialog&) {},
  });
  window.show();
  // Shown() holds the class names of the dialogs seen. The third is only required to contain
  // "Dlg", so any wizard page class passes.
  QTRY_COMPARE(dialogs.Shown().size(), std::size_t{3});
  EXPECT_EQ(dialogs.Shown()[0], "TDBToDBLogonForm");
  EXPECT_EQ(dialogs.Shown()[1], "TStartTaskDlg");
  EXPECT_NE(dialogs.Shown()[2].find("Dlg"), std::string::npos);
  EXPECT_TRUE(window.Controls().actLogoff->isEnabled());
  LetEventsRun();

  // Later activations offer nothing again.
  uitest::OnModalDialog later([](QDialog&) {});
  window.hide();
  window.show();
  LetEventsRun();
  EXPECT_FALSE(later.Seen());
  CurrentSessionPageFactory = nullptr;
  // Logging off here closes the connections while the application, which is destroyed before the
  // window, still exists.
  window.Controls().actLogoff->trigger();
}

TEST_F(LoggedOnWindow, NamesBothSidesByTheirLogonsAndShowsTheirTrees) {
  const std::string sourceText = SourceSide().GetDBLogon().GetDescription();
  const std::string targetText = TargetSide().GetDBLogon().GetDescription();
  // The title is built as "Source <kind>: <logon>  Target <kind>: <logon>", with two spaces before
  // "Target".
  EXPECT_EQ(Title(*window_), "Lithomere -- Source SQLite: " + sourceText + "  Target MySQL: " + targetText);
  EXPECT_NE(targetText.find(schema_.Name()), std::string::npos) << targetText;
  // The MySQL password must never appear in the title, even though the logon description names the
  // schema.
  EXPECT_EQ(Title(*window_).find(testsupport::MysqlUser().password), std::string::npos);
  EXPECT_EQ(Ui().pgcDB->tabText(0).toStdString(), "SQLite (Source)");
  EXPECT_EQ(Ui().pgcDB->tabText(1).toStdString(), "MySQL (Target)");
  EXPECT_FALSE(Ui().actLogon->isEnabled());
  EXPECT_TRUE(Ui().actLogoff->isEnabled());
  EXPECT_TRUE(window_->btnTaskList().isEnabled());
  // Each tree's tables node must list exactly the tables the fixture created for that kind.
  EXPECT_EQ(window_->SourceView().TablesNode()->childCount(), static_cast<int>(Tables("SQLite").size()));
  EXPECT_EQ(window_->TargetView().TablesNode()->childCount(), static_cast<int>(Tables("MySQL").size()));
  // The five items of the view above the window's own four wizard actions.
  EXPECT_EQ(window_->pmTargetDBTree().actions().size(), 9);
  // The window's wizard actions are appended after the view's own items, and the
  // table-set-to-table action comes last.
  EXPECT_EQ(window_->pmTargetDBTree().actions().back(), Ui().actTablesToTable);
}

// For both sides, table names with hostile characters must open a tab whose caption is exactly
// that side's select-all SQL for the table.
TEST_F(LoggedOnWindow, TableDataOpensATabOfExactlyTheListedTable) {
  for (const bool source : {true, false}) {
    const std::string kind = source ? "SQLite" : "MySQL";
    TDBObjectView& view = source ? window_->SourceView() : window_->TargetView();
    QAction* viewData = source ? Ui().actSourceViewTableData : Ui().actTargetViewTableData;
    TDBDictionary& dictionary = (source ? SourceSide() : TargetSide()).GetDictionary();
    for (const std::string& name : HostileNames(kind)) {
      SCOPED_TRACE(kind + " " + name);
      // ASSERT stops this test if the name is missing from the tree, since no later check would
      // mean anything.
      ASSERT_TRUE(SelectObject(view, view.TablesNode(), name));
      const int before = Tabs().count();
      viewData->trigger();
      ASSERT_EQ(Tabs().count(), before + 1);
      const std::string sql = dictionary.GetSelectAllSql(view.GetSchema(), name);
      EXPECT_EQ(window_->FormManager().Pager().TabCaption(Tabs().currentIndex()),
                PlainCellText((source ? "Source " : "Target ") + kind + ": " + sql));
      EXPECT_EQ(Tabs().tabText(Tabs().currentIndex()).count(QLatin1Char('\n')), 0);
      // The streamed message is only evaluated when the check fails, that is, when Messages is not
      // empty, so back() is then valid.
      EXPECT_TRUE(prompter_.Messages.empty()) << prompter_.Messages.back().second;
    }
    // Nothing selected: the user is told, no tab comes.
    view.RootNode()->treeWidget()->setCurrentItem(view.RootNode());
    const int before = Tabs().count();
    viewData->trigger();
    EXPECT_EQ(Tabs().count(), before);
    ASSERT_FALSE(prompter_.Messages.empty());
    EXPECT_EQ(prompter_.Messages.back().second, "Please select a " + kind + " table or view.");
    // The prompter is cleared so the second side starts with no recorded messages.
    prompter_.Clear();
  }
}

TEST_F(LoggedOnWindow, LogOffClosesTheTabsFirstAndEndsWithEmptyTreesThenLogsOnAgain) {
  // Opens one query tab, so the log off has something to close.
  window_->Controls().actQueryTarget->trigger();
  ASSERT_EQ(Tabs().count(), 1);
  EXPECT_EQ(window_->FormManager().Pager().TabCaption(0), "Target MySQL: Query");

  Ui().actLogoff->trigger();
  // The tab closes before the connections are dropped, and both trees and the target schema list
  // end up empty.
  EXPECT_EQ(Tabs().count(), 0);
  EXPECT_EQ(Title(*window_), "Lithomere -- Not Logged On");
  EXPECT_FALSE(SourceSide().GetDBLogon().IsConnected());
  EXPECT_FALSE(TargetSide().GetDBLogon().IsConnected());
  EXPECT_EQ(Ui().tvSourceDB->topLevelItemCount(), 0);
  EXPECT_EQ(Ui().tvTargetDB->topLevelItemCount(), 0);
  EXPECT_EQ(Ui().cbbTargetSchema->count(), 0);
  EXPECT_TRUE(Ui().actLogon->isEnabled());
  EXPECT_FALSE(Ui().actLogoff->isEnabled());
  EXPECT_FALSE(window_->btnExport().isEnabled());

  // Elsewhere: a second SQLite file.
  const std::string other = dir_.File("other.db");
  // The old application is released before the new one is built, so only one LoggedOnApp exists at
  // a time.
  app_.reset();
  testsupport::MysqlSchema otherSchema;
  app_ = std::make_unique<LoggedOnApp>(other, otherSchema);
  LogOn();
  // The new SQLite file has no tables, and the target now names the second schema, which shows the
  // trees were rebuilt rather than kept.
  EXPECT_EQ(window_->SourceView().TablesNode()->childCount(), 0);
  EXPECT_EQ(window_->TargetView().GetSchema(), otherSchema.Name());
  EXPECT_EQ(Ui().pgcDB->tabText(1).toStdString(), "MySQL (Target)");
  EXPECT_EQ(window_->pmTargetDBTree().actions().size(), 9);
  EXPECT_TRUE(prompter_.Messages.empty());
}

/// Every menu of the menu bar that holds an action of a tool-bar button's menu opens it exactly
/// when the button is usable.
void ExpectMenusAgreeWithToolButtons(TMainForm& window) {
  // For each of the three tool buttons, every menu of the menu bar that holds one of the button's
  // actions must offer it as usable exactly when the button is enabled.
  for (QToolButton* button : {&window.btnExport(), &window.btnQuery(), &window.btnSession()})
    for (QAction* action : button->menu()->actions())
      for (QMenu* menu : window.Controls().mmMain->findChildren<QMenu*>()) {
        // Menus without this action are skipped.
        if (!menu->actions().contains(action)) continue;
        SCOPED_TRACE(menu->title().toStdString() + " > " + action->text().toStdString());
        // The item is reachable only when the menu, its own menu action and the action itself are
        // all enabled.
        EXPECT_EQ(menu->isEnabled() && menu->menuAction()->isEnabled() && action->isEnabled(), button->isEnabled());
      }
}

// The agreement is checked while logged on, after logging off, and after logging on again.
TEST_F(LoggedOnWindow, MenuItemsAndToolButtonsOfOneActionAreEnabledTogether) {
  ExpectMenusAgreeWithToolButtons(*window_);
  EXPECT_TRUE(Ui().mniOpenSession->isEnabled());
  Ui().actLogoff->trigger();
  ExpectMenusAgreeWithToolButtons(*window_);
  LogOn();
  ExpectMenusAgreeWithToolButtons(*window_);
}

TEST_F(LoggedOnWindow, ALogOffThatFailsLeavesTheWindowAsItWasAndSaysWhatFailed) {
  const std::string title = Title(*window_);
  const int targetNodes = Ui().tvTargetDB->topLevelItemCount();
  // The target's connection is busy while Log off runs: it cannot close.
  TargetSide().GetConnection().RunBusy([this] { Ui().actLogoff->trigger(); });

  EXPECT_TRUE(TargetSide().GetDBLogon().IsConnected());
  EXPECT_EQ(Title(*window_), title);
  EXPECT_FALSE(Ui().actLogon->isEnabled());
  EXPECT_TRUE(Ui().actLogoff->isEnabled());
  EXPECT_TRUE(window_->btnExport().isEnabled());
  EXPECT_EQ(Ui().tvTargetDB->topLevelItemCount(), targetNodes);
  EXPECT_EQ(Ui().pgcDB->tabText(1).toStdString(), "MySQL (Target)");
  // Exactly one error must be shown, naming the side and the reason on a second line.
  ASSERT_EQ(prompter_.Messages.size(), 1u);
  EXPECT_EQ(prompter_.Messages[0].first, TMessageKind::Error);
  EXPECT_EQ(prompter_.Messages[0].second,
            "Log off failed.\nTarget: The connection is busy running another statement; wait until it ends or "
            "stop it");

  // Once the connection is free, Log off goes through.
  Ui().actLogoff->trigger();
  EXPECT_FALSE(TargetSide().GetDBLogon().IsConnected());
  EXPECT_EQ(Title(*window_), "Lithomere -- Not Logged On");
  // The successful log off must add no further message.
  EXPECT_EQ(prompter_.Messages.size(), 1u);
}

// Log off and Exit must ask once about changed SQL text. Cancel keeps everything; No or Yes lets
// the action go ahead, and Yes also saves the text.
TEST_F(LoggedOnWindow, LogOffAndExitAskToSaveChangedSqlTextAndCancelKeepsAll) {
  window_->show();
  LetEventsRun();
  const std::string text = "select 'kept'";
  // Typing with keyClicks marks the editor as modified, which is what makes the question appear.
  const auto openChangedTab = [&] {
    TSqlForm* form = window_->FormManager().OpenSourceQuery("Source SQLite:");
    QTest::keyClicks(&form->edtSql().Editor(), QString::fromStdString(text));
    return form;
  };
  struct Case {
    const char* name;
    QAction* action;
    TAnswer answer;
    /// Whether the window is logged off (Log off) or closed (Exit) afterwards.
    bool goes;
  };
  // Cases that log off leave the window logged off, so each later case logs on again before it
  // starts.
  const Case cases[] = {
      {"Log off, Cancel", Ui().actLogoff, TAnswer::Cancel, false},
      {"Log off, No", Ui().actLogoff, TAnswer::No, true},
      {"Exit, Cancel", Ui().actExit, TAnswer::Cancel, false},
      {"Exit, Yes", Ui().actExit, TAnswer::Yes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!TargetSide().GetDBLogon().IsConnected()) {
      app_.reset();
      app_ = std::make_unique<LoggedOnApp>(SourceFile(), schema_);
      LogOn();
    }
    ASSERT_TRUE(TargetSide().GetDBLogon().IsConnected());
    // A tab kept by Cancel goes, its text dropped.
    while (Tabs().count() > 0) {
      // Any tab a previous Cancel kept is still modified. Planning No for it lets the tab close
      // without a save dialog.
      if (Tabs().widget(0)->findChild<TSqlForm*>()->edtSql().IsModified()) prompter_.PlanChoice(TAnswer::No);
      ASSERT_TRUE(window_->FormManager().Pager().CloseTab(0));
    }
    // The QPointer becomes null once the form is deleted, which shows whether its tab went.
    QPointer<TSqlForm> form = openChangedTab();
    prompter_.Clear();
    prompter_.PlanChoice(c.answer);
    // Only Yes saves, so only Yes needs a planned file name. The final check finds the text in
    // "exit.sql" for the planned name "exit".
    if (c.answer == TAnswer::Yes) prompter_.PlanFile(dir_.File("exit"));
    c.action->trigger();
    LetEventsRun();
    // Each case must ask exactly the save question and nothing else.
    EXPECT_EQ(prompter_.Questions, std::vector<std::string>{TSqlForm::kSaveChangedSql});
    EXPECT_EQ(form.isNull(), c.goes);
    if (!c.goes) EXPECT_EQ(form->edtSql().Bytes(), text);
    if (c.action == Ui().actLogoff) EXPECT_EQ(TargetSide().GetDBLogon().IsConnected(), !c.goes);
    if (c.action == Ui().actExit) EXPECT_EQ(window_->isVisible(), !c.goes);
  }
  EXPECT_EQ(rtl::ReadFileBytes(dir_.File("exit.sql")), text);
}

// Bare session codes ask for a file with their own filter. "code|path" opens the path directly.
// Unknown or malformed codes do nothing.
TEST_F(LoggedOnWindow, TaskCodesOpenTheirSessionFileOrAskForOneOrDoNothing) {
  const std::string missing = dir_.File("missing.ula");
  const std::string empty = dir_.File("empty.ula");
  const std::string garbage = dir_.File("garbage.uld");
  std::ofstream(empty).flush();
  // The length constructor keeps all 12 bytes, including the leading zero byte, which would
  // otherwise end the literal.
  std::ofstream(garbage, std::ios::binary) << std::string("\x00\xff\x01garbage\n[", 12);

  struct Case {
    std::string Code;
    std::vector<std::string> Filters;
    std::vector<std::string> Messages;
  };
  const std::vector<Case> cases = {
      {"SessionTable", {"Import Table Session File (*.uld)|*.uld"}, {}},
      {"SessionQuery", {"Import Qeury Session File (*.ulq)|*.ulq"}, {}},
      {"SessionAll", {"Import All Tables Session File (*.ula)|*.ula"}, {}},
      {"SessionSimilar", {"Import Similar Tables Session File (*.uls)|*.uls"}, {}},
      {"SessionAll|" + missing, {}, {"session file: " + missing + " not exists."}},
      {"SessionTable|" + empty, {}, {"invalid session file: " + empty}},
      {"SessionSimilar|" + garbage, {}, {"invalid session file: " + garbage}},
      {"Unknown|" + missing, {}, {}},
      {"SessionAllX", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    prompter_.Clear();
    prompter_.FileChoices.clear();
    // The planned file choice is empty, as if the file dialog was cancelled, so nothing opens
    // after the filter is recorded.
    if (!c.Filters.empty()) prompter_.PlanFile(std::nullopt);
    window_->StartTask(c.Code);
    std::vector<std::string> filters;
    // The filters of every file dialog shown, in order. Cases that must not ask leave this list
    // empty.
    for (const TFileChoice& choice : prompter_.FileChoices) filters.push_back(choice.Filter);
    EXPECT_EQ(filters, c.Filters);
    std::vector<std::string> messages;
    for (const auto& [kind, text] : prompter_.Messages) messages.push_back(text);
    EXPECT_EQ(messages, c.Messages);
  }
}

// A session file saved by the options class and chosen in the file dialog must open the wizard
// without any message.
TEST_F(LoggedOnWindow, AChosenSessionFileStartsItsWizard) {
  TDBToDBSessionPageFactory pages;
  CurrentSessionPageFactory = &pages;
  // Spaces and "&" in the path must not change which file is opened.
  const std::string session = dir_.File("task & more.ula");
  TConvertTypeOptions("TableSetToTableSet").SaveToFile(session, "Load");
  prompter_.PlanFile(session);
  bool wizardShown = false;
  uitest::OnModalDialog close([&](QDialog& dialog) { wizardShown = qobject_cast<TWizardDlg*>(&dialog) != nullptr; });
  Ui().actTablesToTablesSession->trigger();
  EXPECT_TRUE(close.Seen());
  EXPECT_TRUE(wizardShown);
  // Each recorded message is reported as a failure.
  for (const auto& [kind, text] : prompter_.Messages) ADD_FAILURE() << text;
  CurrentSessionPageFactory = nullptr;
}

// A session file with a value the session cannot hold must be refused with exactly one message
// naming the key and the value, and no wizard.
TEST_F(LoggedOnWindow, ASessionFileWithAValueNoSessionHoldsSaysWhyAndOpensNoWizard) {
  TDBToDBSessionPageFactory pages;
  CurrentSessionPageFactory = &pages;
  const std::string badType = dir_.File("type.uld");
  const std::string badRows = dir_.File("rows.ula");
  std::ofstream(badType) << "[Load]\nConvertType=TableToNowhere\n";
  std::ofstream(badRows) << "[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
                             "LoadRows=1e99\n";
  // Each tuple pairs a file with the key and value its message must quote.
  for (const auto& [file, key, value] : {std::tuple{badType, "ConvertType", "TableToNowhere"},
                                         std::tuple{badRows, "LoadRows", "1e99"}}) {
    SCOPED_TRACE(key);
    prompter_.Clear();
    bool wizardShown = false;
    uitest::OnModalDialog close([&](QDialog& dialog) { wizardShown = qobject_cast<TWizardDlg*>(&dialog) != nullptr; });
    window_->OpenSessionFile(file);
    EXPECT_FALSE(wizardShown);
    ASSERT_EQ(prompter_.Messages.size(), 1u);
    EXPECT_THAT(prompter_.Messages[0].second, testing::HasSubstr("key \"" + std::string(key) + "\": the value \"" +
                                                                 std::string(value) + "\" is not valid"));
  }
  CurrentSessionPageFactory = nullptr;
}

// Session and SQL files larger than the program reads are refused before anything of them is
// read, as on the command line: the message names the file and the limit, and no window opens
// or changes.
TEST_F(LoggedOnWindow, FilesLargerThanTheLimitAreRefusedNamingTheFileAndTheLimit) {
  // The limit plus one byte is the smallest size that must be refused.
  const std::string tooLarge =
      " is larger than 64 MiB (" + std::to_string(kMaxInputFileBytes + 1) + " bytes): it was not read.";
  // A query tab holding text, so the test can show that none of the refusals changes it.
  TSqlForm* window = window_->FormManager().OpenTargetQuery("Target MySQL:");
  ASSERT_NE(window, nullptr);
  window->SetSql("select 'kept'");
  const int tabs = Tabs().count();
  struct Case {
    const char* name;
    const char* file;
    const char* kind;
    std::function<void()> open;
    /// Where the window shows the refusal.
    std::function<std::string()> shown;
  };
  // Returns "" when no message was recorded, so HasSubstr fails instead of reading past an empty
  // list.
  const auto lastMessage = [this] { return prompter_.Messages.empty() ? "" : prompter_.Messages.back().second; };
  const Case cases[] = {
      {"Open Session", "huge.uld", "session file", [this] { Ui().actTableToTableSession->trigger(); }, lastMessage},
      {"Open Target Sql File", "huge.sql", "SQL file", [this] { Ui().actOpenTargetSql->trigger(); }, lastMessage},
      {"Load in the SQL window", "huge.sql", "SQL file", [window] { window->tbLoad().trigger(); },
       [window] { return window->memInfo().toPlainText().toStdString(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompter_.Clear();
    const std::string file = dir_.File(c.file);
    // Creates the empty file, which resize_file then grows to one byte over the limit.
    std::ofstream{file};
    std::filesystem::resize_file(file, kMaxInputFileBytes + 1);
    prompter_.PlanFile(file);
    c.open();
    EXPECT_THAT(c.shown(), testing::HasSubstr(std::string(c.kind) + " " + file + tooLarge));
    // No tab may open and the existing tab's text must stay the same.
    EXPECT_EQ(Tabs().count(), tabs);
    EXPECT_TRUE(window->edtSql().Bytes() == "select 'kept'") << "the SQL window's text changed";
  }
  // The refusal must not show up as an error report.
  EXPECT_TRUE(reports_.Messages.empty());
}

TEST_F(LoggedOnWindow, AScriptRunningOnASideRefusesLogOffAndAskedCloseWaitsForIt) {
  TSqlForm* form = window_->FormManager().OpenTargetQuery("Target MySQL:");
  ASSERT_NE(form, nullptr);
  // Long enough that the checks at statement 10 run while the script is still going.
  form->SetSql(Script(2500));
  bool checked = false;
  // Runs after each statement. At statement 10 it checks that only the target is busy and then
  // tries to disturb it.
  form->AfterStatement = [&](std::int64_t statement) {
    if (statement != 10) return;
    checked = true;
    EXPECT_TRUE(window_->IsSideBusy(&TargetSide()));
    EXPECT_FALSE(window_->IsSideBusy(&SourceSide()));
    Ui().actLogoff->trigger();
    EXPECT_TRUE(TargetSide().GetDBLogon().IsConnected());
    // The target's tree leaves the database alone too; the source's is free.
    window_->TargetView().RefreshItem()->trigger();
    window_->SourceView().RefreshItem()->trigger();
    // The close asks; No lets the script go on.
    prompter_.PlanAnswer(false);
    window_->close();
    EXPECT_TRUE(form->Running());
  };
  form->Run();
  EXPECT_TRUE(checked);
  std::vector<std::string> messages;
  for (const auto& [kind, text] : prompter_.Messages) messages.push_back(text);
  // Two refusals are expected, from the Log off and the target refresh. The source refresh, whose
  // side is free, adds none.
  EXPECT_EQ(messages, (std::vector<std::string>{TDBObjectView::kTaskRunning, TDBObjectView::kTaskRunning}));
  EXPECT_EQ(prompter_.Questions.back(), TMainForm::kTaskRunningClose);
  EXPECT_TRUE(TargetSide().GetDBLogon().IsConnected());
  // The script's tab stays, since both the log off and the close were refused.
  EXPECT_EQ(Tabs().count(), 1);
}

TEST_F(LoggedOnWindow, ACloseConfirmedDuringAScriptStopsItAndClosesTheWindowAfterIt) {
  window_->show();
  LetEventsRun();
  TSqlForm* form = window_->FormManager().OpenSourceQuery("Source SQLite:");
  ASSERT_NE(form, nullptr);
  form->SetSql(Script(2500));
  std::int64_t last = 0;
  // Records the last statement run. At statement 10 a confirmed close is requested.
  form->AfterStatement = [&](std::int64_t statement) {
    last = statement;
    if (statement != 10) return;
    prompter_.PlanAnswer(true);
    window_->close();
  };
  form->Run();
  // Fewer than 2500 statements ran, so the close stopped the script early.
  EXPECT_LT(last, 2500);
  // The window closes only after the run has returned, so the test waits for it.
  QTRY_VERIFY(!window_->isVisible());
  EXPECT_EQ(Tabs().count(), 0);
  EXPECT_EQ(prompter_.Questions, (std::vector<std::string>{TMainForm::kTaskRunningClose}));
}

TEST_F(LoggedOnWindow, ACloseFirstEndsTheOpenWizardThenTheWindow) {
  TDBToDBSessionPageFactory pages;
  CurrentSessionPageFactory = &pages;
  window_->show();
  LetEventsRun();
  // A query tab is opened first, so the test can check that the final close also removes tabs.
  window_->Controls().actQueryTarget->trigger();
  bool wizardShown = false;
  // The close is requested while the wizard is modal. The window must still be visible inside the
  // handler, because the wizard ends first.
  uitest::OnModalDialog closeWindow([&](QDialog& dialog) {
    wizardShown = qobject_cast<TWizardDlg*>(&dialog) != nullptr;
    window_->close();
    // The wizard goes first; the window waits for it.
    EXPECT_TRUE(window_->isVisible());
  });
  window_->StartWizard("TableToTable");
  EXPECT_TRUE(closeWindow.Seen());
  EXPECT_TRUE(wizardShown);
  QTRY_VERIFY(!window_->isVisible());
  EXPECT_EQ(Tabs().count(), 0);
  CurrentSessionPageFactory = nullptr;
}

TEST(MainFormHelp, ItemsOpenExactlyTheSetAddressesAndTheSchedulerGetsNoArguments) {
  TLithomere::Instance();
  testsupport::TempDir dir;
  const std::string argsFile = dir.File("args");
  const std::string scheduler = dir.File("scheduler.sh");
  // The script writes its argument count ("$#") into argsFile, so the test can check what the
  // window passed it.
  std::ofstream(scheduler) << "#!/bin/sh\necho \"$#\" > '" << argsFile << "'\n";
  // owner_all includes execute permission, so the script can be started.
  std::filesystem::permissions(scheduler, std::filesystem::perms::owner_all);
  WriteAppSetting("HelpUrl", "https://help.example/lithomere/");
  WriteAppSetting("SupportAddress", "support@example.org");
  WriteAppSetting("TaskScheduler", scheduler);
  WriteAppSetting("UpdateCheckUrl", "https://update.example/versioncheck.php");
  std::vector<std::string> opened;
  // While it lives, opened addresses are recorded instead of opened.
  const TScopedUrlOpener opener([&](const std::string& address) { opened.push_back(address); });
  TMainForm window;
  Ui::TMainForm& ui = window.Controls();
  for (QAction* action : {ui.Content1, ui.Home1, ui.SupportEmail1, ui.ScheduledTasks1, ui.mniCheckUpdate1})
    EXPECT_TRUE(action->isVisible()) << action->text().toStdString();
  ui.Content1->trigger();
  ui.Home1->trigger();
  ui.SupportEmail1->trigger();
  // Content and Home both open the help address, and the support address gets a "mailto:" prefix.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://help.example/lithomere/", "https://help.example/lithomere/",
                                              "mailto:support@example.org"}));
  ui.ScheduledTasks1->trigger();
  // The scheduler runs as another process. The test waits until the file exists and has content,
  // because it may exist before anything is written to it.
  QTRY_VERIFY(rtl::FileExists(argsFile) && !rtl::ReadFileBytes(argsFile).empty());
  EXPECT_EQ(rtl::ReadFileBytes(argsFile), "0\n");
}

/// An application object whose target kind cannot be set up.
class TBrokenApp : public TLithomere {
public:
  // Registers a new TBrokenApp as the application object, whose build then fails in
  // InitTargetDBType.
  static void Make() { Create(std::unique_ptr<TBrokenApp>(new TBrokenApp())); }
  /// Frees the application object other tests made; they make a new one when they need it.
  static void FreeOthers() { FreeInstance(); }

protected:
  // Throws while the application object is being set up.
  void InitTargetDBType() override { throw rtl::Exception("no target kind"); }
};

TEST(WindowedStart, AFailureWhileTheApplicationObjectIsBuiltShowsItsReport) {
  // Frees any application object left by other tests, so Make is the one that builds it.
  TBrokenApp::FreeOthers();
  testsupport::RecordedReports reports;
  reports.PlanReport();
  InstallWindowedFace();
  // The build failure must be reported and must end in EAbort.
  EXPECT_THROW(TBrokenApp::Make(), rtl::EAbort);
  // Resets the windowed face, so later tests do not get the windowed behaviour.
  TApp::SetWindowedFace({});
  EXPECT_EQ(reports.Messages, (std::vector<std::string>{"no target kind"}));
}

// The session manager's save-dialog and confirm hooks must be set only while a main window exists,
// and must route to the save dialog and the prompter.
TEST(MainForm, WhileItLivesTheSessionManagerSavesThroughTheSaveDialogAndAsksTheUser) {
  TLithomere::Instance();
  testsupport::ScriptedPrompter prompter;
  const testsupport::TempDir dir;
  const std::string file = dir.File("task.uld");
  TSessionManager& manager = *PublishedSessionManager;
  {
    TMainForm window;
    // The run pages' "Save Session" and "Close" call these two.
    ASSERT_TRUE(manager.SaveDialog && manager.Confirm);
    // Fills in the file name and clicks Save, as a user would.
    uitest::OnModalDialog dialog([&](QDialog& shown) {
      auto& save = dynamic_cast<TSessionSaveDlg&>(shown);
      save.Controls().edtSessionFile->setText(QString::fromStdString(file));
      save.Controls().BtnSave->click();
    });
    TSessionSaveRequest request{"", "Import From Table Session(*.uld)|*.uld", "uld", "Save Session (x)"};
    EXPECT_TRUE(manager.SaveDialog(request));
    EXPECT_TRUE(dialog.Seen());
    // The dialog writes the chosen path back into the request.
    EXPECT_EQ(request.FileName, file);

    // The planned No must come back from Confirm unchanged, and the question text must reach the
    // prompter as given.
    prompter.PlanAnswer(false);
    EXPECT_FALSE(manager.Confirm("Save changed session now?"));
    EXPECT_EQ(prompter.Questions, (std::vector<std::string>{"Save changed session now?"}));
  }
  // Once the window is destroyed, both hooks are empty again.
  EXPECT_FALSE(manager.SaveDialog || manager.Confirm);
}

} // namespace
} // namespace apptest
