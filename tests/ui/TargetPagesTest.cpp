// The target pages through whole wizards of the real pages: a SQLite source file, tables on the
// private MariaDB, and the prompter answering as planned.

#include "../convert/TaskSides.h"
#include "CreateTableFixture.h"
#include "PublishedSides.h"
#include "WizardDriver.h"

#include "../app/TaskWriter.h"
#include "convert/SqliteSourceSide.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/run/ConvertSessionExecutor.h"
#include "convert/run/LogConvertOutputer.h"
#include "convert/session/SessionManager.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/QuerySourceOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "platform/rtl/IniFile.h"
#include "support/HostileSqliteTables.h"
#include "support/MysqlSchema.h"
#include "support/ScriptedPrompter.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "ui/data/NameComboBox.h"
#include "ui/data/QueryTableModel.h"
#include "ui/data/ViewDataForm.h"
#include "ui/forms/ByteTextEdit.h"
#include "ui/forms/TextViewerForm.h"
#include "ui/pages/DestDataViewer.h"
#include "ui/pages/OpenQueryDlg.h"
#include "ui/pages/OpenTableDlg.h"
#include "ui/pages/OutputDlg.h"
#include "ui/pages/SelectDestDBSchemaDlg.h"
#include "ui/pages/SelectSourceDBSchemaDlg.h"
#include "ui/pages/SessionPageFactory.h"
#include "ui/pages/SetTableDlg.h"
#include "ui/tables/CreateTableDlg.h"
#include "ui/tables/TableCreateExecuteForm.h"
#include "ui/tasks/ConvertWizardFactory.h"
#include "ui/wizard/WizardGridModel.h"
#include "ui_CreateTableDlg.h"
#include "ui_OpenQueryDlg.h"
#include "ui_OpenTableDlg.h"
#include "ui_SelectDestDBSchemaDlg.h"
#include "ui_SelectSourceDBSchemaDlg.h"
#include "ui_SetTableDlg.h"
#include "ui_TableCreateExecuteForm.h"
#include "ui_TextViewerForm.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

