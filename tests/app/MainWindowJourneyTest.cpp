// One journey through the main window as a German user makes it: log on through the logon
// dialog, the start-task dialog's "Import From Table" through the real wizard pages into a new
// table, its data in a tab, views, schema switches, the database information, log off and log
// on elsewhere. The process runs under de_DE.UTF-8 (see GermanLocaleMain.cpp).

#include "MainWindowFixture.h"
#include "ObjectViewFixture.h"
#include "QueryRows.h"
#include "app/DBConvertFormManager.h"
#include "app/DBInfoDlg.h"
#include "app/DBObjectView.h"
#include "app/Lithomere.h"
#include "db/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "db/schema/TableDesign.h"
#include "platform/rtl/Convert.h"
#include "support/ConfigHome.h"
#include "support/MysqlSchema.h"
#include "support/RecordedReports.h"
#include "support/ScriptedPrompter.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "ui/data/DataCellText.h"
#include "ui/data/DataGridView.h"
#include "ui/data/NameComboBox.h"
#include "ui/data/QueryTableModel.h"
#include "ui/dialogs/WindowErrorHooks.h"
#include "ui/forms/MDIPager.h"
#include "ui/logon/DBToDBLogonForm.h"
#include "ui/logon/MysqlLogonForm.h"
#include "ui/logon/SqliteLogonForm.h"
#include "ui/pages/OpenTableDlg.h"
#include "ui/pages/OutputDlg.h"
#include "ui/pages/SessionPageFactory.h"
#include "ui/pages/SetTableDlg.h"
#include "ui/sql/SqlForm.h"
#include "ui/tables/CreateTableDlg.h"
#include "ui/tables/TableCreateExecuteForm.h"
#include "ui_CreateTableDlg.h"
#include "ui_DBInfoDlg.h"
#include "ui_DBToDBLogonForm.h"
#include "ui_MainForm.h"
#include "ui_MysqlLogonForm.h"
#include "ui_OpenTableDlg.h"
#include "ui_SetTableDlg.h"
#include "ui_SqliteLogonForm.h"
#include "ui_TableCreateExecuteForm.h"

#include "../ui/CreateTableFixture.h"
#include "../ui/LogonDialogFixture.h"
#include "../ui/ModalDialog.h"
#include "../ui/MysqlAccount.h"
#include "../ui/WizardDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <iostream>

