/*
 * Tests the page that pairs each chosen source table with a destination table, and its dialog that
 * pairs fields. The fixture fills a SQLite source with tables whose names differ only in case or
 * in "/" versus "_", and a chosen schema with tables matching some of them in other letter cases.
 * Open builds a set-to-set session that selects the given sources into that schema, then loads the
 * page from it. Tests edit grid cells, call the page's handlers as the grid would, and read what
 * the scripted prompter showed or asked.
 */
#include "../convert/TaskSides.h"
#include "PublishedSides.h"
#include "ui/pages/ItemMapDlg.h"
#include "ui/pages/MapFieldsDlg.h"

#include "ModalDialog.h"
#include "WizardDriver.h"
#include "convert/MysqlTargetSide.h"
#include "convert/SqliteSourceSide.h"
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/maps/FieldsMapStringTranslator.h"
#include "convert/maps/ItemMapDestColumnOptions.h"
#include "convert/maps/NToNItemMapOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/task/ConvertSession.h"
#include "support/MysqlSchema.h"
#include "support/ScriptedPrompter.h"
#include "ui/data/NameComboBox.h"
#include "ui/pages/SelectDestDBSchemaDlg.h"
#include "ui/pages/SelectSourceDBSchemaDlg.h"
#include "ui/pages/SessionPageFactory.h"
#include "ui/tasks/ConvertWizardFactory.h"
#include "ui/wizard/GridRoutines.h"
#include "ui/wizard/WizardGridModel.h"
#include "ui/wizard/WizardStringGrid.h"
#include "ui_SelectDestDBSchemaDlg.h"
#include "ui_SelectSourceDBSchemaDlg.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The "Map Items" page and its "Map Fields" dialog on a SQLite file and two schemas of the
// private MariaDB: the chosen one, of a hostile name, and the connection's default one, which
// holds tables of the same names with other columns.

namespace {

// Grid rows follow this order: 0 orders, 1 "my table", 2 my_table, 3 MIXED, 4 a/b, 5 a_b. Row
// numbers in the tests refer to it.
const std::vector<std::string> kSources = {"orders", "my table", "my_table", "MIXED", "a/b", "a_b"};

class ItemMapPageTest : public testing::Test {
protected:
  ItemMapPageTest() {
    // Column names that differ from the destination's only by case, a blank or an underscore, and
    // names holding ";" and "|", the separators of the stored field maps.
    source_.Exec("create table orders (\"CustomerID\" integer, \"Customer ID\" integer, \"x;y\" text, \"p|q\" text, "
                 "\" lead\" text, born text)");
    source_.Exec("insert into orders values (1, 2, 'a', 'b', 'c', '2024-01-31'), (3, 4, 'd', 'e', 'f', '2023-12-01')");
    for (const char* name : {"\"my table\"", "my_table", "\"MIXED\"", "\"a/b\"", "a_b"})
      source_.Exec(std::string("create table ") + name + " (id integer)");
    dac::Connection chosen = chosen_.Connect();
    chosen.ExecSQL("create table orders (customerid int, customer_id int, `x;y` varchar(10), `p|q` varchar(10), "
                   "` lead` varchar(10), born date)");
    // The chosen schema holds two tables that match "MIXED" ignoring case, and one whose name is
    // markup.
    for (const char* name : {"my_table", "Mixed", "MiXed", "`<b>x</b>`"})
      chosen.ExecSQL(std::string("create table ") + name + " (id int)");
    for (const char* name : {"orders", "my_table", "Mixed"})
      target_.Exec(std::string("create table ") + name + " (other int)");
  }

