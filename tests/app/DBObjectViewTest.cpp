/*
 * Drives the database object tree against a SQLite file and a MariaDB schema. The parameterised
 * tests build tables and views with hostile names plus bystanders through a separate checker
 * connection. They then work the view through its actions, mouse and popup menu, and compare both
 * the tree and what the database really holds. A second fixture logs an account that owns two
 * schemas on to the first and tests switching schemas, a dropped schema, a busy task and a killed
 * connection. CaughtErrors collects exceptions escaping the view's slots so tests can expect none
 * or exactly one.
 */
#include "ObjectViewFixture.h"
#include "QueryRows.h"
#include "db/ResultRows.h"
#include "db/schema/DBDictionary.h"
#include "db/schema/TableDesign.h"
#include "support/FactorySides.h"
#include "support/HostileSqliteTables.h"
#include "support/MysqlKiller.h"
#include "support/MysqlSchema.h"
#include "support/TempDir.h"
#include "ui/data/DataCellText.h"
#include "ui/data/QueryTableModel.h"
#include "ui/data/ViewDataForm.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/tables/CreateTableDlg.h"
#include "ui_CreateTableDlg.h"

#include "../ui/ModalDialog.h"
#include "../ui/MysqlAccount.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gmock/gmock.h>

#include <algorithm>

// The object view on real databases: a SQLite file and a schema of the private MariaDB, each
// holding tables and views with hostile names beside the bystanders "t" and "keep".

namespace apptest {
namespace {

using testing::HasSubstr;

// The first vector is taken by value, so the copy is extended and returned with order kept;
// {"t","keep"} joined with {"x"} gives {"t","keep","x"}.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

/// Hands the errors that escape the view's slots to the test while it lives.
class CaughtErrors {
public:
  // The handler captures this, which is why copying is deleted: a copy would leave the handler
  // writing into the original's vector.
  CaughtErrors() {
    SetExceptionHandler([this](const std::exception& e) { Messages.push_back(e.what()); });
  }
  // Replacing the handler with an empty one at destruction keeps the lambda capturing this from
  // running after the object is gone.
  ~CaughtErrors() { SetExceptionHandler({}); }
  CaughtErrors(const CaughtErrors&) = delete;
  CaughtErrors& operator=(const CaughtErrors&) = delete;

  // One e.what() text per escaped error, in the order they arrived.
  std::vector<std::string> Messages;
};

/// One side ("SQLite" or "MySQL") with the hostile tables, the bystanders and the views, a
/// connected factory on it and a second connection that checks what the database holds.
class ObjectViewSideTest : public testing::TestWithParam<std::string> {
protected:
  // Every table and view is created through the checker before any test calls ShowDatabase, so the
  // first listing already holds them all. For SQLite the checker is a second connection on the
  // same file; for MySQL it is a fresh connection to the test's own schema.
  ObjectViewSideTest() {
    if (Kind() == "SQLite") {
      factory_ = dbtest::SqliteSide(dir_.File("side.db"));
      checker_ = std::make_unique<dac::Connection>("SQLite");
      checker_->SetDatabase(dir_.File("side.db"));
      checker_->Connect();
    } else {
      schema_ = std::make_unique<testsupport::MysqlSchema>();
      factory_ = dbtest::MysqlSide(*schema_);
      checker_ = std::make_unique<dac::Connection>(schema_->Connect());
    }
    for (const std::string& name : Tables()) CreateTable(*checker_, name);
    for (const std::string& name : kViews) CreateView(*checker_, name);
  }

  const std::string& Kind() const { return GetParam(); }
  std::vector<std::string> Hostile() const { return HostileNames(Kind()); }
  std::vector<std::string> Tables() const { return Joined(kBystanders, Hostile()); }
  /// The schema the side's objects are listed under.
  std::string Schema() const { return schema_ ? schema_->Name() : std::string(); }
  TDBObjectView& View() const { return window_.View(); }