namespace apptest {
namespace {

using Strings = std::vector<std::string>;
using testing::HasSubstr;
using uitest::WizardDriver;

// The test asserts that LC_CTYPE is exactly this locale before it starts the journey.
constexpr const char* kLocale = "de_DE.UTF-8";
const std::string kHardTable = "hard values";
/// The target table the wizard creates: the source's name made a valid name.
const std::string kNewTable = "hard_values";
/// The row of "amount" in the create-table dialog's column grid.
constexpr int kAmountColumn = 3;
/// The column of "txt" in the data tab.
constexpr int kTextColumn = 1;

/// The source rows of hard values, one column each: NULL beside empty text, CR LF, 4-byte UTF-8,
/// the 64-bit extremes, a decimal of many digits, a date-time and a blob holding NULs.
constexpr const char* kHardRows =
    "insert into \"hard values\" values "
    "(1, null, 9223372036854775807, '12345678901234567890.123456789012345678', '2024-02-29 23:59:58', x'00ff00'),"
    "(2, '', -9223372036854775808, '-0.000000000000000001', '1999-12-31 00:00:01', x'6100620063'),"
    "(3, 'one' || char(13, 10) || 'two', 0, '0.5', null, null),"
    "(4, 'emoji ' || char(128512) || ' clef ' || char(119070), 1, null, '2000-01-01 00:00:00', x'')";

/// The source rows as the target table gives them back: its date-times carry six places of
/// fraction, its amounts the eighteen places of decimal(38,18); every other value as it was.
std::vector<clitest::Row> AsTarget(std::vector<clitest::Row> rows) {
  // Column indexes into a row, and the fraction width of decimal(38,18). For "0.5": size 3, point
  // at 1, so 3-1-1 = 1 place exists and 17 zeros are appended.
  constexpr std::size_t kAmount = 3, kStamp = 4, kPlaces = 18;
  for (clitest::Row& row : rows) {
    // A NULL stamp (row 3) stays NULL; a present one gains the six fraction places.
    if (row[kStamp]) *row[kStamp] += ".000000";
    if (std::optional<std::string>& amount = row[kAmount])
      *amount += std::string(kPlaces - (amount->size() - amount->find('.') - 1), '0');
  }
  return rows;
}

/// The raw names under a category, in tree order, read through the view's selection.
Strings ObjectNames(TDBObjectView& view, QTreeWidgetItem* category) {
  Strings names;
  for (int i = 0; category && i < category->childCount(); ++i) {
    category->treeWidget()->setCurrentItem(category->child(i));
    const auto object = view.GetSelectedObject();
    // A node that gives no selected object still takes a slot, so the lists' lengths stay
    // comparable.
    names.push_back(object ? object->Name : "<not an object>");
  }
  return names;
}

Strings ShownTexts(const QTreeWidgetItem* node) { return ObjectViewWindow::Texts(node); }

Strings Shown(const Strings& names) {
  Strings texts;
  // Maps each raw name through PlainCellText, giving the texts that are compared with the texts
  // the tree shows.
  for (const std::string& name : names) texts.push_back(PlainCellText(name));
  return texts;
}

/// The rows of a data tab's grid, read to the end: each cell's exact bytes, NULL apart.
std::vector<clitest::Row> GridRows(QueryTableModel& model) {
  // Fetches every row first, so rowCount counts all of them and not only the rows loaded so far.
  model.FetchAll();
  std::vector<clitest::Row> rows;
  for (int row = 0; row < model.rowCount(); ++row) {
    clitest::Row values;
    for (int column = 0; column < model.columnCount(); ++column) {
      const QModelIndex index = model.index(row, column);
      // The NULL role is checked before the value, so row 1's NULL txt and row 2's empty txt stay
      // apart.
      if (model.data(index, QueryTableModel::kNullRole).toBool())
        values.push_back(std::nullopt);
      else
        values.push_back(model.data(index, QueryTableModel::kValueRole).toByteArray().toStdString());
    }
    rows.push_back(values);
  }
  return rows;
}

/// The main window on a fresh home, an account of the private MariaDB that sees three schemas
/// of its own (a: the first logon, b: switched to and logged on to later, c: dropped while
/// listed) and two SQLite files (the source with the hard values, and another one).
class MainWindowJourney : public testing::Test {
protected:
  // The account gets three schemas, read back in order by A(), B() and C().
  MainWindowJourney() : account_(3) {
    ::setenv("HOME", home_.Path().c_str(), 1);
    dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
    source.ExecSQL("create table \"hard values\" (id integer, txt text, big integer, amount text, stamp datetime, "
                   "bin blob)");
    source.ExecSQL(kHardRows);
    dac::Connection a = Connect(A());
    // The source file and schema a each get the bystanders, one row 7 in t, and the views;
    // ExpectViewsApart later expects each view to give back that single row.
    for (dac::Connection* connection : {&source, &a}) {
      for (const std::string& name : kBystanders) CreateTable(*connection, name);
      connection->ExecSQL("insert into t values (7)");
      for (const std::string& name : kViews) CreateView(*connection, name);
    }
    dac::Connection other = dbtest::ConnectSqliteFile(dir_, "other.db");
    other.ExecSQL("create table elsewhere (id integer)");
    Connect(B()).ExecSQL("create table `in b` (id int)");
    // The singleton is created before the session page factory is set and before the window is
    // built.
    TLithomere::Instance();
    CurrentSessionPageFactory = &pages_;
    window_ = std::make_unique<TMainForm>();
    window_->resize(1000, 700);
  }

  // The window is destroyed before the page factory pointer is cleared and both logons are closed,
  // so it never outlives either.
  ~MainWindowJourney() override {
    window_.reset();
    CurrentSessionPageFactory = nullptr;
    SourceSide().GetDBLogon().Logoff();
    TargetSide().GetDBLogon().Logoff();
  }

  const std::string& A() const { return account_.Schemas()[0]; }
  const std::string& B() const { return account_.Schemas()[1]; }
  const std::string& C() const { return account_.Schemas()[2]; }
  dac::Connection Connect(const std::string& schema) const {
    dac::Connection connection = testsupport::NewMysqlConnection(account_.Server(), schema);
    connection.Connect();
    return connection;
  }
  static TDBObjectFactory& SourceSide() { return *TLithomere::Instance().GetSourceDBObjectFactory(); }
  static TDBObjectFactory& TargetSide() { return *TLithomere::Instance().GetTargetDBObjectFactory(); }
  Ui::TMainForm& Ui() const { return window_->Controls(); }
  QTabWidget& Tabs() const { return *Ui().pgcChild; }
  std::string TabCaption(int index) const { return window_->FormManager().Pager().TabCaption(index); }
  TSqlForm& TabForm(int index) const { return *Tabs().widget(index)->findChild<TSqlForm*>(); }
  std::string CurrentDatabase() const { return clitest::FirstValue(TargetSide().GetConnection(), "select database()"); }

