/*
 * Drives the logged-on main window's two object trees as a user would (right-click a node, click a
 * popup item, answer the dialog that opens) and checks the result both in the window and through a
 * second connection to each database. A Side pairs a provider kind with a flag, and
 * MainWindowObjects maps that flag to the side's view, tree, popup and checker connection, so each
 * test loops over kSides and repeats the same steps. Nodes are found through the view's own
 * selection by raw object name, so names that look like markup or like category texts are matched
 * as data rather than as shown text. PartReadTab adds a large table on each side and a saved copy
 * task, then checks that refreshing, dropping, querying in another tab and running the wizard
 * leave a half-read data tab able to fetch every row. WindowedErrors adds the windowed mode and an
 * error-level file appender for the test that kills the target's server connection.
 */
#include "MainWindowFixture.h"
#include "ObjectViewFixture.h"
#include "QueryRows.h"
#include "app/App.h"
#include "app/DBConvertFormManager.h"
#include "app/DBObjectView.h"
#include "app/Lithomere.h"
#include "app/WindowedStart.h"
#include "base/log/FileLogAppender.h"
#include "base/log/Log.h"
#include "base/log/LogUtils.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "db/DBObjectFactory.h"
#include "db/ResultRows.h"
#include "db/schema/DBDictionary.h"
#include "db/schema/TableDesign.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Files.h"
#include "support/GuiMode.h"
#include "support/HostileSqliteTables.h"
#include "support/MysqlKiller.h"
#include "support/RecordedReports.h"
#include "ui/data/DataCellText.h"
#include "ui/data/QueryTableModel.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/MDIPager.h"
#include "ui/pages/SessionPageFactory.h"
#include "ui/sql/SqlForm.h"
#include "ui/tables/CreateTableDlg.h"
#include "ui/tables/TableCreateExecuteForm.h"
#include "ui/wizard/WizardDlg.h"
#include "ui_CreateTableDlg.h"
#include "ui_MainForm.h"
#include "ui_TableCreateExecuteForm.h"

#include "../ui/CreateTableFixture.h"
#include "../ui/WizardDriver.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>

// What the main window does with the objects of each side, through its trees' popup menus, its
// actions and its dialogs, on the fixture's SQLite file and MariaDB schema.

namespace apptest {
namespace {

using testing::HasSubstr;

/// One side of the logged-on window, so that each test runs the same steps on both.
struct Side {
  // Provider name handed to fixture helpers such as Tables and HostileNames, and shown in every
  // trace; "SQLite" there selects the SQLite variant.
  std::string Kind;
  // True picks the source tree, popup, actions and a SQLite checker; false picks the target's and
  // the schema fixture's connection.
  bool IsSource;
};
// The order is relied on: kSides[0] is taken as the source and kSides[1] as the target where one
// side is needed by index.
const std::vector<Side> kSides = {{"SQLite", true}, {"MySQL", false}};

// Quotes the name with the side's identifier quoting, so hostile names can be placed in SQL text
// unchanged.
std::string Quoted(const Side& side, const std::string& name) {
  return side.IsSource ? testsupport::SqliteName(name) : testsupport::MysqlName(name);
}

// Returns the count as text, as FirstValue reads it; after three inserts into an empty table it is
// "3".
std::string Count(dac::Connection& connection, const std::string& quotedTable) {
  return clitest::FirstValue(connection, "select count(*) from " + quotedTable);
}

class MainWindowObjects : public LoggedOnWindow {
protected:
  // Showing the window and letting events run gives the trees and menus real geometry, which
  // PopupClick reads through visualItemRect and actionGeometry.
  MainWindowObjects() {
    window_->show();
    LetEventsRun();
  }