  // Members are destroyed in reverse order, so window, checker and factory go before the schema
  // and the temporary folder they rely on.
  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::MysqlSchema> schema_;
  std::unique_ptr<TDBObjectFactory> factory_;
  std::unique_ptr<dac::Connection> checker_;
  // Tests plan its yes/no answers before triggering an action, then read the questions asked, the
  // texts shown and the kind/text messages it recorded.
  testsupport::ScriptedPrompter prompter_;
  ObjectViewWindow window_;
};

// The root shows the file path for SQLite and the schema name for MySQL, with Tables before Views.
// Each table leaf has no children and shows PlainCellText of its name without newline or tab.
// Selecting any table or view yields the name qualified by Schema(), which is empty for SQLite.
TEST_P(ObjectViewSideTest, TablesAndViewsSitUnderTheirOwnCategoriesShownLiterally) {
  View().ShowDatabase(*factory_);

  QTreeWidget& tree = window_.Tree();
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree.topLevelItem(0);
  EXPECT_EQ(root, View().RootNode());
  EXPECT_EQ(root->text(0).toStdString(), Kind() == "SQLite" ? dir_.File("side.db") : Schema());
  EXPECT_EQ(ObjectViewWindow::Texts(root), (std::vector<std::string>{"Tables", "Views"}));
  EXPECT_EQ(View().TablesNode(), root->child(0));
  EXPECT_EQ(View().ViewsNode(), root->child(1));

  const std::vector<std::string> tables = window_.Names(View().TablesNode());
  EXPECT_EQ(Sorted(tables), Sorted(Tables()));
  EXPECT_EQ(Sorted(window_.Names(View().ViewsNode())), Sorted(kViews));
  const std::vector<std::string> texts = ObjectViewWindow::Texts(View().TablesNode());
  ASSERT_EQ(texts.size(), tables.size());
  for (std::size_t i = 0; i < tables.size(); ++i) {
    SCOPED_TRACE(tables[i]);
    EXPECT_EQ(texts[i], PlainCellText(tables[i]));
    EXPECT_EQ(View().TablesNode()->child(static_cast<int>(i))->childCount(), 0);
    EXPECT_EQ(texts[i].find_first_of("\n\t"), std::string::npos);
  }
  for (const std::string& name : Joined(tables, kViews)) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(window_.Select(View().TablesNode(), name) || window_.Select(View().ViewsNode(), name));
    EXPECT_EQ(View().GetSelectedObject(), (TDBObjectName{Schema(), name}));
  }