  /// Fills both sides of the logon dialog as a user does, connects each and presses OK.
  void LogOnWith(QDialog& dialog, const std::string& sqliteFile, const std::string& schema) const {
    // Fills the source tab first, then the target tab, connecting each with its own button before
    // the dialog-wide Connect acts as OK.
    auto& logon = dynamic_cast<TDBToDBLogonForm&>(dialog);
    using Test = uitest::LogonDialogTest;
    logon.Controls().pgcDB->setCurrentWidget(logon.Controls().tsSource);
    auto& sqlite = dynamic_cast<TSqliteLogonForm&>(logon.SourceFrame());
    Test::Type(*sqlite.Controls().edtSqliteFile, sqliteFile);
    // The source connects while its tab is current; only then does the test switch to the target
    // tab.
    Test::Click(*sqlite.findChild<QAbstractButton*>("btnConnect"));
    logon.Controls().pgcDB->setCurrentWidget(logon.Controls().tsDest);
    auto& mysql = dynamic_cast<TMysqlLogonForm&>(logon.TargetFrame());
    Ui::TMysqlLogonForm& ui = mysql.Controls();
    ui.pgcLogon->setCurrentWidget(ui.tsMySQL);
    Test::Type(*ui.edUsername, account_.Server().user);
    Test::Type(*ui.edPassword, account_.Server().password);
    Test::Type(*ui.edServer, account_.Server().host);
    Test::Type(*ui.edPort, std::to_string(account_.Server().port));
    // The schema is typed into the editable database combo, as a user would type a name that is
    // not listed.
    Test::Type(*ui.cbbDatabase->lineEdit(), schema);
    Test::Click(*mysql.findChild<QAbstractButton*>("btnConnect"));
    // Pressing btConnect with both sides connected closes the logon dialog.
    Test::Click(*logon.Controls().btConnect);
  }

  /// Title and tab captions name both sides by their logons, and no password shows.
  void ExpectLoggedOnTo(const std::string& sqliteFile, const std::string& schema) const {
    const testsupport::MysqlServer& server = account_.Server();
    const std::string title = Title(*window_);
    // For example: "Lithomere -- Source SQLite: /tmp/x/source.db  Target MySQL:
    // user@host:3306:schema", with two spaces before "Target".
    EXPECT_EQ(title, "Lithomere -- Source SQLite: " + sqliteFile + "  Target MySQL: " + server.user + "@" +
                         server.host + ":" + std::to_string(server.port) + ":" + schema);
    // Checks the trimmed password, so stray whitespace around it cannot make the check pass by
    // chance.
    EXPECT_THAT(title, testing::Not(HasSubstr(rtl::Trim(server.password))));
    EXPECT_EQ(Ui().pgcDB->tabText(0).toStdString(), "SQLite (Source)");
    EXPECT_EQ(Ui().pgcDB->tabText(1).toStdString(), "MySQL (Target)");
  }

  /// The schema list, the tree's root, the view, the connection and the tree all on schema.
  void ExpectTargetOn(const std::string& schema, const Strings& tables) const {
    TDBObjectView& view = window_->TargetView();
    EXPECT_EQ(Ui().cbbTargetSchema->currentText().toStdString(), schema);
    EXPECT_EQ(view.RootNode()->text(0).toStdString(), schema);
    EXPECT_EQ(view.GetSchema(), schema);
    EXPECT_EQ(CurrentDatabase(), schema);
    // Sorted on both sides, since tree order is not what this checks.
    EXPECT_EQ(Sorted(ObjectNames(view, view.TablesNode())), Sorted(tables));
  }

  void PickTargetSchema(const std::string& schema) const {
    QComboBox& list = *Ui().cbbTargetSchema;
    // An exact match, so a schema whose name only contains the wanted one is not picked.
    const int index = list.findText(QString::fromStdString(schema), Qt::MatchExactly);
    ASSERT_GE(index, 0) << schema << " is not listed";
    list.setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt emits only for user choices;
    // emitting it by hand runs the window's schema switch.
    emit list.activated(index);
  }