  TDBObjectView& View(const Side& side) const { return side.IsSource ? window_->SourceView() : window_->TargetView(); }
  QTreeWidget& Tree(const Side& side) const { return side.IsSource ? *Ui().tvSourceDB : *Ui().tvTargetDB; }
  QMenu& Popup(const Side& side) const { return side.IsSource ? window_->pmSourceDBTree() : window_->pmTargetDBTree(); }
  /// A second connection to the side's database, for checking what it holds.
  dac::Connection Checker(const Side& side) const {
    // The target checker comes from the schema fixture; the source opens its own SQLite connection
    // on the fixture's file.
    if (!side.IsSource) return schema_.Connect();
    dac::Connection connection("SQLite");
    connection.SetDatabase(SourceFile());
    connection.Connect();
    return connection;
  }

  /// Right-clicks the node and clicks item in the popup menu that opens, as a user does; what
  /// the item opens modally runs inside the click.
  void PopupClick(const Side& side, QTreeWidgetItem* node, QAction* item) const {
    // A failed ASSERT here only returns from this helper; the calling test goes on, and its later
    // expectations then report the effect.
    ASSERT_NE(node, nullptr);
    QTreeWidget& tree = Tree(side);
    // Scrolling first keeps the node's rectangle inside the viewport, so the point sent with the
    // signal lies on the node.
    tree.scrollToItem(node);
    // The signal is emitted directly instead of sending a right mouse press; the window's slot for
    // it must show the popup, which the next assertion checks.
    emit tree.customContextMenuRequested(tree.visualItemRect(node).center());
    QMenu& menu = Popup(side);
    ASSERT_TRUE(menu.isVisible());
    // actionGeometry is in the menu's own coordinates, which is what mouseClick on the menu
    // expects.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center());
    LetEventsRun();
    // A menu still open after the click is closed so the next PopupClick starts from a hidden menu
    // and its isVisible check stays meaningful.
    if (menu.isVisible()) menu.hide();
  }
  /// The object node listed under that raw name in a category; null when there is none.
  QTreeWidgetItem* Node(const Side& side, QTreeWidgetItem* category, const std::string& name) const {
    // SelectObject matches the raw object name through the view, so "Tables" as a table name or
    // "<b>x</b>" is found as data; on success the match is the current item.
    if (!SelectObject(View(side), category, name)) return nullptr;
    return Tree(side).currentItem();
  }
  std::vector<std::string> TreeTables(const Side& side) const {
    std::vector<std::string> names;
    QTreeWidgetItem* tables = View(side).TablesNode();
    // A missing tables node gives an empty list; each child is made current in turn, so the last
    // one stays selected afterwards.
    for (int i = 0; tables && i < tables->childCount(); ++i) {
      Tree(side).setCurrentItem(tables->child(i));
      names.push_back(View(side).GetSelectedObject()->Name);
    }
    // Sorting lets the result be compared with TableNames regardless of the tree's order.
    return Sorted(names);
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    // Only the texts are kept; the kinds are checked separately where they matter.
    for (const auto& [kind, text] : prompter_.Messages) texts.push_back(text);
    return texts;
  }
};

TEST_F(MainWindowObjects, DropFromThePopupCancelsOrDropsExactlyTheChosenTableKeepingTheBystanders) {
  for (const Side& side : kSides) {
    SCOPED_TRACE(side.Kind);
    dac::Connection checker = Checker(side);
    // Rows in the bystanders let the final counts show that their data, not just their names,
    // survived every drop.
    checker.ExecSQL("insert into " + Quoted(side, "t") + " values (1), (2), (3)");
    checker.ExecSQL("insert into " + Quoted(side, "keep") + " values (1), (2)");
    // Starts from the side's initial table list and shrinks by one name per confirmed drop.
    std::vector<std::string> expected = Sorted(Tables(side.Kind));
    for (const std::string& name : HostileNames(side.Kind)) {
      SCOPED_TRACE(name);
      // The first click is answered "no": the question must name the table and both the database
      // and the tree must stay as they were.
      prompter_.PlanAnswer(false);
      // The node is looked up afresh for each click, since a refresh of the tree may replace its
      // items.
      PopupClick(side, Node(side, View(side).TablesNode(), name), View(side).DropTableItem());
      ASSERT_FALSE(prompter_.Questions.empty());
      EXPECT_EQ(prompter_.Questions.back(), "Drop table " + PlainCellText(name) + "?");
      EXPECT_EQ(TableNames(checker), expected);

      prompter_.PlanAnswer(true);
      PopupClick(side, Node(side, View(side).TablesNode(), name), View(side).DropTableItem());
      // Only the dropped name leaves the expected list; the remaining hostile names stay expected
      // until their own turn.
      expected.erase(std::find(expected.begin(), expected.end(), name));
      EXPECT_EQ(TableNames(checker), expected);
      EXPECT_EQ(TreeTables(side), expected);
    }
    // Once every hostile name is dropped, only "t" and "keep" may remain, so no drop touched a
    // bystander whose name the hostile one contains.
    EXPECT_EQ(expected, Sorted(kBystanders));
    EXPECT_EQ(Count(checker, Quoted(side, "t")), "3");
    EXPECT_EQ(Count(checker, Quoted(side, "keep")), "2");
    // Neither the refused nor the confirmed drop may show a message box; only the questions are
    // expected.
    EXPECT_EQ(Messages(), std::vector<std::string>{});
  }
}

TEST_F(MainWindowObjects, StructureFromThePopupShowsKeysAndIndexesAndChangesNothing) {
  // "&" and angle brackets must reach the dialog as plain text and the node must still be found by
  // its raw name.
  const std::string table = "keys & <idx>";
  for (const Side& side : kSides) {
    SCOPED_TRACE(side.Kind);
    dac::Connection checker = Checker(side);
    // SQLite takes the unique constraint on the column and a separate named index, while MariaDB
    // declares both keys inline in the table.
    if (side.IsSource) {
      checker.ExecSQL("create table " + Quoted(side, table) +
                      " (id integer primary key, code varchar(20) unique, name varchar(40))");
      checker.ExecSQL("create index " + Quoted(side, "ix name") + " on " + Quoted(side, table) + " (name)");
    } else {
      checker.ExecSQL("create table " + Quoted(side, table) +
                      " (id integer primary key, code varchar(20), name varchar(40), unique key " +
                      Quoted(side, "uq code") + " (code), key " + Quoted(side, "ix name") + " (name))");
    }
    // Refreshing lets the tree list the table created behind the window's back by the checker.
    PopupClick(side, View(side).RootNode(), View(side).RefreshItem());
    // Snapshot used to prove that opening and confirming the structure dialog creates or drops
    // nothing.
    const std::vector<std::string> tablesBefore = TableNames(checker);

    std::vector<std::string> names, keys, indexColumns, indexTypes;
    std::string nameAfterTyping;
    bool tableNameEditable = true;
    // The handler is registered before the click because the dialog is modal and runs inside
    // PopupClick; it fills the outer variables by reference.
    uitest::WhenShown<TCreateTableDlg>([&](TCreateTableDlg& dialog) {
      Ui::TCreateTableDlg& ui = dialog.Controls();
      names = uitest::GridColumn(*ui.grdColumns, TTableDesign::kNameCell);
      keys = uitest::GridColumn(*ui.grdColumns, TTableDesign::kPrimaryKeyCell);
      indexColumns = uitest::GridColumn(*ui.grdIndexes, TTableDesign::kIndexColumnsCell);
      indexTypes = uitest::GridColumn(*ui.grdIndexes, TTableDesign::kIndexTypeCell);
      tableNameEditable = ui.edtTableName->isEnabled();
      // Typing into a cell changes nothing.
      ui.grdColumns->setCurrentCell(0, TTableDesign::kNameCell);
      ui.grdColumns->edit(ui.grdColumns->model()->index(0, TTableDesign::kNameCell));
      QTest::keyClicks(ui.grdColumns, "zz");
      QTest::keyClick(ui.grdColumns, Qt::Key_Return);
      nameAfterTyping = uitest::CellOf(*ui.grdColumns, 0, TTableDesign::kNameCell);
      // Confirming with OK must still leave the database untouched, as the later table check
      // shows.
      ui.OKBtn->click();
    });
    PopupClick(side, Node(side, View(side).TablesNode(), table), View(side).TableStructItem());
    EXPECT_EQ(names, (std::vector<std::string>{"id", "code", "name"}));
    // Only "id" is marked as primary key; the other two columns read "0".
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "0", "0"}));
    std::vector<std::string> indexes;
    // Each index is read as its columns followed by its type, for example "code " followed by the
    // unique marker.
    for (std::size_t i = 0; i < indexColumns.size(); ++i) indexes.push_back(indexColumns[i] + " " + indexTypes[i]);
    // A superset because either database may list further indexes, such as one for the primary
    // key.
    EXPECT_THAT(indexes, testing::IsSupersetOf({std::string("code ") + TTableDesign::kUnique,
                                                std::string("name ") + TTableDesign::kNonUnique}));
    EXPECT_FALSE(tableNameEditable);
    EXPECT_EQ(nameAfterTyping, "id");
    EXPECT_EQ(TableNames(checker), tablesBefore);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
  }
}