  // The schema label and list are visible only on the MySQL side.
  EXPECT_EQ(window_.Label().isVisible(), Kind() == "MySQL");
  EXPECT_EQ(window_.List().isVisible(), Kind() == "MySQL");
  EXPECT_EQ(View().GetSchema(), Schema());
  if (Kind() == "MySQL") {
    EXPECT_EQ(window_.List().currentText().toStdString(), Schema());
  }
}

// For each hostile table the test first answers no, which must ask about that name and change
// nothing. It then answers yes, which must remove just that name from both the database and the
// tree. At the end only the bystanders are left, the views are untouched and no message was
// raised.
TEST_P(ObjectViewSideTest, DropRemovesExactlyTheChosenTableAndCancelNothing) {
  View().ShowDatabase(*factory_);
  std::vector<std::string> expected = Sorted(Tables());
  for (const std::string& name : Hostile()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(window_.Select(View().TablesNode(), name));
    prompter_.PlanAnswer(false);
    View().DropTableItem()->trigger();
    EXPECT_EQ(prompter_.Questions.back(), "Drop table " + PlainCellText(name) + "?");
    EXPECT_EQ(TableNames(*checker_), expected);

    ASSERT_TRUE(window_.Select(View().TablesNode(), name));
    prompter_.PlanAnswer(true);
    View().DropTableItem()->trigger();
    // expected mirrors the database, losing one hostile name per round.
    expected.erase(std::find(expected.begin(), expected.end(), name));
    EXPECT_EQ(TableNames(*checker_), expected);
    EXPECT_EQ(Sorted(window_.Names(View().TablesNode())), expected);
  }
  EXPECT_EQ(expected, Sorted(kBystanders));
  EXPECT_EQ(Sorted(window_.Names(View().ViewsNode())), Sorted(kViews));
  EXPECT_TRUE(prompter_.Messages.empty());
}

// With nothing selected, Drop and Structure only show the hint. Selecting a view disables both,
// gives no selected table and leaves the dictionary's current table empty. Opening data counts one
// for the click plus double click and one for the action.
TEST_P(ObjectViewSideTest, ViewsOpenTheirDataButEnableNoDropOrStructure) {
  View().ShowDatabase(*factory_);
  int opened = 0;
  View().OnViewTableData = [&opened] { ++opened; };

  // Nothing selected yet: the table commands say so and touch nothing.
  for (QAction* item : {View().DropTableItem(), View().TableStructItem()}) {
    prompter_.Clear();
    item->trigger();
    EXPECT_EQ(prompter_.Shown, std::vector<std::string>{"Please select a table."});
  }

  ASSERT_TRUE(window_.Select(View().ViewsNode(), "v&w"));
  EXPECT_FALSE(View().DropTableItem()->isEnabled());
  EXPECT_FALSE(View().TableStructItem()->isEnabled());
  EXPECT_EQ(View().GetSelectedTable(), std::nullopt);
  EXPECT_EQ(factory_->GetDictionary().CurrentTable, "");
  QTreeWidget& tree = window_.Tree();
  const QRect rect = tree.visualItemRect(tree.currentItem());
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, rect.center());
  // A count of 1 after both clicks means the single click alone opens nothing.
  EXPECT_EQ(opened, 1);
  View().TableDataItem()->trigger();
  EXPECT_EQ(opened, 2);

  // A table named "Views" under the Tables node must count as a table: both actions are enabled
  // and it becomes the current table.
  ASSERT_TRUE(window_.Select(View().TablesNode(), "Views"));
  EXPECT_TRUE(View().DropTableItem()->isEnabled());
  EXPECT_TRUE(View().TableStructItem()->isEnabled());
  EXPECT_EQ(View().GetSelectedTable(), (TDBObjectName{Schema(), "Views"}));
  EXPECT_EQ(factory_->GetDictionary().CurrentTable, "Views");
  EXPECT_EQ(TableNames(*checker_), Sorted(Tables()));
}

// Recreates "[t]" with a key, a text column and an index on name. The brackets are quoted so they
// stay part of the name on each side. The dialog handler reads the column and index grids, records
// whether the name field is editable, and accepts, which must leave the database unchanged.
TEST_P(ObjectViewSideTest, StructureShowsTheChosenTableReadOnly) {
  checker_->ExecSQL("drop table " + std::string(Kind() == "SQLite" ? "\"[t]\"" : "`[t]`"));
  checker_->ExecSQL(Kind() == "SQLite" ? "create table \"[t]\" (k integer primary key, name text)"
                                       : "create table `[t]` (k integer primary key, name text)");
  checker_->ExecSQL(Kind() == "SQLite" ? "create index \"ix[t]\" on \"[t]\" (name)"
                                       : "create index `ix[t]` on `[t]` (name)");
  View().ShowDatabase(*factory_);
  ASSERT_TRUE(window_.Select(View().TablesNode(), "[t]"));

  std::vector<std::string> columns;
  std::vector<std::string> indexes;
  bool editable = true;
  // The callback runs on the dialog the triggered action shows modally; Seen() tells whether it
  // ran.
  uitest::OnModalDialog structure([&](QDialog& dialog) {
    auto& shown = dynamic_cast<TCreateTableDlg&>(dialog);
    const Ui::TCreateTableDlg& ui = shown.Controls();
    for (int row = 0; row < ui.grdColumns->rowCount(); ++row)
      columns.push_back(ui.grdColumns->item(row, TTableDesign::kNameCell)->text().toStdString());
    for (int row = 0; row < ui.grdIndexes->rowCount(); ++row)
      indexes.push_back(ui.grdIndexes->item(row, TTableDesign::kIndexColumnsCell)->text().toStdString());
    editable = ui.edtTableName->isEnabled();
    ui.OKBtn->click();
  });
  View().TableStructItem()->trigger();
  EXPECT_TRUE(structure.Seen());
  EXPECT_EQ(columns, (std::vector<std::string>{"k", "name"}));
  EXPECT_THAT(indexes, testing::Contains("name"));
  EXPECT_FALSE(editable);
  EXPECT_EQ(TableNames(*checker_), Sorted(Tables()));
}