  void RunTheFirstActivation();
  void PlanTheWizard();
  void OpenTheNewTableByDoubleClick();
  void ExpectViewsApart();
  void SwitchSchemas();
  void ShowDatabaseInformation();
  void LogOffWithOpenTabs();
  void LogOnElsewhere();

  testsupport::TempDir home_;
  testsupport::ConfigHome config_;
  testsupport::TempDir dir_;
  uitest::MysqlAccount account_;
  testsupport::ScriptedPrompter prompter_;
  testsupport::RecordedReports reports_;
  const TWindowErrorHooks hooks_;
  TDBToDBSessionPageFactory pages_;
  WizardDriver driver_;
  std::unique_ptr<TMainForm> window_;
  std::vector<clitest::Row> sourceRows_;
};

void MainWindowJourney::PlanTheWizard() {
  // The chain waits for the first wizard page, then runs each step on the page shown at that
  // moment.
  driver_.Await([] { return !WizardDriver::VisiblePages().empty(); })
      .Then([] {
        auto& page = dynamic_cast<TOpenTableDlg&>(WizardDriver::Page());
        // Picks the source table by its raw name, which contains a space.
        ASSERT_TRUE(SelectComboName(*page.Form().cbbSourceTable, kHardTable));
        WizardDriver::Click("btnNext");
      })
      .Then([this] {
        auto& page = dynamic_cast<TSetTableDlg&>(WizardDriver::Page());
        Ui::TSetTableDlg& ui = page.Controls();
        EXPECT_EQ(ComboName(*ui.cbbDestSchema), A());
        std::string createSql;
        // The handlers are registered before the clicks that raise these dialogs: the create-table
        // handler before btnNewTable, and the execute-form handler before OKBtn.
        uitest::WhenShown<TCreateTableDlg>([&](TCreateTableDlg& dialog) {
          EXPECT_EQ(dialog.Controls().edtTableName->text().toStdString(), kNewTable);
          // The amounts become exact decimals of the target, typed as a user does.
          uitest::TypeIntoCell(*dialog.Controls().grdColumns, kAmountColumn, TTableDesign::kDataTypeCell,
                               "decimal(38,18)");
          // A key, so that the rows can be changed in a data tab.
          uitest::ToggleCell(*dialog.Controls().grdColumns, 0, TTableDesign::kPrimaryKeyCell);
          uitest::WhenShown<TTableCreateExecuteForm>([&](TTableCreateExecuteForm& form) {
            // Captures the generated CREATE statement, which is checked after the dialogs close.
            createSql = form.Controls().edtSql->Bytes();
            form.Controls().BitBtn1->click();
          });
          dialog.Controls().OKBtn->click();
        });
        ui.btnNewTable->click();
        // The new table is set as the destination once the create dialog has closed.
        EXPECT_EQ(ComboName(*ui.cbbDestTable), kNewTable);
        EXPECT_THAT(createSql, HasSubstr("`amount` decimal(38,18)"));
        EXPECT_THAT(createSql, HasSubstr("PRIMARY KEY(`id`)"));
        WizardDriver::Click("btnNext");
      })
      .Then([this] {
        // Answers yes to "Start Converting?", the prompt this click raises.
        prompter_.PlanAnswer(true);
        WizardDriver::Click("btnNext");
      })
      .Await([] {
        const std::vector<TWizardDlg*> pages = WizardDriver::VisiblePages();
        auto* page = pages.size() == 1 ? dynamic_cast<TOutputDlg*>(pages[0]) : nullptr;
        // Done means a single output page that is neither running nor about to start, with Close
        // enabled.
        return page && !page->Running && !page->StartPending && page->findChild<QPushButton*>("btnClose")->isEnabled();
      })
      .Then([this] {
        const QString memo = WizardDriver::Page().findChild<QPlainTextEdit*>("memOutput")->toPlainText();
        // Four records, one per row inserted by kHardRows.
        EXPECT_TRUE(memo.contains("4 records")) << memo.toStdString();
        // Answers no to the "Save changed session now?" prompt that Close raises.
        prompter_.PlanAnswer(false);
        WizardDriver::Click("btnClose");
      });
}

void MainWindowJourney::RunTheFirstActivation() {
  // The first show raises the logon dialog and then the start-task dialog; clicking its
  // lblWizardTable label starts the import wizard.
  ModalSequence dialogs({
      [&](QDialog& logon) { LogOnWith(logon, dir_.File("source.db"), A()); },
      [](QDialog& tasks) { QTest::mouseClick(tasks.findChild<QWidget*>("lblWizardTable"), Qt::LeftButton); },
  });
  PlanTheWizard();
  // The wizard steps run inside Drive while the window shows, and the wait allows up to two
  // minutes for both dialogs and every wizard page to be gone.
  driver_.Drive([&] {
    window_->show();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return dialogs.Shown().size() == 2 && WizardDriver::VisiblePages().empty(); }, 120000));
  });
  EXPECT_EQ(dialogs.Shown(), (Strings{"TDBToDBLogonForm", "TStartTaskDlg"}));
  ExpectLoggedOnTo(dir_.File("source.db"), A());

  // The rows arrived as they are in the source, byte for byte.
  dac::Connection target = Connect(A());
  // Compared through AsTarget, since the target adds fraction places to stamps and amounts.
  EXPECT_EQ(clitest::QueryRows(target, "select * from `hard_values` order by id"), AsTarget(sourceRows_));
  EXPECT_EQ(prompter_.Shown,
            (Strings{"Table hard_values created.", "Start Converting?",
                     "Save changed session now?\r\nFrom : DB: " + dir_.File("source.db") +
                         ", Table: hard values\r\nTo : DB: " + TargetSide().GetDBLogon().GetDescription() +
                         ", Table: " + A() + ".hard_values"}));
  EXPECT_EQ(reports_.Messages, Strings{});
  // Cleared so that later steps check only their own prompts.
  prompter_.Clear();

  // The start-task dialog came once: later activations show nothing.
  uitest::OnModalDialog later([](QDialog&) {});
  window_->hide();
  window_->show();
  LetEventsRun();
  EXPECT_FALSE(later.Seen());
}