TEST_F(MainWindowObjects, CreateFromThePopupAddsTheTypedTableAndTheTreeShowsIt) {
  // The dialog refuses blanks in a new table's name.
  const std::string table = "made_<here>&now";
  for (const Side& side : kSides) {
    SCOPED_TRACE(side.Kind);
    // Cleared per side so the message check sees only this side's creation message.
    prompter_.Clear();
    uitest::WhenShown<TCreateTableDlg>([&](TCreateTableDlg& dialog) {
      Ui::TCreateTableDlg& ui = dialog.Controls();
      ui.edtTableName->clear();
      QTest::keyClicks(ui.edtTableName, QString::fromStdString(table));
      ui.btnInsertColumn->click();
      // The inserted column becomes the current row, and that is where the name and type are
      // typed.
      const int row = ui.grdColumns->currentRow();
      uitest::TypeIntoCell(*ui.grdColumns, row, TTableDesign::kNameCell, "id");
      // Each side gets a type name its own dialect accepts.
      uitest::TypeIntoCell(*ui.grdColumns, row, TTableDesign::kDataTypeCell, side.IsSource ? "INTEGER" : "int");
      // Registered before OK because the execute form opens modally inside OK's click; clicking
      // its BitBtn1 lets the creation go ahead.
      uitest::WhenShown<TTableCreateExecuteForm>(
          [](TTableCreateExecuteForm& form) { form.Controls().BitBtn1->click(); });
      ui.OKBtn->click();
    });
    PopupClick(side, View(side).RootNode(), View(side).CreateTableItem());
    // Exactly one message, naming the table by its raw name.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Table " + table + " created."});
    dac::Connection checker = Checker(side);
    std::vector<std::string> expected = Tables(side.Kind);
    expected.push_back(table);
    EXPECT_EQ(TableNames(checker), Sorted(expected));
    // The tree lists the new table without a Refresh click, so the window updates it after the
    // creation.
    EXPECT_EQ(TreeTables(side), Sorted(expected));
  }
}