// A table created while the dialog is open must appear after the dialog is rejected, so the tree
// is refreshed even on cancel.
TEST_P(ObjectViewSideTest, CreateTableRefreshesTheTreeWhateverTheDialogEnds) {
  View().ShowDatabase(*factory_);
  uitest::OnModalDialog create([&](QDialog& dialog) {
    CreateTable(*checker_, "made meanwhile");
    dialog.reject();
  });
  View().CreateTableItem()->trigger();
  EXPECT_TRUE(create.Seen());
  EXPECT_EQ(Sorted(window_.Names(View().TablesNode())), Sorted(Joined(Tables(), {"made meanwhile"})));
}

// Fills "big" with 5000 rows, using a recursive CTE on SQLite and the MariaDB sequence table
// seq_1_to_5000. A data form then opens them without reaching the end. Dropping the table must
// raise no error and leave the form fully read.
TEST_P(ObjectViewSideTest, DropLetsAPartReadViewOfTheTableReadItsRestFirst) {
  constexpr int kRows = 5000;
  CreateTable(*checker_, "big");
  checker_->ExecSQL(Kind() == "SQLite" ? "insert into big with recursive c(i) as (select 1 union all select i + 1 "
                                         "from c where i < 5000) select i from c"
                                       : "insert into big select seq from seq_1_to_5000");
  View().ShowDatabase(*factory_);
  TViewDataForm data;
  data.SetHelper(*factory_);
  // Ordering by id makes the last fetched row the one holding 5000.
  data.OpenSql(factory_->GetDictionary().GetSelectAllSql(Schema(), "big") + " order by id");
  ASSERT_FALSE(data.Rows()->AtEnd());

  ASSERT_TRUE(window_.Select(View().TablesNode(), "big"));
  prompter_.PlanAnswer(true);
  CaughtErrors errors;
  View().DropTableItem()->trigger();
  EXPECT_EQ(errors.Messages, std::vector<std::string>{});
  EXPECT_EQ(TableNames(*checker_), Sorted(Tables()));
  EXPECT_EQ(Sorted(window_.Names(View().TablesNode())), Sorted(Tables()));

  // After the drop the form's rows are already at the end, and its model must hold all 5000, the
  // last being "5000".
  EXPECT_TRUE(data.Rows()->AtEnd());
  data.Model()->FetchAll();
  ASSERT_EQ(data.Model()->rowCount(), kRows);
  EXPECT_EQ(data.Model()->Value(kRows - 1, 0), std::to_string(kRows));
}