void MainWindowJourney::OpenTheNewTableByDoubleClick() {
  TDBObjectView& view = window_->TargetView();
  // Refreshes the target tree so that it lists the table the wizard just created.
  view.RefreshItem()->trigger();
  Ui().pgcDB->setCurrentIndex(1);
  QTreeWidget& tree = *Ui().tvTargetDB;
  QTreeWidgetItem* node = nullptr;
  for (int i = 0; i < view.TablesNode()->childCount(); ++i)
    if (view.TablesNode()->child(i)->text(0).toStdString() == kNewTable) node = view.TablesNode()->child(i);
  ASSERT_NE(node, nullptr) << testing::PrintToString(ShownTexts(view.TablesNode()));
  tree.scrollToItem(node);
  // The point is taken after scrolling, so it lies inside the viewport.
  const QPoint at = tree.visualItemRect(node).center();
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
  // A single click first selects the node, as a user's double click does, and the double click
  // then opens the data tab.
  QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(Tabs().count(), 1);
  EXPECT_EQ(TabCaption(0), "Target MySQL: select * from `" + A() + "`.`hard_values`");

  // Every cell holds the source's value; numbers, dates and plain text show as the source has them.
  QueryTableModel& model = *TabForm(0).Model();
  std::vector<clitest::Row> shown = GridRows(model);
  std::sort(shown.begin(), shown.end(),
            [](const clitest::Row& a, const clitest::Row& b) { return std::stoll(*a[0]) < std::stoll(*b[0]); });
  EXPECT_EQ(shown, AsTarget(sourceRows_));

  for (int row = 0; row < model.rowCount(); ++row)
    for (int column = 0; column < 5; ++column) {
      const auto value = model.Value(row, column);
      if (value && value->find('\n') != std::string::npos) continue;
      SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
      // A NULL cell must show as "NULL", and every other cell as its exact value, even under the
      // German locale.
      EXPECT_EQ(model.data(model.index(row, column)).toString().toStdString(), value.value_or("NULL"));
    }
}