  /// A fresh set-to-set session choosing names into the chosen schema, and the page on it.
  void Open(const std::vector<std::string>& names, bool fromSession = false) {
    session_ = std::make_unique<TConvertSession>(std::make_unique<TConvertTypeOptions>("TableSetToTableSet"),
                                                 sessionFactory_.Factory());
    rtl::StringList chosen;
    for (const std::string& name : names) chosen.Add(name);
    // The reference casts throw std::bad_cast if the session built other option types, so a wrong
    // conversion type fails here.
    dynamic_cast<TSchemaChoiceOptions&>(
        *dynamic_cast<TNItemSourceSetOptions&>(*session_->SourceSetOptions).ChoiceOptions)
        .SetSelectedItems(chosen);
    dynamic_cast<TSchemaContainOptions&>(*dynamic_cast<TNItemDestSetOptions&>(*session_->DestSetOptions).ContainOptions)
        .SetSchema(chosen_.Name());
    page_ = std::make_unique<TItemMapDlg>();
    page_->Session = session_.get();
    page_->FromSession = fromSession;
    // Session and FromSession are set before LoadFromSession, which reads them.
    page_->LoadFromSession();
  }

  TWizardGridModel& Grid() const { return page_->Grid().Model(); }
  std::vector<std::string> Column(int column) const {
    std::vector<std::string> cells;
    for (int row = 0; row < Grid().RowCount(); ++row) cells.push_back(Grid().Cell(column, row));
    return cells;
  }
  TItemMapDestColumnOptions& DestColumns() const {
    return *dynamic_cast<TNToNItemMapOptions&>(*session_->ItemMapOptions).DestColumnOptions;
  }
  /// The destination chosen on the row, as the grid's pick list reports it.
  void Pick(int row, const std::string& dest) {
    Grid().SetCell(TItemMapDlg::kDestItem, row, dest);
    // SetCell alone only changes the text. The pick-list handler runs the page's reaction to the
    // choice, such as remapping fields.
    page_->grdItemsPickListSelect(row);
  }