namespace uitest {
namespace {

using Strings = std::vector<std::string>;

Strings Items(const rtl::StringList& list) { return list.Items(); }

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The key names of every section of an INI file, sorted within each section; a key written
/// twice shows twice.
using SectionKeys = std::map<std::string, Strings>;
SectionKeys KeysOf(const std::string& file) {
  const rtl::IniFile ini(file);
  rtl::StringList sections;
  ini.ReadSections(sections);
  SectionKeys keys;
  for (const std::string& section : sections) {
    rtl::StringList names;
    ini.ReadSection(section, names);
    Strings sorted = names.Items();
    std::sort(sorted.begin(), sorted.end());
    keys[section] = sorted;
  }
  return keys;
}

/// The keys a session of each kind stores: the convert type, the source set with its source
/// options, the destination set, the item map, then the rows and run options.
Strings SessionKeysOf(const std::string& convertType) {
  Strings keys = {"ConvertType", "SourceType", "DestType",      "SourceStoreType", "LoadRowsType",
                  "LoadRows",    "SkipRows",   "ErrorsToAllow", "LogFile"};
  const Strings sourceColumns = {"Columns", "SelectedColumnNames", "MapColumns"};
  const Strings table = {"SourceSchema", "ShowViews", "SourceTable"};
  const Strings query = {"Sql"};
  // The chosen tables' schema and views switch share their keys with the table source's.
  const Strings choice = {"SelectedItems"};
  const Strings destTable = {"DestSchema", "DestTable",     "LoadType",         "UpdateKey",
                             "SaveTo",     "SaveToSqlFile", "SqlToSqlEncoding", "DestFields"};
  const Strings destSet = {"DestSchema", "LoadType"};
  const Strings itemMap = {"IncludeAllSourceItems", "TableMaps", "FieldsMaps"};
  const auto add = [&keys](const Strings& more) { keys.insert(keys.end(), more.begin(), more.end()); };
  add(sourceColumns);
  // A query task stores Sql instead of the table source's keys.
  if (convertType == "QueryToTable") {
    add(query);
  } else {
    add(table);
  }
  // Both TableSetToTable and TableSetToTableSet add SelectedItems.
  if (convertType.starts_with("TableSet")) add(choice);
  // Only the set-to-set task stores a destination set and an item map. Every other task stores one
  // destination table.
  if (convertType == "TableSetToTableSet") {
    add(destSet);
    add(itemMap);
  } else {
    add(destTable);
  }
  // Sorted to match KeysOf, which sorts each section. For example, TableToTable gives 9 + 3 + 3 +
  // 8 = 23 keys, and TableSetToTableSet gives 9 + 3 + 3 + 1 + 2 + 3 = 21.
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::unique_ptr<TConvertTypeOptions> Options(const std::string& convertType) {
  return std::make_unique<TConvertTypeOptions>(convertType);
}

// Throws std::bad_cast when the visible page is not a TSetTableDlg.
TSetTableDlg& TargetPage() { return dynamic_cast<TSetTableDlg&>(WizardDriver::Page()); }

/// What the source page is set to: the tables chosen (the first one on a table page), or the
/// query text.
struct SourceChoice {
  Strings tables;
  std::string sql;
};
SourceChoice Tables(Strings tables) { return {std::move(tables), {}}; }
SourceChoice Query(std::string sql) { return {{}, std::move(sql)}; }

/// Sets the visible source page to choice as a user does.
void ChooseSource(const SourceChoice& choice) {
  TWizardDlg& page = WizardDriver::Page();
  if (auto* table = dynamic_cast<TOpenTableDlg*>(&page)) {
    // A table page takes only the first table. On failure the ASSERT returns from this helper
    // only, not from the test.
    ASSERT_TRUE(SelectComboName(*table->Form().cbbSourceTable, choice.tables.front()));
  } else if (auto* query = dynamic_cast<TOpenQueryDlg*>(&page)) {
    query->Form().edtSql->SetBytes(choice.sql);
  } else if (auto* set = dynamic_cast<TSelectSourceDBSchemaDlg*>(&page)) {
    // Column 1 holds each table's name and column 0 its check box. Rows not in choice are
    // unchecked, which clears any earlier choice.
    TWizardGridModel& grid = set->Form().grdTableList->Model();
    for (int row = 0; row < grid.RowCount(); ++row) {
      const bool chosen =
          std::find(choice.tables.begin(), choice.tables.end(), grid.Cell(1, row)) != choice.tables.end();
      grid.setData(grid.index(row, 0), chosen ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
  } else {
    FAIL() << "no source page: " << page.metaObject()->className();
  }
}

/// Chooses the item of that raw name as a user does.
void Choose(QComboBox& combo, const std::string& name) {
  // Looks the item up by its raw name. The shown text can differ, as it does for names with line
  // breaks.
  const int index = ComboNames(combo).IndexOf(name);
  ASSERT_GE(index, 0) << name << " is not listed";
  combo.setCurrentIndex(index);
  // setCurrentIndex does not emit activated, which Qt emits only for user actions. Emitting it
  // runs the page's reaction as a user's choice would.
  emit combo.activated(index);
}

Strings Column(const TWizardGridModel& grid, int column) {
  Strings cells;
  for (int row = 0; row < grid.RowCount(); ++row) cells.push_back(grid.Cell(column, row));
  return cells;
}

/// What the target page shows, control by control.
struct TargetView {
  std::string schema;
  std::string table;
  std::string loadType;
  bool keyShown = false;
  std::string key;
  bool toSqlFile = false;
  std::string sqlFile;
  std::string encoding;
  Strings include;
  Strings fields;
  Strings dateFormats;
  Strings nullIfs;

  // Defaulted equality compares every field, so a whole page view can be checked in one EXPECT_EQ.
  bool operator==(const TargetView&) const = default;
};

// gtest finds this PrintTo by argument lookup and uses it to print a TargetView in failure
// messages.
void PrintTo(const TargetView& view, std::ostream* out) {
  *out << view.schema << "/" << view.table << " " << view.loadType << " key " << view.keyShown << ":" << view.key
       << " file " << view.toSqlFile << ":" << view.sqlFile << " " << view.encoding << " include "
       << testing::PrintToString(view.include) << " fields " << testing::PrintToString(view.fields) << " dates "
       << testing::PrintToString(view.dateFormats) << " nullifs " << testing::PrintToString(view.nullIfs);
}

TargetView ViewOf(TSetTableDlg& page) {
  Ui::TSetTableDlg& ui = page.Controls();
  const TWizardGridModel& grid = page.Grid();
  // isVisibleTo the page judges the key box by the page's own layout, whether or not the page
  // itself is on screen.
  return {ComboName(*ui.cbbDestSchema),
          ComboName(*ui.cbbDestTable),
          ui.cbbLoadType->currentText().toStdString(),
          ui.cbbUpdateKey->isVisibleTo(&page),
          ComboName(*ui.cbbUpdateKey),
          ui.rbSqlFile->isChecked(),
          ui.edtSqlFile->text().toStdString(),
          ui.cbbEncoding->currentText().toStdString(),
          Column(grid, TSetTableDlg::kInclude),
          Column(grid, TSetTableDlg::kTableField),
          Column(grid, TSetTableDlg::kDateFormat),
          Column(grid, TSetTableDlg::kNullIf)};
}

// Fixture for whole wizards built from the real pages. It sets up a SQLite source file, three
// tables in a fresh target schema, and a TaskWriter that makes and saves sessions against them,
// and it makes the real page factory current. Tests queue steps on driver_ and then start a
// wizard, which runs the steps in order.
class TargetPagesTest : public testing::Test {
protected:
  TargetPagesTest() {
    dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
    // The column names of "orders" hold spaces, brackets, a dot and a slash. The target spells
    // them order_date_utc and A_B_C, which the page's automatic mapping is checked against.
    source.ExecSQL("create table orders (id integer, \"Order Date (UTC)\" text, \"a.b/c\" integer, note text)");
    source.ExecSQL("insert into orders values (1, '2024-01-02 03:04:05', 7, 'n1'), (2, '2024-02-03 04:05:06', 8, "
                   "null)");
    source.ExecSQL("create table \"my table\" (id integer, note text)");
    source.ExecSQL("insert into \"my table\" values (1, 'one'), (2, 'two')");
    // id is the primary key and code is unique. PlanOrders checks that the update key list starts
    // with these two.
    Target("create table orders (id int primary key, order_date_utc datetime, A_B_C int, note varchar(20), code "
           "varchar(10) unique)");
    Target("create table my_table (id int, note varchar(20))");
    // archive shares only id and note with orders, and adds kept as a field a column can be mapped
    // to by hand.
    Target("create table archive (id int, note varchar(20), kept varchar(20))");
    writer_ = std::make_unique<clitest::TaskWriter>(File("source.db"),
                                                    clitest::TargetLogon{testsupport::MysqlUser(), schema_.Name(), {}});
    // Current for the fixture's life and cleared in the destructor, so every wizard a test runs
    // builds its pages from pages_.
    CurrentSessionPageFactory = &pages_;
  }
  ~TargetPagesTest() override { CurrentSessionPageFactory = nullptr; }

  std::string File(const std::string& name) const { return dir_.File(name); }
  /// The section a session file keeps its task in.
  static std::string SessionSection(const std::string& file) {
    const rtl::IniFile ini(file);
    // A file with both sections is read from "Load".
    return ini.SectionExists("Load") ? "Load" : "Convert";
  }
  /// The task's lines in a session file.
  static std::string SectionText(const std::string& file) {
    const rtl::IniFile ini(file);
    rtl::StringList lines;
    ini.ReadSectionValues(SessionSection(file), lines);
    return lines.Text();
  }
  void Target(const std::string& sql) const { schema_.Connect().ExecSQL(sql); }

  /// Runs a new wizard of convertType with the planned steps.
  void RunNew(const std::string& convertType) {
    // The steps queued with Then before this call run while this wizard is up.
    driver_.Drive([&] { TConvertWizardFactory::Run(Options(convertType), nullptr); });
  }
  void RunFrom(const std::string& convertType, const std::string& file) {
    // The wizard starts from the session stored in file, so the pages show what it holds.
    driver_.Drive([&] { TConvertWizardFactory::RunFromSessionFile(file, Options(convertType), nullptr); });
  }
  /// Steps: the source page set to source_ (when set; else as it shows) and its Next, then check
  /// on the target page. source_ is read when the step runs.
  void AtTarget(const std::function<void()>& check) {
    driver_
        .Then([this] {
          if (source_) ChooseSource(*source_);
          WizardDriver::Click("btnNext");
        })
        .Then(check);
  }
  /// Whether the target page's Next led on to the page after it.
  static bool PassedTheTarget() {
    const TWizardDlg& page = WizardDriver::Page();
    // Any page other than the two target page classes counts as passed. A refused Next, which
    // keeps the target page, gives false.
    return !dynamic_cast<const TSetTableDlg*>(&page) && !dynamic_cast<const TSelectDestDBSchemaDlg*>(&page);
  }
  /// Steps: Next on the target page; on the page after it, save the session into file (when
  /// given) and end the wizard.
  void NextAndSave(const std::string& file) {
    // The save step runs on the page after the target page, when the session holds what the target
    // page's Next stored.
    driver_.Then([] { WizardDriver::Click("btnNext"); }).Then([this, file] {
      ASSERT_TRUE(PassedTheTarget()) << "the target page's Next failed";
      if (!file.empty()) writer_->Save(*WizardDriver::Page().Session, file);
      WizardDriver::CloseWindow();
    });
  }
  /// Steps: Next on the target page; the session the wizard holds then equals the one in file.
  void NextLeavesSessionAsIn(const std::string& convertType, const std::string& file) {
    driver_.Then([] { WizardDriver::Click("btnNext"); }).Then([this, convertType, file] {
      ASSERT_TRUE(PassedTheTarget()) << "the target page's Next failed";
      // A fresh session of the same type, loaded from file, is compared with IsSame, so Next must
      // store exactly what the file holds.
      auto stored = writer_->NewSession(convertType);
      stored->LoadFromFile(file);
      EXPECT_TRUE(WizardDriver::Page().Session->IsSame(*stored)) << "Next changed the session";
      WizardDriver::CloseWindow();
    });
  }

  /// Steps: Next on the target page and on the pagesBetween pages after it, "Start Converting?"
  /// answered Cancel, then atRunPage on the idle run page, which then closes.
  void NextToTheRunPage(int pagesBetween, const std::function<void()>& atRunPage) {
    // Planned before any step runs, so the question after the last Next finds the answer waiting.
    prompter_.PlanAnswer(false);
    // Shared between the first and last steps. The question counted must be one asked after the
    // target page's Next, not one asked earlier.
    auto asked = std::make_shared<std::size_t>();
    driver_.Then([this, asked] {
      *asked = prompter_.Questions.size();
      WizardDriver::Click("btnNext");
    });
    // Table tasks have one page (Summary) before the run page. The set task has two ("Map Items"
    // and "Summary").
    for (int page = 0; page < pagesBetween; ++page) driver_.Then([] { WizardDriver::Click("btnNext"); });
    driver_.Then([this, asked, atRunPage] {
      // qWaitFor keeps the event loop running until a new question arrives, because it may come
      // only after the last click has returned.
      ASSERT_TRUE(QTest::qWaitFor([&] { return prompter_.Questions.size() > *asked; }))
          << "no question on " << WizardDriver::Page().metaObject()->className();
      EXPECT_EQ(prompter_.Questions.back(), "Start Converting?");
      ASSERT_NE(dynamic_cast<TOutputDlg*>(&WizardDriver::Page()), nullptr) << "not on the run page";
      atRunPage();
      WizardDriver::CloseWindow();
    });
  }
  /// On the run page: "Save Session", the save dialog answered with file.
  static void SaveSessionAs(const std::string& file) {
    // Runs on the run page while the session manager is published.
    ASSERT_NE(PublishedSessionManager, nullptr);
    TSessionManager& manager = *PublishedSessionManager;
    manager.SaveDialog = [file](TSessionSaveRequest& request) {
      request.FileName = file;
      return true;
    };
    WizardDriver::Click("btnSaveConfig");
    // Reset after the click, so later saves are not answered with this file.
    manager.SaveDialog = nullptr;
  }
  /// The wizard's session has no unsaved changes, and file still holds bytes.
  static void ExpectUnmodified(const std::string& file, const std::string& bytes) {
    EXPECT_FALSE(WizardDriver::Page().Session->IsModified()) << "the pages changed the session";
    EXPECT_EQ(FileBytes(file), bytes);
  }

  /// Sets "orders" up through a new wizard: "Update" on "code" into an SQL file in UTF-8, the
  /// date format and NULLIF of "Order Date (UTC)" typed, "a.b/c" left out, NULLIFs on "id" and
  /// "note" holding the separators of the stored field list;
  /// the session of convertType (its source "orders", a query of it, or a set of it alone) is
  /// saved into file. What the page must show again is returned.
  TargetView SetUpOrders(const std::string& file, const std::string& convertType = "TableToTable") {
    // The steps are planned before RunNew starts the wizard. source_ is cleared afterwards, so
    // later AtTarget steps leave the source page as it shows.
    const TargetView expected = PlanOrders(convertType);
    NextAndSave(file);
    RunNew(convertType);
    source_.reset();
    return expected;
  }
  /// Plans the steps of SetUpOrders up to the target page's Next; source_ stays set for them.
  TargetView PlanOrders(const std::string& convertType) {
    const std::string script = File("out.sql");
    const bool query = convertType == "QueryToTable";
    source_ = query ? Query("select * from orders") : Tables({"orders"});
    AtTarget([this, script, query] {
      TSetTableDlg& page = TargetPage();
      Ui::TSetTableDlg& ui = page.Controls();
      if (query) {
        EXPECT_EQ(ComboName(*ui.cbbDestTable), "") << "a query's item name preselects nothing";
        Choose(*ui.cbbDestTable, "orders");
      }
      EXPECT_EQ(ComboName(*ui.cbbDestTable), "orders") << "preselected by the source's name";
      EXPECT_EQ(Items(ComboNames(*ui.cbbUpdateKey)), (Strings{"code", "id", "order_date_utc", "A_B_C", "note"}))
          << "unique keys first";
      // The key box stays hidden until "Update" is chosen.
      EXPECT_FALSE(ui.cbbUpdateKey->isVisibleTo(&page));
      EXPECT_FALSE(ui.edtSqlFile->isEnabled());
      ui.cbbLoadType->setCurrentIndex(ui.cbbLoadType->findText("Update"));
      EXPECT_TRUE(ui.cbbUpdateKey->isVisibleTo(&page));
      Choose(*ui.cbbUpdateKey, "code");
      ui.rbSqlFile->click();
      EXPECT_TRUE(ui.edtSqlFile->isEnabled());
      EXPECT_TRUE(ui.cbbEncoding->isEnabled());
      WizardDriver::Type("edtSqlFile", script);
      // "Unicode" shows the notice and "UTF-8" hides it again. UTF-8 is the encoding that gets
      // stored.
      ui.cbbEncoding->setCurrentIndex(ui.cbbEncoding->findText("Unicode"));
      EXPECT_TRUE(ui.lblEncodingNotice->isVisibleTo(&page));
      EXPECT_EQ(ui.lblEncodingNotice->text().toStdString(),
                "The mysql client reads UTF-8; convert this file with iconv -f UTF-16 -t UTF-8 before applying it.");
      ui.cbbEncoding->setCurrentIndex(ui.cbbEncoding->findText("UTF-8"));
      EXPECT_FALSE(ui.lblEncodingNotice->isVisibleTo(&page));
      TWizardGridModel& grid = page.Grid();
      EXPECT_EQ(Column(grid, TSetTableDlg::kSourceColumn), (Strings{"id", "Order Date (UTC)", "a.b/c", "note"}));
      EXPECT_EQ(Column(grid, TSetTableDlg::kTableField), (Strings{"id", "order_date_utc", "A_B_C", "note"}));
      EXPECT_EQ(Column(grid, TSetTableDlg::kInclude), (Strings{"1", "1", "1", "1"}));
      // Row 1 is "Order Date (UTC)". Row 2, "a.b/c", is left out by its include cell "0".
      grid.SetCell(TSetTableDlg::kDateFormat, 1, "%Y-%m-%d %H:%i");
      grid.SetCell(TSetTableDlg::kNullIf, 0, "-");
      grid.SetCell(TSetTableDlg::kNullIf, 1, "N/A");
      grid.SetCell(TSetTableDlg::kNullIf, 3, ";|");
      grid.SetCell(TSetTableDlg::kInclude, 2, "0");
    });
    // The excluded "a.b/c" row reads back with include "0", no field, no date format and no
    // NULLIF, while the other rows keep what was typed.
    return {schema_.Name(),
            "orders",
            "Update",
            true,
            "code",
            true,
            script,
            "UTF-8",
            {"1", "1", "0", "1"},
            {"id", "order_date_utc", "", "note"},
            {"", "%Y-%m-%d %H:%i", "", ""},
            {"-", "N/A", "", ";|"}};
  }

  testsupport::TempDir dir_;
  // The home target schema. The page's schema combo and the stored DestSchema name it.
  testsupport::MysqlSchema schema_;
  testsupport::ScriptedPrompter prompter_;
  // Made once source.db exists. It creates sessions and saves them against the same source file
  // and target schema.
  std::unique_ptr<clitest::TaskWriter> writer_;
  TDBToDBSessionPageFactory pages_;
  /// What AtTarget sets the source page to.
  std::optional<SourceChoice> source_;
  // Steps queued by a test before RunNew or RunFrom.
  WizardDriver driver_;
};

// For each single-table task type, the page's set-up is saved from the run page and the file's
// keys and values are checked. The task is then reopened from that file. The page must show the
// same view, and reaching the run page must change neither the session nor the file.
TEST_F(TargetPagesTest, PageSetUpIsSavedAndReopensShowingEverything) {
  for (const auto& [convertType, extension] : std::vector<std::pair<std::string, std::string>>{
           {"TableToTable", ".uld"}, {"QueryToTable", ".ulq"}, {"TableSetToTable", ".uls"}}) {
    SCOPED_TRACE(convertType);
    prompter_.Clear();
    const std::string session = File("task" + extension);
    const TargetView expected = PlanOrders(convertType);
    NextToTheRunPage(1, [&] { SaveSessionAs(session); });
    RunNew(convertType);
    source_.reset();
    // The task is kept in a single "Load" section with exactly the keys SessionKeysOf lists for
    // the type.
    EXPECT_EQ(KeysOf(session), (SectionKeys{{"Load", SessionKeysOf(convertType)}}));
    const std::string stored = SectionText(session);
    // SelectedColumnNames joins id, "Order Date (UTC)" and note with '|', leaving out the excluded
    // "a.b/c".
    for (const std::string& line :
         {"DestSchema=" + schema_.Name(), std::string("DestTable=orders"), std::string("LoadType=2"),
          std::string("UpdateKey=code"), std::string("SaveTo=SQL File"), "SaveToSqlFile=" + File("out.sql"),
          std::string("SqlToSqlEncoding=UTF-8"), std::string("MapColumns=1"),
          std::string("SelectedColumnNames=id|Order Date (UTC)|note")}) {
      EXPECT_NE(stored.find(line + "\n"), std::string::npos) << line << " in\n" << stored;
    }

    const std::string bytes = FileBytes(session);
    // source_ was reset, so the source page keeps what the file loaded.
    AtTarget([&] { EXPECT_EQ(ViewOf(TargetPage()), expected); });
    NextToTheRunPage(1, [&] { ExpectUnmodified(session, bytes); });
    RunFrom(convertType, session);
    EXPECT_EQ(FileBytes(session), bytes);
    // One "Start Converting?" for each of the two runs, both answered Cancel.
    EXPECT_EQ(prompter_.Shown, (Strings{"Start Converting?", "Start Converting?"}));
  }
}

// Each bad choice must make Next show exactly its message and stay on the page.
TEST_F(TargetPagesTest, NextChecksTheChoicesInOrderAndKeepsThePage) {
  struct Case {
    std::string name;
    std::function<void(TSetTableDlg&)> change;
    std::string message;
  };
  const auto loadType = [](TSetTableDlg& page, const char* type) {
    page.Controls().cbbLoadType->setCurrentIndex(page.Controls().cbbLoadType->findText(type));
  };
  // Grid rows are 0-based and messages count columns from 1. Clearing row 2's field gives "column
  // #3". Mapping row 3 onto row 1's order_date_utc gives "column #4 ... column #2".
  const std::vector<Case> cases = {
      {"no table", [](TSetTableDlg& page) { page.Controls().cbbDestTable->setCurrentIndex(-1); }, "select table name"},
      {"Upsert without a key", [&](TSetTableDlg& page) { loadType(page, "Upsert"); }, "select update key"},
      {"SQL file without a name", [](TSetTableDlg& page) { page.Controls().rbSqlFile->click(); },
       "enter SQL file name"},
      {"no column", [](TSetTableDlg& page) { page.Controls().btnSelectNone->click(); }, "please select columns."},
      {"an included column without a field",
       [](TSetTableDlg& page) { page.Grid().SetCell(TSetTableDlg::kTableField, 2, ""); }, "please config column #3"},
      {"two columns into one field",
       [](TSetTableDlg& page) { page.Grid().SetCell(TSetTableDlg::kTableField, 3, "order_date_utc"); },
       "column #4 should not same as column #2 please change it."},
  };
  source_ = Tables({"orders"});
  AtTarget([&] {
    TSetTableDlg& page = TargetPage();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Choose(*page.Controls().cbbDestTable, "orders");
      // Choosing "orders", Append and a database table before each case means only that case's
      // change stops Next.
      loadType(page, "Append");
      page.Controls().rbDatabaseTable->click();
      prompter_.Clear();
      c.change(page);
      WizardDriver::Click("btnNext");
      EXPECT_EQ(&WizardDriver::Page(), &page);
      EXPECT_EQ(prompter_.Shown, (Strings{c.message}));
    }
    loadType(page, "Update");
    EXPECT_EQ(ComboName(*page.Controls().cbbUpdateKey), "") << "\"Append\" never asked for a key";
    WizardDriver::CloseWindow();
  });
  RunNew("TableToTable");
}

// A stored key in different letter case is shown as the table spells it. Once the table lacks that
// column, the key is empty and Next asks for one.
TEST_F(TargetPagesTest, StoredKeyIsKeptAsTheTableSpellsItAndEmptiedOnceTheTableLacksIt) {
  const std::string session = File("task.uld");
  SetUpOrders(session);
  rtl::IniFile ini(session);
  const std::string section = SessionSection(session);
  // "CODE" is written straight into the saved file, so only letter case differs from the column
  // code.
  ini.WriteString(section, "UpdateKey", "CODE");
  AtTarget([] { EXPECT_EQ(ComboName(*TargetPage().Controls().cbbUpdateKey), "code"); });
  // With no file name, Next passes and the wizard closes without saving.
  NextAndSave("");
  RunFrom("TableToTable", session);

  // After the drop, the stored key names no column of orders, and the key list loses it.
  Target("alter table orders drop column code");
  AtTarget([this] {
    TSetTableDlg& page = TargetPage();
    EXPECT_EQ(ComboName(*page.Controls().cbbUpdateKey), "");
    EXPECT_EQ(Items(ComboNames(*page.Controls().cbbUpdateKey)), (Strings{"id", "order_date_utc", "A_B_C", "note"}));
    WizardDriver::Click("btnNext");
    EXPECT_EQ(&WizardDriver::Page(), &page) << "the page stays";
    EXPECT_EQ(prompter_.Shown, (Strings{"select update key"}));
    WizardDriver::CloseWindow();
  });
  RunFrom("TableToTable", session);
}

// Leaving for the source page and coming back with the same table keeps the chosen target table
// and its map. A different source table maps afresh onto a table of its own.
TEST_F(TargetPagesTest, BackAndNextKeepTheChosenTableAndMapUntilAnotherTableIsOpened) {
  source_ = Tables({"orders"});
  AtTarget([] {
    TSetTableDlg& page = TargetPage();
    EXPECT_EQ(ComboName(*page.Controls().cbbDestTable), "orders");
    Choose(*page.Controls().cbbDestTable, "archive");
    TWizardGridModel& grid = page.Grid();
    // archive has no columns for "Order Date (UTC)" or "a.b/c", so those rows map to no field.
    EXPECT_EQ(Column(grid, TSetTableDlg::kTableField), (Strings{"id", "", "", "note"}));
    grid.SetCell(TSetTableDlg::kTableField, 3, "kept");
    grid.SetCell(TSetTableDlg::kNullIf, 3, "-");
    grid.SetCell(TSetTableDlg::kInclude, 0, "0");
  });
  // Next to the summary, back to the target page, back to the source page, then Next again with
  // the same table.
  driver_.Then([] { WizardDriver::Click("btnNext"); })
      .Then([] { WizardDriver::Click("btnBack"); })
      .Then([] { WizardDriver::Click("btnBack"); })
      .Then([] {
        ChooseSource(Tables({"orders"}));
        WizardDriver::Click("btnNext");
      })
      .Then([this] {
        TSetTableDlg& page = TargetPage();
        EXPECT_EQ(ComboName(*page.Controls().cbbDestTable), "archive");
        // Rows 1 and 2, which have no field, come back not included. Row 0 stays out as set and
        // note stays in, which gives 0,0,0,1.
        EXPECT_EQ(Column(page.Grid(), TSetTableDlg::kInclude), (Strings{"0", "0", "0", "1"}));
        EXPECT_EQ(Column(page.Grid(), TSetTableDlg::kTableField), (Strings{"", "", "", "kept"}));
        EXPECT_EQ(Column(page.Grid(), TSetTableDlg::kNullIf), (Strings{"", "", "", "-"}));
        WizardDriver::Click("btnBack");
        // Set after the click and read when the next AtTarget step runs.
        source_ = Tables({"my table"});
      });
  AtTarget([] {
    TSetTableDlg& page = TargetPage();
    EXPECT_EQ(ComboName(*page.Controls().cbbDestTable), "my_table") << "a changed source gets its own table";
    EXPECT_EQ(Column(page.Grid(), TSetTableDlg::kSourceColumn), (Strings{"id", "note"}));
    EXPECT_EQ(Column(page.Grid(), TSetTableDlg::kInclude), (Strings{"1", "1"}));
    EXPECT_EQ(Column(page.Grid(), TSetTableDlg::kTableField), (Strings{"id", "note"}));
    WizardDriver::CloseWindow();
  });
  RunNew("TableToTable");
  EXPECT_TRUE(prompter_.Shown.empty()) << testing::PrintToString(prompter_.Shown);
}

// After the query's columns are swapped, each column keeps its own field. note moves to row 0
// still mapped to kept, and id to row 1 still mapped to id.
TEST_F(TargetPagesTest, ReorderedSelectListKeepsItsPairs) {
  source_ = Query("select id, note from orders");
  AtTarget([] {
    TSetTableDlg& page = TargetPage();
    EXPECT_EQ(ComboName(*page.Controls().cbbDestTable), "") << "a query's item name preselects nothing";
    Choose(*page.Controls().cbbDestTable, "archive");
    page.Grid().SetCell(TSetTableDlg::kTableField, 1, "kept");
  });
  driver_.Then([] { WizardDriver::Click("btnNext"); }).Then([] { WizardDriver::Click("btnBack"); }).Then([this] {
    WizardDriver::Click("btnBack");
    source_ = Query("select note, id from orders");
  });
  AtTarget([] {
    TSetTableDlg& page = TargetPage();
    EXPECT_EQ(ComboName(*page.Controls().cbbDestTable), "archive");
    EXPECT_EQ(Column(page.Grid(), TSetTableDlg::kSourceColumn), (Strings{"note", "id"}));
    EXPECT_EQ(Column(page.Grid(), TSetTableDlg::kTableField), (Strings{"kept", "id"}));
    WizardDriver::CloseWindow();
  });
  RunNew("QueryToTable");
}

// Choosing another schema lists only its tables. A table created there through the create dialogs
// becomes the choice, and Next stores that schema and table while the home schema's tables stay as
// they were.
TEST_F(TargetPagesTest, ChosenSchemaListsItsTablesAndNewTableIsCreatedThere) {
  struct Case {
    std::string convertType;
    SourceChoice source;
    std::string created;
    Strings include;
  };
  const std::vector<Case> cases = {
      {"TableToTable", Tables({"orders"}), "orders", {"1", "1", "1", "1"}},
      {"QueryToTable", Query("select id, note from orders"), "records", {"1", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.convertType);
    testsupport::MysqlSchema other;
    other.Connect().ExecSQL("create table elsewhere (id int)");
    source_ = c.source;
    AtTarget([&] {
      TSetTableDlg& page = TargetPage();
      Ui::TSetTableDlg& ui = page.Controls();
      Choose(*ui.cbbDestSchema, other.Name());
      EXPECT_EQ(Items(ComboNames(*ui.cbbDestTable)), (Strings{"elsewhere"}));
      EXPECT_EQ(ComboName(*ui.cbbDestTable), "");
      // Registered before the click that opens the dialog. The dialog's OK opens the execute form,
      // whose BitBtn1 is then clicked.
      WhenShown<TCreateTableDlg>([&](TCreateTableDlg& dialog) {
        EXPECT_EQ(dialog.Controls().cbbSchema->currentText().toStdString(), other.Name());
        WhenShown<TTableCreateExecuteForm>([](TTableCreateExecuteForm& form) { form.Controls().BitBtn1->click(); });
        dialog.Controls().OKBtn->click();
      });
      ui.btnNewTable->click();
      EXPECT_EQ(Items(ComboNames(*ui.cbbDestTable)), (Strings{"elsewhere", c.created}))
          << testing::PrintToString(prompter_.Shown);
      EXPECT_EQ(ComboName(*ui.cbbDestTable), c.created);
      EXPECT_EQ(Column(page.Grid(), TSetTableDlg::kInclude), c.include);
      WizardDriver::Click("btnNext");
    });
    driver_.Then([&] {
      auto& dest = dynamic_cast<TTableDestOptions&>(*WizardDriver::Page().Session->DestSetOptions->DestOptions);
      EXPECT_EQ(dest.GetSchema(), other.Name());
      EXPECT_EQ(dest.GetTableName(), c.created);
      WizardDriver::CloseWindow();
    });
    RunNew(c.convertType);
    dac::Connection check = other.Connect();
    EXPECT_EQ(testsupport::MysqlTables(check, other.Name()), (Strings{"elsewhere", c.created}));
    dac::Connection home = schema_.Connect();
    // The home schema still holds only its three tables.
    EXPECT_EQ(testsupport::MysqlTables(home, schema_.Name()), (Strings{"archive", "my_table", "orders"}));
  }
}

// Choosing a table dropped after the list was filled shows the database's error, leaves no table
// chosen and no column included, and the page still works for another table.
TEST_F(TargetPagesTest, TableDroppedBeforeItIsChosenShowsTheDatabaseMessageAndIsNotKept) {
  Target("create table gone (id int)");
  source_ = Tables({"orders"});
  AtTarget([this] {
    TSetTableDlg& page = TargetPage();
    Ui::TSetTableDlg& ui = page.Controls();
    // Dropped after the combo was filled, so "gone" is still listed when chosen.
    Target("drop table gone");
    Choose(*ui.cbbDestTable, "gone");
    ASSERT_EQ(prompter_.Messages.size(), 1u);
    EXPECT_EQ(prompter_.Messages[0].first, TMessageKind::Error);
    EXPECT_NE(prompter_.Messages[0].second.find("gone"), std::string::npos) << prompter_.Messages[0].second;
    EXPECT_EQ(ComboName(*ui.cbbDestTable), "");
    EXPECT_EQ(Column(page.Grid(), TSetTableDlg::kInclude), (Strings{"0", "0", "0", "0"}));
    prompter_.Clear();
    WizardDriver::Click("btnNext");
    EXPECT_EQ(prompter_.Shown, (Strings{"select table name"}));
    Choose(*ui.cbbDestTable, "orders");
    EXPECT_EQ(Column(page.Grid(), TSetTableDlg::kInclude), (Strings{"1", "1", "1", "1"})) << "the page is usable";
    WizardDriver::CloseWindow();
  });
  RunNew("TableToTable");
}

// The destination viewer shows the script only when the run wrote to a named SQL file. A table
// target, or an SQL file target without a name, shows the table's rows instead.
TEST_F(TargetPagesTest, ViewShowsTheScriptOnlyWhenTheRunWroteOne) {
  struct Case {
    TSaveTo saveTo;
    std::string file;
    bool script;
  };
  const std::vector<Case> cases = {
      {TSaveTo::DatabaseTable, "", false},
      {TSaveTo::SqlFile, File("run.sql"), true},
      {TSaveTo::SqlFile, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(SaveToText(c.saveTo)) + " " + c.file);
    // Emptied for each case, so the viewer sees only this run's two rows of "my table".
    Target("delete from archive");
    auto session = writer_->NewSession("TableToTable");
    auto& source = dynamic_cast<TTableSourceOptions&>(*session->SourceSetOptions->SourceOptions);
    source.SetTableName("my table");
    source.Refresh();
    auto& dest = dynamic_cast<TTableDestOptions&>(*session->DestSetOptions->DestOptions);
    dest.SetSchema(schema_.Name());
    dest.SetTableName("archive");
    dest.SetLoadType(TLoadType::Append);
    dest.TableOptions.SaveTo = c.saveTo;
    dest.TableOptions.SaveToSqlFile = c.file;
    dest.TableOptions.SqlToSqlEncoding = "UTF-8";
    dest.Refresh();
    dest.AddDestItem({"id", "", "", false});
    dest.AddDestItem({"note", "", "", false});
    TLogConvertOutputer outputer(SystemClock());
    outputer.SetLogFile(File("run.log"));
    TConvertSessionExecutor executor(SystemClock());
    executor.SetOutputer(&outputer);
    executor.SetSession(session.get());
    ASSERT_TRUE(executor.Execute());

    bool shown = false;
    if (c.script) {
      WhenShown<TTextViewerForm>([&](TTextViewerForm& viewer) {
        const std::string text = viewer.Controls().memLog->Bytes();
        // 'two' is a value from "my table", so the script holds it.
        EXPECT_NE(text.find("'two'"), std::string::npos) << text;
        shown = true;
        viewer.reject();
      });
    } else {
      WhenShown<TViewDataForm>([&](TViewDataForm& form) {
        EXPECT_EQ(form.windowTitle().toStdString(), "Table archive");
        EXPECT_EQ(form.Model()->rowCount(), 2);
        shown = true;
        form.reject();
      });
    }
    // The handlers are registered before View opens its dialog. Closing the dialog with reject
    // lets View return.
    PublishedSessionPageFactory().NewDestDataViewer("Table")->View(dest);
    EXPECT_TRUE(shown);
  }
}

// The set target page lists the chosen schema's tables and saves the schema and "Append". It shows
// both again when the task is reopened, and Next leaves the session and the file unchanged.
TEST_F(TargetPagesTest, TargetSetPageIsSavedAndReopensShowingSchemaAndImportType) {
  testsupport::MysqlSchema other;
  // t2 is made before t1, so the expected "t1", "t2" shows the list sorted by name.
  other.Connect().ExecSQL("create table t2 (id int)");
  other.Connect().ExecSQL("create table t1 (id int)");
  const std::string session = File("task.ula");
  source_ = Tables({"orders", "my table"});
  const auto targetSetPage = [] { return &dynamic_cast<TSelectDestDBSchemaDlg&>(WizardDriver::Page()); };
  AtTarget([&] {
    Ui::TSelectDestDBSchemaDlg& ui = targetSetPage()->Controls();
    EXPECT_EQ(ComboName(*ui.cbbDestSchema), schema_.Name());
    EXPECT_EQ(Column(ui.grdTableList->Model(), 0), (Strings{"archive", "my_table", "orders"}));
    // A new task starts with "Replace".
    EXPECT_TRUE(ui.rbReplace->isChecked());
    Choose(*ui.cbbDestSchema, other.Name());
    EXPECT_EQ(Column(ui.grdTableList->Model(), 0), (Strings{"t1", "t2"}));
    ui.rbAppend->click();
  });
  // On to the run page through "Map Items" and "Summary".
  NextToTheRunPage(2, [&] { SaveSessionAs(session); });
  RunNew("TableSetToTableSet");
  EXPECT_EQ(KeysOf(session), (SectionKeys{{"Load", SessionKeysOf("TableSetToTableSet")}}));
  const std::string stored = SectionText(session);
  for (const std::string& line :
       {"DestSchema=" + other.Name(), std::string("LoadType=Append"), std::string("SelectedItems=\"my table\",orders")})
    EXPECT_NE(stored.find(line + "\n"), std::string::npos) << line << " in\n" << stored;
  const std::string bytes = FileBytes(session);

  source_.reset();
  AtTarget([&] {
    Ui::TSelectDestDBSchemaDlg& ui = targetSetPage()->Controls();
    EXPECT_EQ(ComboName(*ui.cbbDestSchema), other.Name());
    EXPECT_EQ(Column(ui.grdTableList->Model(), 0), (Strings{"t1", "t2"}));
    EXPECT_TRUE(ui.rbAppend->isChecked());
  });
  NextToTheRunPage(2, [&] { ExpectUnmodified(session, bytes); });
  RunFrom("TableSetToTableSet", session);
  EXPECT_EQ(FileBytes(session), bytes);
  EXPECT_EQ(prompter_.Shown, (Strings{"Start Converting?", "Start Converting?"}));
}

// Schema and table names holding quotes, backticks, markup, bytes beyond ASCII, a line break and a
// tab must be listed, chosen and saved by their raw names. Reopening must show and keep the same
// names.
TEST_F(TargetPagesTest, HostileSchemaAndTableNamesAreListedLiterallyAndStoredAsThemselves) {
  const testsupport::MysqlSchema hostile(testsupport::MysqlUser(), testsupport::kHostileSchemaTail);
  const std::string& schema = hostile.Name();
  const std::string table = "t `a` \"b\" 'c' <b>x</b> \xC3\xA9";
  const std::string broken = "line\nbreak\tand tab";
  dac::Connection admin = hostile.Connect();
  for (const std::string& name : {table, broken})
    admin.ExecSQL("create table " + testsupport::MysqlName(name) + " (id int, note varchar(20))");

  const std::string session = File("task.uld");
  source_ = Tables({"orders"});
  AtTarget([&] {
    TSetTableDlg& page = TargetPage();
    Ui::TSetTableDlg& ui = page.Controls();
    Choose(*ui.cbbDestSchema, schema);
    EXPECT_EQ(ui.cbbDestSchema->currentText().toStdString(), schema) << "shown as plain text";
    rtl::StringList tables = ComboNames(*ui.cbbDestTable);
    EXPECT_EQ(tables.Count(), 2);
    EXPECT_GE(tables.IndexOf(table), 0);
    EXPECT_GE(tables.IndexOf(broken), 0);
    const int brokenAt = tables.IndexOf(broken);
    // The item shows ShownText of the raw name, which has no line break, while ComboNames still
    // finds the raw name.
    EXPECT_EQ(ui.cbbDestTable->itemText(brokenAt).toStdString(), TWizardGridModel::ShownText(broken));
    EXPECT_EQ(ui.cbbDestTable->itemText(brokenAt).indexOf('\n'), -1) << "line breaks show as marks";
    Choose(*ui.cbbDestTable, table);
    EXPECT_EQ(ui.cbbDestTable->currentText().toStdString(), table);
    // The new tables have only id and note, so the two middle rows map to no field.
    EXPECT_EQ(Column(page.Grid(), TSetTableDlg::kTableField), (Strings{"id", "", "", "note"}));
  });
  NextAndSave(session);
  RunNew("TableToTable");
  EXPECT_TRUE(prompter_.Shown.empty()) << testing::PrintToString(prompter_.Shown);

  source_.reset();
  AtTarget([&] {
    TSetTableDlg& page = TargetPage();
    EXPECT_EQ(ComboName(*page.Controls().cbbDestSchema), schema);
    EXPECT_EQ(ComboName(*page.Controls().cbbDestTable), table);
    EXPECT_EQ(Column(page.Grid(), TSetTableDlg::kTableField), (Strings{"id", "", "", "note"}));
  });
  // Next must store exactly the saved session, odd names included.
  NextLeavesSessionAsIn("TableToTable", session);
  RunFrom("TableToTable", session);
  EXPECT_TRUE(prompter_.Shown.empty()) << testing::PrintToString(prompter_.Shown);
}

// A SQLite target has no schemas. The set page labels its list "Tables" and hides the schema
// combo, the table page hides both schema controls, and both pages list a and b.
TEST(TargetPagesWithoutSchemas, PagesListTheTablesWithoutASchemaChoice) {
  testsupport::ScriptedPrompter prompter;
  converttest::SqliteSourceSide target{converttest::SqliteSourceSide::Role::Target};
  const PublishedSides published{converttest::TargetSideOf(target)};
  target.Exec("create table b (id integer)");
  target.Exec("create table a (id integer)");

  TSelectDestDBSchemaDlg setPage;
  EXPECT_EQ(setPage.Controls().lblDestSchema->text().toStdString(), "Tables");
  EXPECT_FALSE(setPage.Controls().cbbDestSchema->isVisibleTo(&setPage));
  Strings listed = Column(setPage.Controls().grdTableList->Model(), 0);
  // Sorted before comparing, so the order the pages list the tables in does not matter. b was made
  // before a.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (Strings{"a", "b"}));

  TSetTableDlg tablePage;
  EXPECT_FALSE(tablePage.Controls().lblDestSchema->isVisibleTo(&tablePage));
  EXPECT_FALSE(tablePage.Controls().cbbDestSchema->isVisibleTo(&tablePage));
  Strings tables = Items(ComboNames(*tablePage.Controls().cbbDestTable));
  std::sort(tables.begin(), tables.end());
  EXPECT_EQ(tables, (Strings{"a", "b"}));
  EXPECT_TRUE(prompter.Shown.empty()) << testing::PrintToString(prompter.Shown);
}

} // namespace
} // namespace uitest