void MainWindowJourney::ExpectViewsApart() {
  struct Side {
    TDBObjectView& View;
    Strings Tables;
  };
  // The source keeps "hard values" and the target holds the new table; both sides share the
  // bystanders and views.
  for (const Side& side : {Side{window_->SourceView(), {"hard values", "keep", "t"}},
                           Side{window_->TargetView(), {kNewTable, "keep", "t"}}}) {
    TDBObjectView& view = side.View;
    SCOPED_TRACE(view.RootNode()->text(0).toStdString());
    EXPECT_EQ(Sorted(ObjectNames(view, view.TablesNode())), Sorted(side.Tables));
    EXPECT_EQ(Sorted(ObjectNames(view, view.ViewsNode())), Sorted(kViews));
    // The tree shows the views' plain cell texts, while the selection gives back their raw names.
    EXPECT_EQ(Sorted(ShownTexts(view.ViewsNode())), Sorted(Shown(kViews)));
    for (const std::string& name : kViews) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(SelectObject(view, view.ViewsNode(), name));
      // A view cannot be dropped and has no table structure, so both actions stay disabled.
      EXPECT_FALSE(view.DropTableItem()->isEnabled());
      EXPECT_FALSE(view.TableStructItem()->isEnabled());
      const int before = Tabs().count();
      view.TableDataItem()->trigger();
      ASSERT_EQ(Tabs().count(), before + 1);
      QueryTableModel* model = TabForm(before).Model();
      ASSERT_NE(model, nullptr);
      // Each view gives back the single row 7 of t.
      EXPECT_EQ(GridRows(*model), (std::vector<clitest::Row>{{"7"}}));
    }
  }
  // Prints the last message only when the list is not empty, since a message must be present for
  // the check to fail.
  EXPECT_TRUE(prompter_.Messages.empty()) << prompter_.Messages.back().second;
}

void MainWindowJourney::SwitchSchemas() {
  ExpectTargetOn(A(), {kNewTable, "keep", "t"});
  PickTargetSchema(B());
  ExpectTargetOn(B(), {"in b"});
  EXPECT_TRUE(prompter_.Messages.empty()) << prompter_.Messages.back().second;

  dac::Connection admin = testsupport::NewMysqlConnection(testsupport::MysqlAdmin());
  admin.Connect();
  // C is dropped behind the window's back, while it is still in the schema list.
  admin.ExecSQL("drop database " + testsupport::MysqlName(C()));
  PickTargetSchema(C());
  // The switch to a missing schema gives exactly one error, and everything stays on B.
  ASSERT_EQ(prompter_.Messages.size(), 1u);
  EXPECT_EQ(prompter_.Messages[0].first, TMessageKind::Error);
  EXPECT_THAT(prompter_.Messages[0].second, HasSubstr("Unknown database '" + C() + "'"));
  ExpectTargetOn(B(), {"in b"});
  prompter_.Clear();
}

void MainWindowJourney::ShowDatabaseInformation() {
  // The expected dialog text, with each side's version queried live, in the same format the dialog
  // shows and copies.
  const std::string expected = "[Source DB]\nDB Type: SQLite\nVersion: " +
                               clitest::FirstValue(SourceSide().GetConnection(), "select sqlite_version()") +
                               "\n\n[Target DB]\nDB Type: MySQL\nVersion: " +
                               clitest::FirstValue(TargetSide().GetConnection(), "select version()") + "\n\n";
  // The clipboard is primed with other text, so the last check proves that Copy wrote it.
  QApplication::clipboard()->setText("before");
  std::string shown;
  uitest::OnModalDialog copy([&](QDialog& dialog) {
    auto& info = dynamic_cast<TDBInfoDlg&>(dialog);
    shown = info.Controls().memInfo->toPlainText().toStdString();
    QTest::mouseClick(info.Controls().btnCopy, Qt::LeftButton);
    QTest::mouseClick(info.Controls().btnClose, Qt::LeftButton);
  });
  Ui().DatabaseInformation1->trigger();
  EXPECT_TRUE(copy.Seen());
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected);
}