// While the busy check returns true, Refresh, Create and Drop each show only the busy message.
// They leave the tree and the database as they were, with the hostile table still there. A table
// made meanwhile shows up only after the check turns false and Refresh runs.
TEST_P(ObjectViewSideTest, WhileATaskRunsRefreshCreateAndDropLeaveTheDatabaseAlone) {
  View().ShowDatabase(*factory_);
  bool busy = true;
  View().SetBusyCheck([&busy] { return busy; });
  CreateTable(*checker_, "made meanwhile");
  ASSERT_TRUE(window_.Select(View().TablesNode(), "a;drop table keep;--"));
  // The handler rejects in case a dialog opens; Seen() being false proves none did.
  uitest::OnModalDialog create([](QDialog& dialog) { dialog.reject(); });

  for (QAction* item : {View().RefreshItem(), View().CreateTableItem(), View().DropTableItem()}) {
    SCOPED_TRACE(item->text().toStdString());
    prompter_.Clear();
    item->trigger();
    EXPECT_EQ(prompter_.Shown, std::vector<std::string>{"A task is running. Stop it first."});
    EXPECT_EQ(Sorted(window_.Names(View().TablesNode())), Sorted(Tables()));
  }
  EXPECT_FALSE(create.Seen());
  EXPECT_EQ(TableNames(*checker_), Sorted(Joined(Tables(), {"made meanwhile"})));

  busy = false;
  prompter_.Clear();
  View().RefreshItem()->trigger();
  EXPECT_TRUE(prompter_.Shown.empty());
  EXPECT_EQ(Sorted(window_.Names(View().TablesNode())), Sorted(Joined(Tables(), {"made meanwhile"})));
}

// Every TEST_P above runs twice, with GetParam() giving "SQLite" and then "MySQL".
INSTANTIATE_TEST_SUITE_P(Sides, ObjectViewSideTest, testing::Values("SQLite", "MySQL"));

// The popup must keep the same six captions after a second ShowDatabase, so binding again adds no
// duplicates. Clear empties the tree and schema list and disables the five item actions, and
// Refresh on a cleared view builds nothing.
TEST(DBObjectView, BindingAgainKeepsFivePopupItemsAndClearEmptiesEverything) {
  testsupport::TempDir dir;
  auto first = dbtest::SqliteSide(dir.File("first.db"));
  auto second = dbtest::SqliteSide(dir.File("second.db"));
  CreateTable(first->GetConnection(), "only first");
  CreateTable(second->GetConnection(), "only second");
  ObjectViewWindow window;
  TDBObjectView& view = window.View();
  const auto captions = [&window] {
    std::vector<std::string> texts;
    for (const QAction* action : window.Menu().actions()) texts.push_back(action->text().toStdString());
    return texts;
  };
  const std::vector<std::string> expected = {"Refresh",           "Create Table",    "Drop Table",
                                             "View Table Struct", "View Table Data", "Table To Table"};

  view.ShowDatabase(*first);
  EXPECT_EQ(captions(), expected);
  view.Clear();
  EXPECT_EQ(window.Tree().topLevelItemCount(), 0);
  EXPECT_EQ(window.List().count(), 0);
  for (QAction* item :
       {view.RefreshItem(), view.CreateTableItem(), view.DropTableItem(), view.TableStructItem(), view.TableDataItem()})
    EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
  view.RefreshItem()->trigger();
  EXPECT_EQ(window.Tree().topLevelItemCount(), 0);

  view.ShowDatabase(*second);
  EXPECT_EQ(captions(), expected);
  EXPECT_EQ(view.RootNode()->text(0).toStdString(), dir.File("second.db"));
  EXPECT_EQ(window.Names(view.TablesNode()), std::vector<std::string>{"only second"});
  EXPECT_TRUE(view.RefreshItem()->isEnabled());
}

// The popup is requested at the point of "under the mouse" while "chosen before" is current, and
// the selection must move to the node under that point. Emitting the signal stands in for a right
// click, and hiding the menu afterwards keeps it from staying open.
TEST(DBObjectView, ThePopupMenuActsOnTheNodeUnderTheMouse) {
  testsupport::TempDir dir;
  auto side = dbtest::SqliteSide(dir.File("side.db"));
  for (const char* name : {"chosen before", "under the mouse"}) CreateTable(side->GetConnection(), name);
  ObjectViewWindow window;
  window.View().ShowDatabase(*side);
  ASSERT_TRUE(window.Select(window.View().TablesNode(), "under the mouse"));
  const QRect target = window.Tree().visualItemRect(window.Tree().currentItem());
  ASSERT_TRUE(window.Select(window.View().TablesNode(), "chosen before"));

  emit window.Tree().customContextMenuRequested(target.center());
  EXPECT_TRUE(window.Menu().isVisible());
  EXPECT_EQ(window.View().GetSelectedTable(), (TDBObjectName{"", "under the mouse"}));
  window.Menu().hide();
}