/// A table of many rows on each side, a data tab of it opened through the window reading only
/// its first rows, and a task from the source's "t" into the target's "copied" saved as a session
/// file the window can open.
class PartReadTab : public MainWindowObjects {
protected:
  // Must equal the 100000 written into both inserts below; the row and last-value checks depend on
  // it.
  static constexpr int kRows = 100000;

  PartReadTab() {
    dac::Connection source = Checker(kSides[0]);
    source.ExecSQL("create table big (id integer primary key)");
    // A recursive CTE generates the numbers 1 to 100000 as the ids.
    source.ExecSQL("insert into big with recursive c(i) as (select 1 union all select i + 1 from c where i < 100000) "
                   "select i from c");
    // The copy task copies these three rows, so each wizard run adds 3 rows to "copied".
    source.ExecSQL("insert into t values (1), (2), (3)");
    dac::Connection target = Checker(kSides[1]);
    target.ExecSQL("create table big (id integer primary key)");
    // MariaDB's sequence table seq_1_to_100000 yields the same ids as the SQLite side.
    target.ExecSQL("insert into big select seq from seq_1_to_100000");
    target.ExecSQL("create table copied (id integer)");
    // Both trees are refreshed so "big" and "copied" appear as nodes.
    for (const Side& side : kSides) PopupClick(side, View(side).RootNode(), View(side).RefreshItem());

    // A table-to-table session from source "t" into target "copied" in append mode; each table
    // name is set before Refresh, and columns and fields are chosen after it.
    auto session = TLithomere::Instance().GetSessionObjectFactory().NewSession(
        std::make_unique<TConvertTypeOptions>("TableToTable"));
    auto& from = dynamic_cast<TTableSourceOptions&>(*session->SourceSetOptions->SourceOptions);
    from.SetTableName("t");
    from.Refresh();
    from.SelectAllColumns();
    auto& dest = dynamic_cast<TTableDestOptions&>(*session->DestSetOptions->DestOptions);
    dest.SetTableName("copied");
    dest.SetLoadType(TLoadType::Append);
    dest.Refresh();
    dest.AddAllFieldsAutoDetect();
    session->SaveToFile(SessionFile());
    // The window uses this global for session pages; the destructor resets it to null so no later
    // test reaches the destroyed pages_.
    CurrentSessionPageFactory = &pages_;
  }
  ~PartReadTab() override { CurrentSessionPageFactory = nullptr; }