void MainWindowJourney::LogOffWithOpenTabs() {
  // An edit in a data tab's grid reaches the database as the cell's editor closes: nothing of
  // it waits for the tab to close.
  Tabs().setCurrentIndex(0);
  TSqlForm& data = TabForm(0);
  DataGridView& grid = data.SqlGrid();
  // Row 0's txt cell, whose editor is opened with F2 as a user would.
  grid.setCurrentIndex(data.Model()->index(0, kTextColumn));
  QTest::keyClick(&grid, Qt::Key_F2);
  QLineEdit* editor = nullptr;
  // The visible line edit in the viewport is taken to be the cell's editor.
  for (QLineEdit* line : grid.viewport()->findChildren<QLineEdit*>())
    if (line->isVisible()) editor = line;
  // On failure, the model's reason for being read-only explains why no editor opened.
  ASSERT_NE(editor, nullptr) << data.Model()->ReadOnlyReason();
  // Non-ASCII text with a decimal comma, so the stored bytes must survive the UTF-8 and
  // German-locale path.
  editor->setText(QStringLiteral("geändert 1,5"));
  QTest::keyClick(editor, Qt::Key_Return);
  // Lets the commit that follows Return reach the database before it is queried.
  QApplication::processEvents();
  dac::Connection a = Connect(A());
  // The row is found by its own id, read from the grid, so the check does not depend on row order.
  EXPECT_EQ(clitest::FirstValue(a, "select txt from hard_values where id = " + data.Model()->Value(0, 0).value()),
            "geändert 1,5");

  // A SQL window whose text was never saved sits beside the data tabs; nothing in them is
  // pending, so log off asks nothing and closes them all.
  Ui().actQueryTarget->trigger();
  // The new SQL window is the last tab; its text is set but never saved.
  TSqlForm& query = TabForm(Tabs().count() - 1);
  query.SetSql("select 1");
  Ui().actLogoff->trigger();
  // Logging off with nothing pending closes every tab, and both trees and both schema lists end up
  // empty.
  EXPECT_EQ(Tabs().count(), 0);
  EXPECT_EQ(Title(*window_), "Lithomere -- Not Logged On");
  EXPECT_FALSE(SourceSide().GetDBLogon().IsConnected());
  EXPECT_FALSE(TargetSide().GetDBLogon().IsConnected());
  for (QTreeWidget* tree : {Ui().tvSourceDB, Ui().tvTargetDB}) EXPECT_EQ(tree->topLevelItemCount(), 0);
  for (QComboBox* list : {Ui().cbbSourceSchema, Ui().cbbTargetSchema}) EXPECT_EQ(list->count(), 0);
  EXPECT_TRUE(prompter_.Shown.empty()) << prompter_.Shown.front();
}

void MainWindowJourney::LogOnElsewhere() {
  // Only the logon dialog is expected this time; the start-task dialog shows only once.
  ModalSequence dialogs({[&](QDialog& logon) { LogOnWith(logon, dir_.File("other.db"), B()); }});
  Ui().actLogon->trigger();
  EXPECT_EQ(dialogs.Shown(), Strings{"TDBToDBLogonForm"});
  ExpectLoggedOnTo(dir_.File("other.db"), B());
  // The source tree now lists the other file's single table and no views.
  EXPECT_EQ(ObjectNames(window_->SourceView(), window_->SourceView().TablesNode()), Strings{"elsewhere"});
  EXPECT_EQ(window_->SourceView().ViewsNode()->childCount(), 0);
  ExpectTargetOn(B(), {"in b"});
  for (QMenu* menu : {&window_->pmSourceDBTree(), &window_->pmTargetDBTree()}) {
    Strings items;
    for (const QAction* action : menu->actions()) items.push_back(action->text().toStdString());
    // Both tree menus offer the same nine actions, in this order.
    EXPECT_EQ(items, (Strings{"Refresh", "Create Table", "Drop Table", "View Table Struct", "View Table Data",
                              "Table To Table", "Query To Table", "Tables To Tables", "Similar Tables To 1 Table"}));
  }
}

TEST_F(MainWindowJourney, AGermanUserImportsBrowsesSwitchesLogsOffAndOnElsewhere) {
  // Passing nullptr only reads the current LC_CTYPE locale without changing it.
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_STREQ(ctype, kLocale) << "the process runs without the locale " << kLocale
                               << ": it is not generated on this machine (scripts/install-deps.sh generates it)";
  // Qt's default locale must also use a decimal comma, so the grid checks run under German number
  // formatting.
  ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
  {
    dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
    // The source rows are read once before the journey; the later checks compare both the target
    // table and the grid against them.
    sourceRows_ = clitest::QueryRows(source, "select * from \"hard values\" order by id");
  }

  // The steps depend on one another's state (the new table, the open tab, schema B, the logoff),
  // so their order matters.
  RunTheFirstActivation();
  OpenTheNewTableByDoubleClick();
  ExpectViewsApart();
  SwitchSchemas();
  ShowDatabaseInformation();
  LogOffWithOpenTabs();
  LogOnElsewhere();
  EXPECT_TRUE(prompter_.Messages.empty()) << prompter_.Messages.back().second;
}

} // namespace
} // namespace apptest