  converttest::SqliteSourceSide source_;
  converttest::MysqlTargetSide target_;
  testsupport::MysqlSchema chosen_{testsupport::MysqlUser(), testsupport::kHostileSchemaTail};
  uitest::PublishedSessionFactory sessionFactory_{converttest::SidesOf(source_, target_)};
  testsupport::ScriptedPrompter prompter_;
  std::unique_ptr<TConvertSession> session_;
  std::unique_ptr<TItemMapDlg> page_;
};

TEST_F(ItemMapPageTest, TheChosenSchemaIsListedAndEachTableProposedToOneRowOnly) {
  Open(kSources);
  std::vector<std::string> listed = Grid().Column(TItemMapDlg::kDestItem).PickList;
  ASSERT_FALSE(listed.empty());
  // "To Be Created" is offered after the schema's own tables.
  EXPECT_EQ(listed.back(), "To Be Created");
  listed.pop_back();
  std::sort(listed.begin(), listed.end());
  // Both tables differing only in case are offered, and the markup name is listed as stored.
  EXPECT_EQ(listed, (std::vector<std::string>{"<b>x</b>", "MiXed", "Mixed", "my_table", "orders"}));
  EXPECT_EQ(Column(TItemMapDlg::kSourceItem), kSources);
  EXPECT_EQ(Column(TItemMapDlg::kDestItem),
            (std::vector<std::string>{"orders", "", "my_table", "", "To Be Created", "To Be Created"}));
  EXPECT_EQ(Column(TItemMapDlg::kInclude), std::vector<std::string>(kSources.size(), "1"));
  EXPECT_EQ(Grid().Cell(TItemMapDlg::kFields, 0), "Click To Config");
  // The result column stays hidden before any run.
  EXPECT_TRUE(Grid().Column(TItemMapDlg::kResult).Hidden);

  // The automatic maps: names taken whole, each field once, a format only for the date field.
  const std::vector<TFieldsMapItemInfo> orders = ParseFieldsMapItemInfos(DestColumns().GetFieldsMap("orders"));
  ASSERT_EQ(orders.size(), 6U);
  EXPECT_FALSE(orders[5].DateFormat.empty());
  // "CustomerID" meets "customerid" ignoring case, but the blank in "Customer ID" is not matched
  // to the underscore of "customer_id". Names with separators map as they are.
  const std::vector<TFieldsMapItemInfo> expected = {{true, "CustomerID", "customerid", "", false},
                                                    {false, "Customer ID", "", "", false},
                                                    {true, "x;y", "x;y", "", false},
                                                    {true, "p|q", "p|q", "", false},
                                                    {true, " lead", " lead", "", false},
                                                    {true, "born", "born", orders[5].DateFormat, false}};
  EXPECT_EQ(orders, expected);
  // A stored map is fields joined by "|", each "include;source;dest;format;last", where -1 marks
  // an included field.
  EXPECT_EQ(DestColumns().GetFieldsMap("my_table"), "-1;id;id;;0");
  // A table still to be created gets no field map.
  EXPECT_EQ(DestColumns().GetFieldsMap("a/b"), "");
  // Loading the page shows no message.
  EXPECT_TRUE(prompter_.Shown.empty());
}

TEST_F(ItemMapPageTest, EveryCheckShowsItsTextMovesToItsRowAndKeepsThePage) {
  Open(kSources);
  struct Step {
    std::string label;
    std::function<void()> change;
    std::string message;
    int row;
  };
  // The steps run in order on one page, each leaving its changes for the next. Row numbers in
  // messages count from 1, while the expected current row counts from 0.
  const std::vector<Step> steps = {
      {"an empty destination", [] {}, "please select Destination Item at 2", 1},
      {"two new tables of one name",
       [&] {
         // With rows 1 and 3 filled, the first failure is now the new tables for a/b and a_b,
         // which collide under one name.
         Pick(1, "To Be Created");
         Pick(3, "Mixed");
       },
       "Destination item #6 should not same as Destination item #5 please change it.", 5},
      {"an empty stored map",
       [&] {
         Grid().SetCell(TItemMapDlg::kInclude, 5, "0");
         // Row 5 is left out to clear the collision, and my_table's map gets no included field.
         DestColumns().SetFieldsMap("my_table", "0;id;;;0");
       },
       "please select fields at 3 - my_table - my_table", 2},
      {"one table for two rows",
       [&] {
         DestColumns().SetFieldsMap("my_table", "-1;id;id;;0");
         Pick(1, "orders");
         // The map is valid again, and orders on two rows is the only fault left. "my table" gets
         // a map so it passes the field check.
         DestColumns().SetFieldsMap("my table", "-1;id;customerid;;0");
       },
       "Destination item #2 should not same as Destination item #1 please change it.", 1},
      {"nothing included", [&] { UncheckAllRows(Grid(), TItemMapDlg::kInclude); }, "please select map items", -1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    prompter_.Clear();
    step.change();
    EXPECT_FALSE(page_->ValidatePage());
    EXPECT_EQ(prompter_.Shown, std::vector<std::string>{step.message});
    // Each failing check also moves the grid to the row it names.
    if (step.row >= 0) EXPECT_EQ(page_->Grid().currentIndex().row(), step.row);
  }
}

TEST_F(ItemMapPageTest, PickingDestinationsRemapsTypedNamesAreMadeValidAndNewTablesHaveNoMap) {
  Open(kSources);
  // A hand-edited map stays while other rows change.
  DestColumns().SetFieldsMap("orders", "-1;CustomerID;customer_id;;0");
  // Row 4 is a new table, so the fields dialog is refused with a message.
  page_->grdItemsEditButtonClick(4);
  EXPECT_EQ(prompter_.Shown, std::vector<std::string>{"Please enter existing Destination Item"});

  Pick(4, "new/name");
  // A typed name is made valid: "new/name" becomes "new_name". The row still counts as new, with
  // no map.
  EXPECT_EQ(Grid().Cell(TItemMapDlg::kDestItem, 4), "new_name");
  EXPECT_EQ(DestColumns().GetFieldsMap("a/b"), "");
  prompter_.Clear();
  page_->grdItemsEditButtonClick(4);
  EXPECT_EQ(prompter_.Shown, std::vector<std::string>{"Please enter existing Destination Item"});

  Pick(3, "MiXed");
  // Picking an existing table builds its automatic map, and "To Be Created" clears it.
  EXPECT_EQ(DestColumns().GetFieldsMap("MIXED"), "-1;id;id;;0");
  Pick(3, "To Be Created");
  EXPECT_EQ(DestColumns().GetFieldsMap("MIXED"), "");
  EXPECT_EQ(DestColumns().GetFieldsMap("orders"), "-1;CustomerID;customer_id;;0");

  // The typed table counts as the one the run writes into.
  Pick(5, "To Be Created");
  Pick(1, "To Be Created");
  Pick(4, "a_b");
  EXPECT_FALSE(page_->ValidatePage());
  EXPECT_EQ(prompter_.Shown.back(), "Destination item #6 should not same as Destination item #5 please change it.");
}

TEST_F(ItemMapPageTest, ANewTableOverAnExistingOneIsConfirmedFirst) {
  Open({"orders", "my_table"});
  // orders already exists in the chosen schema, so validation asks before a new table replaces it.
  Pick(0, "To Be Created");
  prompter_.Clear();
  prompter_.PlanAnswer(false);
  // Answering no fails the page, and the question names the table.
  EXPECT_FALSE(page_->ValidatePage());
  ASSERT_EQ(prompter_.Questions.size(), 1U);
  EXPECT_NE(prompter_.Questions[0].find("orders"), std::string::npos);
  prompter_.PlanAnswer(true);
  EXPECT_TRUE(page_->ValidatePage());
}

/// The real pages of every step, published while it lives.
class PublishedPages : public TDBToDBSessionPageFactory {
public:
  // Registers itself as the global page factory for its lifetime. Copies are deleted, so only one
  // object registers and clears it.
  PublishedPages() { CurrentSessionPageFactory = this; }
  ~PublishedPages() override { CurrentSessionPageFactory = nullptr; }
  PublishedPages(const PublishedPages&) = delete;
  PublishedPages& operator=(const PublishedPages&) = delete;
};

TEST_F(ItemMapPageTest, BackToTheSourcePageAndNextAgainKeepStoredPairsAndMapsAndProposeForNewRows) {
  PublishedPages pages;
  uitest::WizardDriver driver;
  const auto chooseSources = [](const std::vector<std::string>& tables) {
    TWizardGridModel& grid =
        dynamic_cast<TSelectSourceDBSchemaDlg&>(uitest::WizardDriver::Page()).Form().grdTableList->Model();
    for (int row = 0; row < grid.RowCount(); ++row) {
      const bool chosen = std::find(tables.begin(), tables.end(), grid.Cell(1, row)) != tables.end();
      // Checks exactly the listed tables, matched by the name in column 1, and unchecks the rest
      // through the check-state role, as a click would.
      grid.setData(grid.index(row, 0), chosen ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    uitest::WizardDriver::Click("btnNext");
  };
  const auto mapPage = [] { return &dynamic_cast<TItemMapDlg&>(uitest::WizardDriver::Page()); };
  const auto destColumns = [](TItemMapDlg& page) -> TItemMapDestColumnOptions& {
    return *dynamic_cast<TNToNItemMapOptions&>(*page.Session->ItemMapOptions).DestColumnOptions;
  };
  // Each row as "include source -> destination", sorted by source.
  const auto rows = [](TItemMapDlg& page) {
    const TWizardGridModel& grid = page.Grid().Model();
    std::vector<std::string> rows;
    for (int row = 0; row < grid.RowCount(); ++row)
      rows.push_back(grid.Cell(TItemMapDlg::kSourceItem, row) + " " + grid.Cell(TItemMapDlg::kInclude, row) + " -> " +
                     grid.Cell(TItemMapDlg::kDestItem, row));
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  const auto rowOf = [](TItemMapDlg& page, const std::string& source) {
    const TWizardGridModel& grid = page.Grid().Model();
    for (int row = 0; row < grid.RowCount(); ++row)
      if (grid.Cell(TItemMapDlg::kSourceItem, row) == source) return row;
    ADD_FAILURE() << source << " has no row";
    // After recording the failure it returns row 0, so the step can go on.
    return 0;
  };
  driver.Then([&] {
          chooseSources({"orders", "my_table"});
        })
      .Then([&] {
        auto& page = dynamic_cast<TSelectDestDBSchemaDlg&>(uitest::WizardDriver::Page());
        QComboBox& schemas = *page.Controls().cbbDestSchema;
        // Selecting alone does not emit activated, so the signal is emitted by hand to run the
        // page's reaction to a user's choice.
        ASSERT_TRUE(SelectComboName(schemas, chosen_.Name()));
        emit schemas.activated(schemas.currentIndex());
        // The schema's hostile name must be shown unchanged.
        EXPECT_EQ(schemas.currentText().toStdString(), chosen_.Name()) << "shown as plain text";
        uitest::WizardDriver::Click("btnNext");
      })
      .Then([&] {
        TItemMapDlg& page = *mapPage();
        EXPECT_EQ(rows(page), (std::vector<std::string>{"my_table 1 -> my_table", "orders 1 -> orders"}));
        page.Grid().Model().SetCell(TItemMapDlg::kInclude, rowOf(page, "orders"), "0");
        const int myTable = rowOf(page, "my_table");
        page.Grid().Model().SetCell(TItemMapDlg::kDestItem, myTable, "To Be Created");
        page.grdItemsPickListSelect(myTable);
        // orders is left out, my_table is sent to a new table, and orders' map is edited by hand
        // before moving on.
        destColumns(page).SetFieldsMap("orders", "-1;born;born;;0");
        // "my_table" is a table of the chosen schema already: the page asks before it is written.
        prompter_.PlanAnswer(true);
        uitest::WizardDriver::Click("btnNext");
        EXPECT_EQ(prompter_.Questions.size(), 1U);
      })
      .Then([] {
        EXPECT_EQ(dynamic_cast<TItemMapDlg*>(&uitest::WizardDriver::Page()), nullptr) << "Next left the page";
        // Three Backs lead from the page after the map page, through the map page and the
        // destination page, to the source page.
        uitest::WizardDriver::Click("btnBack");
      })
      .Then([] { uitest::WizardDriver::Click("btnBack"); })
      .Then([] { uitest::WizardDriver::Click("btnBack"); })
      .Then([&] {
        chooseSources({"orders", "my_table", "MIXED", "a/b"});
      })
      .Then([] { uitest::WizardDriver::Click("btnNext"); })
      .Then([&] {
        TItemMapDlg& page = *mapPage();
        // "MIXED" matches two tables ignoring case, so the choice is left to the user; no table is
        // named like "a/b".
        EXPECT_EQ(rows(page), (std::vector<std::string>{"MIXED 1 -> ", "a/b 1 -> To Be Created",
                                                        "my_table 1 -> To Be Created", "orders 0 -> orders"}));
        // The hand-edited map of the left-out row is kept too.
        EXPECT_EQ(destColumns(page).GetFieldsMap("orders"), "-1;born;born;;0");
        uitest::WizardDriver::CloseWindow();
      });
  driver.Drive(
      [] { TConvertWizardFactory::Run(std::make_unique<TConvertTypeOptions>("TableSetToTableSet"), nullptr); });
  // Nothing was shown as a message during the whole run. On failure every shown text is printed.
  EXPECT_EQ(prompter_.Messages.size(), 0U) << testing::PrintToString(prompter_.Shown);
}

TEST_F(ItemMapPageTest, StoredColumnsArePlacedByNameAndCancelKeepsTheMap) {
  source_.Exec("create table pl (a integer, x integer, b integer)");
  chosen_.Connect().ExecSQL("create table pl (a int, b int, c int)");
  Open({"pl"});
  // The stored map names c, which the source table no longer has. x in the source is not in the
  // map.
  const std::string stored = "-1;a;a;;0|-1;b;b;;0|-1;c;c;;0";
  DestColumns().SetFieldsMap("pl", stored);

  const auto configure = [&](const char* button, const std::function<void(TMapFieldsDlg&)>& check) {
    prompter_.Clear();
    // Runs the check, then clicks the given button, once the fields dialog opens modally from the
    // edit button.
    uitest::OnModalDialog onDialog([&](QDialog& dialog) {
      auto& fields = dynamic_cast<TMapFieldsDlg&>(dialog);
      check(fields);
      QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
    });
    page_->grdItemsEditButtonClick(0);
    EXPECT_TRUE(onDialog.Seen());
    // The warning comes on every opening, since the stored map still names c until OK writes a new
    // one.
    EXPECT_EQ(prompter_.Shown, std::vector<std::string>{"Columns no longer in pl: c. They are left out of the map."});
  };
  configure("CancelBtn", [](TMapFieldsDlg& dialog) {
    const TWizardGridModel& grid = dialog.Grid().Model();
    std::vector<std::string> rows;
    for (int row = 0; row < grid.RowCount(); ++row)
      rows.push_back(grid.Cell(TMapFieldsDlg::kInclude, row) + grid.Cell(TMapFieldsDlg::kSourceField, row) +
                     grid.Cell(TMapFieldsDlg::kDestField, row));
    // Rows follow the source columns: a and b placed by name, x left out with no destination, c
    // dropped.
    EXPECT_EQ(rows, (std::vector<std::string>{"1aa", "0x", "1bb"}));
  });
  // Cancel leaves the stored map untouched, c included.
  EXPECT_EQ(DestColumns().GetFieldsMap("pl"), stored);
  configure("OKBtn", [](TMapFieldsDlg&) {});
  // OK stores the rows as shown: x as a left-out field and c gone.
  EXPECT_EQ(DestColumns().GetFieldsMap("pl"), "-1;a;a;;0|0;x;;;0|-1;b;b;;0");
}

TEST_F(ItemMapPageTest, TheFieldDialogsChecksNameTheirRows) {
  source_.Exec("create table wide (c1 integer, c2 integer, c3 integer, c4 integer, c5 integer)");
  chosen_.Connect().ExecSQL("create table wide (c1 int, c2 int, c3 int, c4 int, c5 int)");
  Open({"wide"});
  TMapFieldsDlg& dialog = page_->MapFieldsDlg();
  page_->SelectPair(0);
  dialog.SourceOptions = session_->SourceSetOptions->SourceOptions.get();
  dialog.DestOptions = session_->DestSetOptions->DestOptions.get();
  // The dialog is prepared as the page would before showing it, without opening it modally, so its
  // checks can be called directly.
  dialog.LoadFieldsMap(DestColumns().GetFieldsMap("wide"));
  TWizardGridModel& grid = dialog.Grid().Model();
  ASSERT_EQ(grid.RowCount(), 5);
  // The automatic map of five same-named columns passes, so no failure is returned.
  EXPECT_FALSE(dialog.ValidateFieldsMap());

  grid.SetCell(TMapFieldsDlg::kDestField, 2, "");
  auto failure = dialog.ValidateFieldsMap();
  ASSERT_TRUE(failure);
  // An included row with no destination fails. The message numbers rows from 1 and Row counts from
  // 0.
  EXPECT_EQ(failure->Message, "please config Destination field #3");
  EXPECT_EQ(failure->Row, 2);

  grid.SetCell(TMapFieldsDlg::kInclude, 2, "0");
  grid.SetCell(TMapFieldsDlg::kDestField, 4, "c2");
  failure = dialog.ValidateFieldsMap();
  ASSERT_TRUE(failure);
  // Leaving row 2 out clears the first fault. Row 4 then repeats c2 of row 1, and the later row is
  // reported.
  EXPECT_EQ(failure->Message, "Destination field #5 should not same as Destination field #2 please change it.");
  EXPECT_EQ(failure->Row, 4);

  UncheckAllRows(grid, TMapFieldsDlg::kInclude);
  failure = dialog.ValidateFieldsMap();
  ASSERT_TRUE(failure);
  // With nothing included, the failure is the general one.
  EXPECT_EQ(failure->Message, "please select fields.");
}

} // namespace