  // The file name holds a space, so the path passes through StartTask's argument unchanged.
  std::string SessionFile() const { return dir_.File("copy t.uld"); }

  /// Opens the data of "big" through the window's action; the tab has read its first rows only.
  TSqlForm* OpenBig(const Side& side) {
    QTreeWidgetItem* node = Node(side, View(side).TablesNode(), "big");
    // Null when "big" is not in the tree, when no data form opened, or when it has no rows or has
    // already read them all.
    if (!node) return nullptr;
    (side.IsSource ? Ui().actSourceViewTableData : Ui().actTargetViewTableData)->trigger();
    auto* form = Tabs().currentWidget()->findChild<TSqlForm*>();
    // AtEnd false proves that the tab has read only part of the 100000 rows.
    if (!form || !form->Rows() || form->Rows()->AtEnd()) return nullptr;
    return form;
  }

  /// The wizard of the saved task, opened through the window and run to its end.
  void RunTask() {
    uitest::WizardDriver driver;
    // Three Next clicks go through the pages; then qWaitFor processes events until Close is
    // enabled, which marks the end of the run, or its timeout passes.
    for (int page = 0; page < 3; ++page) driver.Then([] { uitest::WizardDriver::Click("btnNext"); });
    driver.Then([] {
      auto* close = uitest::WizardDriver::Page().findChild<QPushButton*>("btnClose");
      ASSERT_NE(close, nullptr);
      ASSERT_TRUE(QTest::qWaitFor([close] { return close->isEnabled(); }));
      close->click();
    });
    // Start the run; then keep the session file as it is.
    prompter_.PlanAnswer(true);
    // Answers are used in order: "yes" to start converting, "no" to saving the changed session, as
    // the question checks below confirm.
    prompter_.PlanAnswer(false);
    // Drive runs the queued page steps while StartTask's modal wizard is open.
    driver.Drive([&] { window_->StartTask("SessionTable|" + SessionFile()); });
    ASSERT_EQ(prompter_.Questions.size(), 2u);
    EXPECT_EQ(prompter_.Questions[0], "Start Converting?");
    EXPECT_THAT(prompter_.Questions[1], testing::StartsWith("Save changed session now?"));
  }