/// A MySQL side of an account that sees two schemas of its own, logged on to the first; each
/// schema has a table named after it and a hostile one.
class ObjectViewSchemaTest : public testing::Test {
protected:
  // Each schema gets its own connection to create "in <schema>" and the hostile table. Then side_
  // is set up field by field and logged on to A.
  ObjectViewSchemaTest() : account_(2) {
    for (const std::string& schema : Schemas()) {
      dac::Connection connection = Connect(schema);
      CreateTable(connection, "in " + schema);
      CreateTable(connection, "a;drop table keep;--");
    }
    side_ = std::make_unique<TDBObjectFactory>("MySQL");
    dac::Connection& connection = side_->GetConnection();
    connection.SetServer(account_.Server().host);
    connection.SetPort(account_.Server().port);
    connection.SetUsername(account_.Server().user);
    connection.SetPassword(account_.Server().password);
    connection.SetDatabase(A());
    connection.Connect();
  }

  const std::vector<std::string>& Schemas() const { return account_.Schemas(); }
  const std::string& A() const { return Schemas()[0]; }
  const std::string& B() const { return Schemas()[1]; }
  dac::Connection Connect(const std::string& schema) const {
    dac::Connection connection = testsupport::NewMysqlConnection(account_.Server(), schema);
    connection.Connect();
    return connection;
  }
  std::string CurrentDatabase() const {
    // value_or turns a NULL database() into the text "NULL", so a connection on no schema fails
    // the comparison readably.
    return clitest::QueryRows(side_->GetConnection(), "select database()").at(0).at(0).value_or("NULL");
  }
  TDBObjectView& View() const { return window_.View(); }

  /// Whether list, root, connection, tree and dictionary all name the schema.
  void ExpectOnSchema(const std::string& schema) const {
    EXPECT_EQ(window_.List().currentText().toStdString(), schema);
    EXPECT_EQ(View().RootNode()->text(0).toStdString(), schema);
    EXPECT_EQ(View().GetSchema(), schema);
    EXPECT_EQ(CurrentDatabase(), schema);
    EXPECT_EQ(side_->GetDictionary().CurrentSchema, schema);
    EXPECT_EQ(Sorted(window_.Names(View().TablesNode())), Sorted({"in " + schema, "a;drop table keep;--"}));
    // Selecting the hostile table also checks that the selection carries this schema, so a
    // following drop targets it.
    ASSERT_TRUE(window_.Select(View().TablesNode(), "a;drop table keep;--"));
    EXPECT_EQ(View().GetSelectedTable(), (TDBObjectName{schema, "a;drop table keep;--"}));
  }

  // Declared first, the account outlives the factory and window that use its server.
  uitest::MysqlAccount account_;
  std::unique_ptr<TDBObjectFactory> side_;
  testsupport::ScriptedPrompter prompter_;
  ObjectViewWindow window_;
};

// After switching to B, dropping the hostile table must remove only B's copy while A keeps both of
// its tables.
TEST_F(ObjectViewSchemaTest, SwitchMovesListRootConnectionAndTreeTogether) {
  View().ShowDatabase(*side_);
  ExpectOnSchema(A());
  std::vector<std::string> listed;
  for (int i = 0; i < window_.List().count(); ++i) listed.push_back(window_.List().itemText(i).toStdString());
  // A superset, since the list may hold schemas beyond the account's two.
  EXPECT_THAT(listed, testing::IsSupersetOf(Schemas()));

  window_.PickSchema(B());
  ExpectOnSchema(B());

  // Drop, from the new schema, the table that has a namesake in the other one.
  ASSERT_TRUE(window_.Select(View().TablesNode(), "a;drop table keep;--"));
  prompter_.PlanAnswer(true);
  View().DropTableItem()->trigger();
  dac::Connection a = Connect(A());
  dac::Connection b = Connect(B());
  EXPECT_EQ(TableNames(a), Sorted({"in " + A(), "a;drop table keep;--"}));
  EXPECT_EQ(TableNames(b), std::vector<std::string>{"in " + B()});
  EXPECT_TRUE(prompter_.Messages.empty());
}