  TDBToDBSessionPageFactory pages_;
};

TEST_F(PartReadTab, RefreshDropAnotherTabsQueryAndARunWorkAndTheTabStillReadsEveryRow) {
  struct Step {
    std::string What;
    /// Done before the tab opens: a second connection cannot write to a SQLite file being read.
    std::function<void(const Side&)> Prepare;
    std::function<void(const Side&)> Act;
    /// Whether it did its work, checked afterwards.
    std::function<void(const Side&)> Check;
  };
  // Counts wizard runs across both sides; "copied" must hold 3 rows after the first run and 6
  // after the second.
  int runs = 0;
  const std::vector<Step> steps = {
      {"refresh",
       [&](const Side& side) {
         // The table is named after the side, for example "new SQLite", so each side's refresh has
         // its own table to show.
         Checker(side).ExecSQL("create table " + Quoted(side, "new " + side.Kind) + " (id integer)");
       },
       [&](const Side& side) { PopupClick(side, View(side).RootNode(), View(side).RefreshItem()); },
       [&](const Side& side) { EXPECT_THAT(TreeTables(side), testing::Contains("new " + side.Kind)); }},
      {"drop", [](const Side&) {},
       [&](const Side& side) {
         prompter_.PlanAnswer(true);
         // The name holds a statement separator; the check then requires that name gone and "keep"
         // still present.
         PopupClick(side, Node(side, View(side).TablesNode(), "a;drop table keep;--"), View(side).DropTableItem());
       },
       [&](const Side& side) {
         dac::Connection checker = Checker(side);
         EXPECT_THAT(TableNames(checker), testing::Not(testing::Contains("a;drop table keep;--")));
         EXPECT_THAT(TableNames(checker), testing::Contains("keep"));
       }},
      {"another tab's query", [](const Side&) {},
       [&](const Side& side) {
         (side.IsSource ? Ui().actQuerySource : Ui().actQueryTarget)->trigger();
         auto* query = Tabs().currentWidget()->findChild<TSqlForm*>();
         ASSERT_NE(query, nullptr);
         query->SetSql("select count(*) from keep");
         query->Run();
         // On failure the tab's info text is printed to show the error.
         ASSERT_TRUE(query->GridShown()) << query->memInfo().toPlainText().toStdString();
         EXPECT_EQ(query->Model()->Value(0, 0), "0");
       },
       [](const Side&) {}},
      {"a run of the wizard", [](const Side&) {},
       [&](const Side&) {
         RunTask();
         ++runs;
       },
       [&](const Side&) {
         dac::Connection target = Checker(kSides[1]);
         EXPECT_EQ(Count(target, "copied"), std::to_string(3 * runs));
       }},
  };
  // Each step runs on each side with a fresh data tab: the tab opens after Prepare and stays
  // half-read while the step acts.
  for (const Side& side : kSides)
    for (const Step& step : steps) {
      SCOPED_TRACE(side.Kind + ", " + step.What);
      step.Prepare(side);
      TSqlForm* data = OpenBig(side);
      ASSERT_NE(data, nullptr) << "no part-read data tab";
      step.Act(side);
      step.Check(side);
      EXPECT_EQ(Messages(), std::vector<std::string>{});
      // The data tab's info text must not report itself busy after another operation used the same
      // side.
      EXPECT_THAT(data->memInfo().toPlainText().toStdString(), testing::Not(HasSubstr("busy")));
      // Fetching the rest must still work after the step; the first and last ids, 1 and 100000,
      // prove no row was lost or repeated.
      data->Model()->FetchAll();
      ASSERT_EQ(data->Model()->rowCount(), kRows);
      EXPECT_EQ(data->Model()->Value(0, 0), "1");
      EXPECT_EQ(data->Model()->Value(kRows - 1, 0), std::to_string(kRows));
      prompter_.Clear();
      // Closing every form ends the tab's read, so the next step's Prepare can write to the SQLite
      // file.
      ASSERT_TRUE(window_->FormManager().CloseAllForms());
    }
}

/// What the windowed run adds for errors that reach a slot's guard, beside the windows' error
/// hooks of the fixture: the windowed mode and the error log "exception.log".
class WindowedErrors {
public:
  // The appender writes error-level entries to the exception log file and is added to the default
  // logger for this object's lifetime.
  WindowedErrors() : exceptionLog_(GetExceptionLogFileName()) {
    exceptionLog_.SetLevelError();
    TLog::GetDefaultLogger().AddAppender(exceptionLog_);
  }
  ~WindowedErrors() { TLog::GetDefaultLogger().RemoveAppender(exceptionLog_); }
  // The default logger holds this object's appender until the destructor removes it, so the object
  // is neither copied nor assigned.
  WindowedErrors(const WindowedErrors&) = delete;
  WindowedErrors& operator=(const WindowedErrors&) = delete;

  std::string LogText() const {
    // An empty text when nothing has been logged yet and the file does not exist.
    return rtl::FileExists(exceptionLog_.GetFileName()) ? rtl::ReadFileBytes(exceptionLog_.GetFileName()) : "";
  }

private:
  // Declared before exceptionLog_, so the windowed mode is set before the appender is added and is
  // left only after it is removed.
  testsupport::GuiMode guiMode_;
  TFileLogAppender exceptionLog_;
};

TEST_F(MainWindowObjects, RefreshOnAKilledTargetLogsAndShowsTheServersMessagePlainlyAndKeepsTheTree) {
  const Side& target = kSides[1];
  // Created before the kill so the refresh's error reaches the log file.
  WindowedErrors errors;
  const std::vector<std::string> before = TreeTables(target);
  const std::vector<std::string> sourceBefore = TreeTables(kSides[0]);
  testsupport::MysqlKiller killer;
  // Kills the server connection the target side itself uses, looked up by its id, so the window's
  // next query finds it gone.
  killer.Kill(testsupport::MysqlKiller::IdOf(TargetSide().GetConnection()));
  // Cleared so the checks below count only the refresh's messages.
  prompter_.Clear();

  PopupClick(target, View(target).RootNode(), View(target).RefreshItem());

  // The server's answer, in a plain error box: no exception report.
  ASSERT_EQ(prompter_.Messages.size(), 1u);
  EXPECT_EQ(prompter_.Messages[0].first, TMessageKind::Error);
  const std::string message = prompter_.Messages[0].second;
  // Any of three lost-connection wordings from the server or client is accepted.
  EXPECT_THAT(message, testing::AnyOf(HasSubstr("server has gone away"), HasSubstr("Lost connection"),
                                      HasSubstr("Connection was killed")));
  // The exception log sits in the app folder under XDG_CONFIG_HOME.
  EXPECT_EQ(GetExceptionLogFileName(), std::string(std::getenv("XDG_CONFIG_HOME")) + "/Lithomere/exception.log");
  EXPECT_THAT(errors.LogText(), HasSubstr(message));
  EXPECT_EQ(TreeTables(target), before);
  // The root still shows the schema name, so the failed refresh left the tree as it was.
  EXPECT_EQ(View(target).RootNode()->text(0).toStdString(), schema_.Name());
  // The window goes on: the source side still answers.
  EXPECT_TRUE(window_->isVisible());
  // The source side's refresh adds no message, so the count stays at the one error box.
  PopupClick(kSides[0], View(kSides[0]).RootNode(), View(kSides[0]).RefreshItem());
  EXPECT_EQ(TreeTables(kSides[0]), sourceBefore);
  EXPECT_EQ(prompter_.Messages.size(), 1u);
  // No exception report was recorded, only the plain error box.
  EXPECT_TRUE(reports_.Messages.empty());
}

} // namespace
} // namespace apptest