// With A dropped by the admin, switching back to it must raise exactly one Error carrying the
// server's "Unknown database" text. List, root, connection and tree must stay on B.
TEST_F(ObjectViewSchemaTest, SwitchToADroppedSchemaRestoresListAndRootWithTheServersMessage) {
  View().ShowDatabase(*side_);
  window_.PickSchema(B());
  dac::Connection admin = testsupport::NewMysqlConnection(testsupport::MysqlAdmin());
  admin.Connect();
  admin.ExecSQL("drop database " + testsupport::MysqlName(A()));

  window_.PickSchema(A());
  ASSERT_EQ(prompter_.Messages.size(), 1u) << prompter_.Messages.back().second;
  EXPECT_EQ(prompter_.Messages[0].first, TMessageKind::Error);
  EXPECT_THAT(prompter_.Messages[0].second, HasSubstr("Unknown database '" + A() + "'"));
  ExpectOnSchema(B());
}

// A busy task refuses the switch with the busy message, puts the list back on A and leaves the
// connection there.
TEST_F(ObjectViewSchemaTest, SwitchWhileATaskRunsRestoresTheListAndLeavesTheConnection) {
  View().ShowDatabase(*side_);
  View().SetBusyCheck([] { return true; });
  window_.PickSchema(B());
  EXPECT_EQ(prompter_.Shown, std::vector<std::string>{"A task is running. Stop it first."});
  ExpectOnSchema(A());
}

// An empty current schema falls back to the connection's database A, a listed B is shown, and an
// unlisted "gone_" name falls back to A. The connection is reset to A each round because an
// earlier case may have moved it.
TEST_F(ObjectViewSchemaTest, LogonShowsTheCurrentSchemaWhenListedElseTheConnectionsDatabase) {
  struct Case {
    std::string Current;
    std::string Shown;
  };
  for (const Case& c : {Case{"", A()}, Case{B(), B()}, Case{"gone_" + B(), A()}, Case{A(), A()}}) {
    SCOPED_TRACE(c.Current);
    side_->GetConnection().SetDatabase(A());
    side_->GetDictionary().CurrentSchema = c.Current;
    View().ShowDatabase(*side_);
    ExpectOnSchema(c.Shown);
    EXPECT_TRUE(prompter_.Messages.empty());
  }
}

// The side's connection is killed on the server. Refresh must then report exactly one error with
// one of the client's disconnect texts, and keep the tree and the root unchanged.
TEST_F(ObjectViewSchemaTest, RefreshOnAKilledConnectionReportsTheServerAndKeepsTheTree) {
  View().ShowDatabase(*side_);
  const std::vector<std::string> before = ObjectViewWindow::Texts(View().TablesNode());
  testsupport::MysqlKiller killer;
  killer.Kill(testsupport::MysqlKiller::IdOf(side_->GetConnection()));

  CaughtErrors errors;
  View().RefreshItem()->trigger();
  ASSERT_EQ(errors.Messages.size(), 1u);
  EXPECT_THAT(errors.Messages[0], testing::AnyOf(HasSubstr("server has gone away"), HasSubstr("Lost connection"),
                                                 HasSubstr("Connection was killed")));
  EXPECT_EQ(ObjectViewWindow::Texts(View().TablesNode()), before);
  EXPECT_EQ(View().RootNode()->text(0).toStdString(), A());
}

} // namespace
} // namespace apptest
