// The source pages through the real wizards: a SQLite source, the private MariaDB as target,
// the prompter's answers scripted.

#include "../convert/TaskSides.h"
#include "PublishedSides.h"
#include "SourcePagesFixture.h"
#include "WizardDriver.h"

#include "convert/dest/DestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/QuerySourceOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "platform/dac/Query.h"
#include "platform/dac/StatementCheck.h"
#include "ui/data/NameComboBox.h"
#include "ui/pages/OpenQueryDlg.h"
#include "ui/pages/OpenTableDlg.h"
#include "ui/pages/SelectSourceDBSchemaDlg.h"
#include "ui/tasks/ConvertWizardFactory.h"
#include "ui/wizard/WizardGridModel.h"
#include "ui/wizard/WizardStringGrid.h"
#include "ui_OpenQueryDlg.h"
#include "ui_OpenTableDlg.h"
#include "ui_SelectSourceDBSchemaDlg.h"

#include "convert/MysqlTargetSide.h"
#include "convert/SqliteSourceSide.h"
#include "db/DBConvertObjectFactory.h"
#include "support/ErrorText.h"
#include "support/FactorySides.h"
#include "support/MysqlSchema.h"
#include "support/ScriptedPrompter.h"
#include "ui/published/DBGlobalStore.h"

#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace uitest {
namespace {

// A file that cannot be opened yields an empty string, which the caller rules out before comparing
// bytes.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::unique_ptr<TConvertTypeOptions> Options(const std::string& convertType) {
  return std::make_unique<TConvertTypeOptions>(convertType);
}

// Throws std::bad_cast when the driver's current page is of another class.
template <typename T>
T& PageAs() {
  return dynamic_cast<T&>(WizardDriver::Page());
}

/// The first column of the grid, NULL as "<NULL>".
std::vector<std::string> FirstColumn(const TWizardGridModel& grid) {
  std::vector<std::string> cells;
  // NULL is shown as "<NULL>" so it differs from an empty text, which the preview of "t" checks.
  for (int row = 0; row < grid.RowCount(); ++row) cells.push_back(grid.IsNull(0, row) ? "<NULL>" : grid.Cell(0, row));
  return cells;
}

class SourcePagesTest : public testing::Test {
protected:
  // The table d is the destination every stored task names. PageClass lets the driver tell pass
  // pages apart by name, and the shown main window is the parent of each wizard.
  SourcePagesTest() {
    target.Exec("create table d (v text)");
    driver.ClassOf = PageClass;
    mainWindow.resize(400, 300);
    mainWindow.show();
  }

  /// A stored task of that type into the target table "d" whose source options edit sets up;
  /// the file's path.
  template <typename TOptions>
  std::string SaveTask(const std::string& convertType, const std::string& name,
                       const std::function<void(TOptions&)>& edit) {
    // Each call writes the same file when given the same name, so a loop can reuse "task.uld".
    auto session = PublishedSessionObjectFactory().NewSession(Options(convertType));
    edit(dynamic_cast<TOptions&>(*session->SourceSetOptions->SourceOptions));
    dynamic_cast<TTableDestOptions&>(*session->DestSetOptions->DestOptions).SetTableName("d");
    const std::string file = source.File(name);
    session->SaveToFile(file);
    return file;
  }

  converttest::SqliteSourceSide source;
  converttest::MysqlTargetSide target;
  // Members are built in declaration order, so source and target exist before published takes
  // them, and pages publishes the page factory for every test.
  uitest::PublishedSessionFactory published{converttest::SidesOf(source, target)};
  TDBToDBSessionObjectFactory& sessions = published.Factory();
  SourcePagesFactory pages;
  testsupport::ScriptedPrompter prompter;
  QMainWindow mainWindow;
  WizardDriver driver;
};

/// Table names that break whatever treats a name as anything but one whole text.
const std::vector<std::string>& HostileNames() {
  static const std::vector<std::string> names = {
      "t", "[t]", "it's \"q\"", "back`q", " blank ", "<b>x</b>", "line\nbreak", "tab\there", "\xF0\x9F\x98\x80 four"};
  return names;
}

// Doubles every double quote, so it's "q" becomes "it's ""q""" with the outer quotes.
std::string SqliteName(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

class TablePageTest : public SourcePagesTest {
protected:
  TablePageTest() {
    for (const std::string& name : HostileNames()) {
      source.Exec("create table " + SqliteName(name) + " (v)");
      // Each table's one row holds its own name, and only the name containing a single quote needs
      // it doubled for the SQL literal.
      source.Exec("insert into " + SqliteName(name) + " values ('" + (name == "it's \"q\"" ? "it''s \"q\"" : name) +
                  "')");
    }
    // "t" holds more rows than a preview shows, the first of them NULL.
    source.Exec("insert into t values (NULL)");
    // With "t" holding 't' and NULL, the five-way cross join yields 2^5 = 32 empty texts. That
    // makes 34 rows, more than the 20 the preview shows.
    source.Exec("insert into t select '' from t, t, t, t, t");
  }
};

TEST_F(TablePageTest, ListsHostileNamesLiterallyAndPreviewsEachWithItsOwnRows) {
  std::string savedTable;
  // Runs when Next reaches the pass page, capturing the table name the page wrote into the
  // session.
  pages.OnPassLoad = [&](TWizardDlg& page) {
    savedTable = dynamic_cast<TTableSourceOptions&>(*page.Session->SourceSetOptions->SourceOptions).GetTableName();
  };
  driver.Then([&] {
    auto& page = PageAs<TOpenTableDlg>();
    Ui::TOpenTableDlg& form = page.Form();
    EXPECT_TRUE(form.cbbSourceSchema->isHidden());
    std::vector<std::string> expected = HostileNames();
    const rtl::StringList names = ComboNames(*form.cbbSourceTable);
    std::vector<std::string> listed(names.begin(), names.end());
    // Both lists are sorted because only the set of names is checked, not the combo's order.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    // The combo displays the line break as U+21B5, while ComboNames still returns the raw name.
    EXPECT_EQ(form.cbbSourceTable->itemText(ComboNames(*form.cbbSourceTable).IndexOf("line\nbreak")).toStdString(),
              "line\u21B5break");
    for (const std::string& name : HostileNames()) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(SelectComboName(*form.cbbSourceTable, name));
      const auto cells = FirstColumn(form.grdData->Model());
      if (name == "t") {
        // Twenty rows are shown, starting with 't', then NULL, then the first empty text.
        ASSERT_EQ(cells.size(), 20U);
        EXPECT_EQ(cells[0], "t");
        EXPECT_EQ(cells[1], "<NULL>");
        EXPECT_EQ(cells[2], "");
      } else {
        EXPECT_EQ(cells, std::vector<std::string>{name});
      }
    }
    // No message may appear while previewing any of the names.
    EXPECT_TRUE(prompter.Messages.empty());
    SelectComboName(*form.cbbSourceTable, "[t]");
    WizardDriver::Click("btnNext");
  });
  // The next page is the TSetTableDlg pass page, and Cancel ends the wizard so Drive returns.
  driver.Then([&] {
    EXPECT_EQ(PageClass(WizardDriver::Page()), "TSetTableDlg");
    WizardDriver::Click("btnCancel");
  });
  driver.Drive([&] { TConvertWizardFactory::Run(Options("TableToTable"), &mainWindow); });
  EXPECT_EQ(savedTable, "[t]");
}

TEST_F(TablePageTest, AStoredHostileTableReloadsAsItselfWithItsPreview) {
  // A name holding a line break cannot go into a session file (the file refuses it).
  for (const std::string& name : {std::string("[t]"), std::string("it's \"q\""), std::string("<b>x</b>")}) {
    SCOPED_TRACE(name);
    // The stored task is loaded by RunFromSessionFile, and the page must select the same name and
    // preview that table's own row.
    const std::string file = SaveTask<TTableSourceOptions>(
        "TableToTable", "task.uld", [&](TTableSourceOptions& options) { options.SetTableName(name); });
    driver.Then([&] {
      Ui::TOpenTableDlg& form = PageAs<TOpenTableDlg>().Form();
      EXPECT_EQ(ComboName(*form.cbbSourceTable), name);
      EXPECT_EQ(FirstColumn(form.grdData->Model()).front(), name);
      WizardDriver::Click("btnCancel");
    });
    driver.Drive([&] { TConvertWizardFactory::RunFromSessionFile(file, Options("TableToTable"), &mainWindow); });
  }
}

TEST_F(TablePageTest, ATableDroppedBeforeItsPreviewShowsTheDatabaseMessageAndThePageStaysUsable) {
  driver.Then([&] {
    Ui::TOpenTableDlg& form = PageAs<TOpenTableDlg>().Form();
    // The table is dropped after the combo was filled, so it is still listed when it is selected.
    source.Exec("drop table \"[t]\"");
    SelectComboName(*form.cbbSourceTable, "[t]");
    ASSERT_EQ(prompter.Messages.size(), 1U);
    // A position of 0 means the message begins with SQLite's error text.
    EXPECT_EQ(prompter.Messages[0].second.find("no such table: main.[t]"), 0U) << prompter.Messages[0].second;
    // The failed preview leaves the grid empty, and the next selection still previews normally.
    EXPECT_EQ(form.grdData->Model().RowCount(), 0);
    SelectComboName(*form.cbbSourceTable, "<b>x</b>");
    EXPECT_EQ(FirstColumn(form.grdData->Model()), std::vector<std::string>{"<b>x</b>"});
    WizardDriver::Click("btnCancel");
  });
  driver.Drive([&] { TConvertWizardFactory::Run(Options("TableToTable"), &mainWindow); });
}

/// A MariaDB source with two schemas that both hold a table "t" with rows of their own, and a
/// table only the second has.
class MysqlSourceTest : public SourcePagesTest {
protected:
  // Both schemas hold "t" with different rows, so a preview that ignores the chosen schema shows
  // the wrong value. The SQLite factories are swapped for the MySQL ones here and restored in the
  // destructor.
  MysqlSourceTest() {
    first.Connect().ExecSQL("create table t (v text)");
    first.Connect().ExecSQL("insert into t values ('first')");
    dac::Connection other = second.Connect();
    other.ExecSQL("create table t (v text)");
    other.ExecSQL("insert into t values ('second')");
    // Doubled backticks inside backtick quoting stand for one, so the table is named only
    // `second`.
    other.ExecSQL("create table `only ``second```(v text)");
    other.ExecSQL("insert into `only ``second``` values ('only')");
    convert.SetConnection(side->GetConnection());
    TDBGlobalStore::SourceDBObjectFactory = side.get();
    CurrentSessionObjectFactory = &mysqlSessions;
  }
  ~MysqlSourceTest() override {
    TDBGlobalStore::SourceDBObjectFactory = &source.Factory();
    CurrentSessionObjectFactory = &sessions;
  }

  testsupport::MysqlSchema first;
  testsupport::MysqlSchema second;
  std::unique_ptr<TDBObjectFactory> side = dbtest::MysqlSide(first);
  TDBConvertObjectFactory convert;
  // side and convert are declared above, so both exist when their addresses go into this factory.
  TDBToDBSessionObjectFactory mysqlSessions{{side.get(), &convert, &target.Factory(), &target.ConvertFactory()}};
};

TEST_F(MysqlSourceTest, ChoosingASchemaListsAndPreviewsThatSchemasTables) {
  std::string savedSchema;
  pages.OnPassLoad = [&](TWizardDlg& page) {
    savedSchema = dynamic_cast<TTableSourceOptions&>(*page.Session->SourceSetOptions->SourceOptions).GetSchema();
  };
  driver.Then([&] {
    Ui::TOpenTableDlg& form = PageAs<TOpenTableDlg>().Form();
    // The page starts on the schema the source side connects to, which lists only "t".
    EXPECT_EQ(ComboName(*form.cbbSourceSchema), first.Name());
    EXPECT_EQ(ComboNames(*form.cbbSourceTable).Text(), "t\n");
    SelectComboName(*form.cbbSourceTable, "t");
    EXPECT_EQ(FirstColumn(form.grdData->Model()), std::vector<std::string>{"first"});
    ASSERT_TRUE(SelectComboName(*form.cbbSourceSchema, second.Name()));
    // After switching, "t" stays selected but shows the second schema's row.
    EXPECT_EQ(ComboNames(*form.cbbSourceTable).Text(), "only `second`\nt\n");
    EXPECT_EQ(ComboName(*form.cbbSourceTable), "t");
    EXPECT_EQ(FirstColumn(form.grdData->Model()), std::vector<std::string>{"second"});
    WizardDriver::Click("btnNext");
  });
  driver.Then([&] { WizardDriver::Click("btnCancel"); });
  driver.Drive([&] { TConvertWizardFactory::Run(Options("TableToTable"), &mainWindow); });
  EXPECT_EQ(savedSchema, second.Name());
  EXPECT_TRUE(prompter.Messages.empty());
}

TEST_F(MysqlSourceTest, AStoredTaskSetsItsSchemaBeforeItsTable) {
  // The table exists only in the second schema, so loading it succeeds only if the schema is in
  // place when the table is chosen.
  const std::string file = SaveTask<TTableSourceOptions>("TableToTable", "task.uld", [&](TTableSourceOptions& options) {
    options.SetSchema(second.Name());
    options.SetTableName("only `second`");
  });
  driver.Then([&] {
    Ui::TOpenTableDlg& form = PageAs<TOpenTableDlg>().Form();
    EXPECT_EQ(ComboName(*form.cbbSourceSchema), second.Name());
    EXPECT_EQ(ComboName(*form.cbbSourceTable), "only `second`");
    EXPECT_EQ(FirstColumn(form.grdData->Model()), std::vector<std::string>{"only"});
    WizardDriver::Click("btnCancel");
  });
  driver.Drive([&] { TConvertWizardFactory::RunFromSessionFile(file, Options("TableToTable"), &mainWindow); });
  EXPECT_TRUE(prompter.Messages.empty());
}

/// A MariaDB source schema of a hostile name holding tables whose names break whatever pastes a
/// name into a statement, each with one row holding its own name, and a bystander "keep" that
/// must outlive them all. MariaDB refuses 4-byte characters in names, so none is among them.
class HostileMysqlSourceTest : public MysqlSourceTest {
protected:
  // Each name is quoted by MysqlName, while the row value is bound as a parameter and needs no
  // quoting.
  HostileMysqlSourceTest() {
    dac::Connection connection = hostile.Connect();
    for (const std::string& name : Tables()) {
      connection.ExecSQL("create table " + testsupport::MysqlName(name) + " (v text)");
      dac::Query insert(connection);
      insert.SetSQL("insert into " + testsupport::MysqlName(name) + " values (:v)");
      insert.ParamByName("v").SetString(name);
      insert.Execute();
    }
  }

  /// In byte order, as the sorted lists are compared.
  static const std::vector<std::string>& Tables() {
    // '[' is 0x5B and '`' is 0x60, both below the lower-case letters, and in "a & b" the space
    // (0x20) sorts before ';', which gives this order.
    static const std::vector<std::string> names = {
        "[t]", "`t`", "a & b", "a;drop table keep;--", "it's \"q\" `b`", "keep", "line\nbreak"};
    return names;
  }
  /// The names a session file can hold: all but the one with a line break.
  static std::vector<std::string> StorableTables() {
    // Leaves out only "line\nbreak".
    std::vector<std::string> names;
    std::copy_if(Tables().begin(), Tables().end(), std::back_inserter(names),
                 [](const std::string& name) { return name.find('\n') == std::string::npos; });
    return names;
  }
  static std::vector<std::string> Sorted(const rtl::StringList& list) {
    std::vector<std::string> names(list.begin(), list.end());
    std::sort(names.begin(), names.end());
    return names;
  }
  // "keep" must still hold its single row after every listing, preview and reload, which shows no
  // name ran as a statement.
  std::vector<std::string> KeepRows() const {
    dac::Connection connection = hostile.Connect();
    dac::Query query(connection);
    query.SetSQL("select v from keep");
    query.Open();
    std::vector<std::string> rows;
    for (; !query.Eof(); query.Next()) rows.push_back(query.AsString(0));
    return rows;
  }

  testsupport::MysqlSchema hostile{testsupport::MysqlUser(), testsupport::kHostileSchemaTail};
};

TEST_F(HostileMysqlSourceTest, TablePageListsPreviewsAndReloadsEachNameAsItself) {
  std::string savedSchema, savedTable;
  pages.OnPassLoad = [&](TWizardDlg& page) {
    auto& options = dynamic_cast<TTableSourceOptions&>(*page.Session->SourceSetOptions->SourceOptions);
    savedSchema = options.GetSchema();
    savedTable = options.GetTableName();
  };
  driver.Then([&] {
    Ui::TOpenTableDlg& form = PageAs<TOpenTableDlg>().Form();
    ASSERT_TRUE(SelectComboName(*form.cbbSourceSchema, hostile.Name()));
    // The combo's displayed text must equal the schema name unchanged.
    EXPECT_EQ(form.cbbSourceSchema->currentText().toStdString(), hostile.Name()) << "shown as plain text";
    EXPECT_EQ(Sorted(ComboNames(*form.cbbSourceTable)), Tables());
    EXPECT_EQ(form.cbbSourceTable->itemText(ComboNames(*form.cbbSourceTable).IndexOf("line\nbreak")).toStdString(),
              "line\u21B5break");
    for (const std::string& name : Tables()) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(SelectComboName(*form.cbbSourceTable, name));
      EXPECT_EQ(FirstColumn(form.grdData->Model()), std::vector<std::string>{name});
    }
    ASSERT_TRUE(SelectComboName(*form.cbbSourceTable, "a;drop table keep;--"));
    WizardDriver::Click("btnNext");
  });
  driver.Then([&] { WizardDriver::Click("btnCancel"); });
  driver.Drive([&] { TConvertWizardFactory::Run(Options("TableToTable"), &mainWindow); });
  EXPECT_EQ(savedSchema, hostile.Name());
  EXPECT_EQ(savedTable, "a;drop table keep;--");

  // Every storable name is saved in turn into the same task file and reloaded, checking schema,
  // table and preview.
  for (const std::string& name : StorableTables()) {
    SCOPED_TRACE(name);
    const std::string file =
        SaveTask<TTableSourceOptions>("TableToTable", "task.uld", [&](TTableSourceOptions& options) {
          options.SetSchema(hostile.Name());
          options.SetTableName(name);
        });
    driver.Then([&] {
      Ui::TOpenTableDlg& form = PageAs<TOpenTableDlg>().Form();
      EXPECT_EQ(ComboName(*form.cbbSourceSchema), hostile.Name());
      EXPECT_EQ(ComboName(*form.cbbSourceTable), name);
      EXPECT_EQ(FirstColumn(form.grdData->Model()), std::vector<std::string>{name});
      WizardDriver::Click("btnCancel");
    });
    driver.Drive([&] { TConvertWizardFactory::RunFromSessionFile(file, Options("TableToTable"), &mainWindow); });
  }
  // On failure the texts the prompter showed are printed.
  EXPECT_TRUE(prompter.Messages.empty()) << testing::PrintToString(prompter.Shown);
  EXPECT_EQ(KeepRows(), std::vector<std::string>{"keep"});
}

TEST_F(HostileMysqlSourceTest, SourceSetPageListsTheSchemasTablesAndReloadsItsChoiceAsItself) {
  const std::string file = source.File("tasks.uls");
  std::vector<std::string> expected = StorableTables();
  // The grid starts with every table checked, and the test unchecks "keep" and the line-break
  // name, so this is what must be stored.
  expected.erase(std::find(expected.begin(), expected.end(), "keep"));
  pages.OnPassLoad = [&](TWizardDlg& page) {
    auto& set = dynamic_cast<TNItemSourceSetOptions&>(*page.Session->SourceSetOptions);
    auto& choice = dynamic_cast<TSchemaChoiceOptions&>(*set.ChoiceOptions);
    EXPECT_EQ(choice.GetSchema(), hostile.Name());
    EXPECT_EQ(Sorted(choice.GetSelectedItems()), expected);
    dynamic_cast<TTableDestOptions&>(*page.Session->DestSetOptions->DestOptions).SetTableName("d");
    // The session is saved from inside the wizard once Next reaches the pass page, so the file
    // holds exactly what the page stored.
    page.Session->SaveToFile(file);
  };
  // Rows are sorted by the text after the one-character mark and its space, so the check state
  // never changes the order. That keeps them comparable with marked, which follows Tables().
  const auto rows = [](const TWizardGridModel& grid) {
    std::vector<std::string> rows;
    for (int row = 0; row < grid.RowCount(); ++row) rows.push_back(grid.Cell(0, row) + " " + grid.Cell(1, row));
    std::sort(rows.begin(), rows.end(),
              [](const std::string& a, const std::string& b) { return a.substr(2) < b.substr(2); });
    return rows;
  };
  const auto marked = [](const std::vector<std::string>& checked) {
    std::vector<std::string> rows;
    for (const std::string& name : Tables()) {
      const bool on = std::find(checked.begin(), checked.end(), name) != checked.end();
      rows.push_back((on ? "1 " : "0 ") + name);
    }
    return rows;
  };
  driver.Then([&] {
    Ui::TSelectSourceDBSchemaDlg& form = PageAs<TSelectSourceDBSchemaDlg>().Form();
    ASSERT_TRUE(SelectComboName(*form.cbbSourceSchema, hostile.Name()));
    TWizardGridModel& grid = form.grdTableList->Model();
    EXPECT_EQ(rows(grid), marked(Tables()));
    for (int row = 0; row < grid.RowCount(); ++row) {
      const std::string name = grid.Cell(1, row);
      // The display role shows the line break as U+21B5, while Cell returns the raw name.
      if (name == "line\nbreak") EXPECT_EQ(grid.index(row, 1).data().toString().toStdString(), "line\u21B5break");
      if (name == "keep" || name == "line\nbreak") grid.setData(grid.index(row, 0), Qt::Unchecked, Qt::CheckStateRole);
    }
    WizardDriver::Click("btnNext");
  });
  driver.Then([&] { WizardDriver::Click("btnCancel"); });
  driver.Drive([&] { TConvertWizardFactory::Run(Options("TableSetToTable"), &mainWindow); });
  ASSERT_TRUE(std::filesystem::exists(file));

  // Cleared so the reload below does not save the file again.
  pages.OnPassLoad = nullptr;
  driver.Then([&] {
    Ui::TSelectSourceDBSchemaDlg& form = PageAs<TSelectSourceDBSchemaDlg>().Form();
    EXPECT_EQ(ComboName(*form.cbbSourceSchema), hostile.Name());
    EXPECT_EQ(rows(form.grdTableList->Model()), marked(expected));
    WizardDriver::Click("btnCancel");
  });
  driver.Drive([&] { TConvertWizardFactory::RunFromSessionFile(file, Options("TableSetToTable"), &mainWindow); });
  EXPECT_TRUE(prompter.Messages.empty()) << testing::PrintToString(prompter.Shown);
  EXPECT_EQ(KeepRows(), std::vector<std::string>{"keep"});
}

class QueryPageTest : public SourcePagesTest {
protected:
  QueryPageTest() {
    source.Exec("create table t (a integer, b text)");
    source.Exec("insert into t values (1, 'x'), (2, 'y')");
  }
};

// Each case is refused both at Show Data and at Next, giving two identical messages, and the page
// stays with an empty grid. The same query saved in a task fails on load with the query appended.
// Finally the database file is byte-for-byte unchanged, and ATTACH created no file.
TEST_F(QueryPageTest, RefusesEveryTextThatWritesAtShowDataNextAndTheStoredTaskAndTheFileStaysAsItWas) {
  const std::string prefix = "The source query must be one statement that only reads rows: ";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"delete from t", "it changes the database."},
      {"with d as (select 1) delete from t", "it changes the database."},
      {"insert into t values (3, 'z')", "it changes the database."},
      {"drop table t", "it changes the database."},
      {"create temp table x as select 1", "it changes the database."},
      {"select 1; delete from t", "it holds more than one statement."},
      {"pragma user_version=5", "PRAGMA statements are not run."},
      {"pragma journal_mode=wal", "PRAGMA statements are not run."},
      {"attach '" + source.File("other.db") + "' as other", "it returns no result columns."},
  };
  const std::string database = source.File("source.db");
  // The file snapshot taken before any case proves that no refused statement wrote to the
  // database.
  const std::string before = FileBytes(database);
  ASSERT_FALSE(before.empty());
  for (const auto& [sql, reason] : cases) {
    SCOPED_TRACE(sql);
    // Clearing per case makes the count of two messages hold for each statement alone.
    prompter.Clear();
    driver.Then([&] {
      Ui::TOpenQueryDlg& form = PageAs<TOpenQueryDlg>().Form();
      form.edtSql->SetBytes(sql);
      WizardDriver::Click("btnGetFields");
      WizardDriver::Click("btnNext");
      EXPECT_EQ(PageClass(WizardDriver::Page()), "TOpenQueryDlg");
      EXPECT_EQ(form.grdData->Model().RowCount(), 0);
      WizardDriver::Click("btnCancel");
    });
    driver.Drive([&] { TConvertWizardFactory::Run(Options("QueryToTable"), &mainWindow); });
    ASSERT_EQ(prompter.Messages.size(), 2U);
    EXPECT_EQ(prompter.Messages[0].second, prefix + reason);
    EXPECT_EQ(prompter.Messages[1].second, prefix + reason);

    // The task is saved directly, without any page checking the query first.
    const std::string file = SaveTask<TQuerySourceOptions>("QueryToTable", "task.ulq",
                                                           [&](TQuerySourceOptions& options) { options.SetSql(sql); });
    // A stored task names the query it refuses: no editor shows it.
    EXPECT_EQ(ErrorOf([&] { TConvertWizardFactory::RunFromSessionFile(file, Options("QueryToTable"), &mainWindow); }),
              prefix + reason + "\r\nQuery: " + sql);
  }
  EXPECT_EQ(FileBytes(database), before);
  EXPECT_FALSE(std::filesystem::exists(source.File("other.db")));
}

TEST_F(QueryPageTest, ShowDataRunsTheSelectOnceWithoutACount) {
  for (const std::string sql : {"select b, a from t", "with d as (select b, a from t) select * from d",
                                "-- b first, then a\nselect b, a from t"}) {
    SCOPED_TRACE(sql);
    std::vector<std::string> ran;
    // Every statement run on the source connection is recorded, so the expected list shows exactly
    // one run, with the text as typed.
    dac::SetStatementTrace(source.Factory().GetConnection(), [&](const std::string& text) { ran.push_back(text); });
    driver.Then([&] {
      Ui::TOpenQueryDlg& form = PageAs<TOpenQueryDlg>().Form();
      form.edtSql->SetBytes(sql);
      WizardDriver::Click("btnGetFields");
      EXPECT_EQ(FirstColumn(form.grdData->Model()), (std::vector<std::string>{"x", "y"}));
      // The title of column 1 being "a" shows the query's column order b, a was kept.
      EXPECT_EQ(form.grdData->Model().Column(1).Title, "a");
      WizardDriver::Click("btnCancel");
    });
    driver.Drive([&] { TConvertWizardFactory::Run(Options("QueryToTable"), &mainWindow); });
    // The trace is removed before ran, which its lambda captures by reference, goes out of scope.
    dac::SetStatementTrace(source.Factory().GetConnection(), nullptr);
    EXPECT_EQ(ran, std::vector<std::string>{sql});
    EXPECT_TRUE(prompter.Messages.empty());
  }
}

TEST_F(QueryPageTest, AStoredQueryComesBackByteForByteWithItsPreview) {
  // CRLF, a tab, a lone CR and a trailing comment must all survive saving and loading unchanged.
  const std::string sql = "select a,\r\n\tb from t\r-- lone CR above\n;";
  const std::string file = SaveTask<TQuerySourceOptions>("QueryToTable", "task.ulq",
                                                         [&](TQuerySourceOptions& options) { options.SetSql(sql); });
  driver.Then([&] {
    Ui::TOpenQueryDlg& form = PageAs<TOpenQueryDlg>().Form();
    EXPECT_EQ(form.edtSql->Bytes(), sql);
    // The first column is a, so the reloaded preview shows 1 and 2.
    EXPECT_EQ(FirstColumn(form.grdData->Model()), (std::vector<std::string>{"1", "2"}));
    WizardDriver::Click("btnCancel");
  });
  driver.Drive([&] { TConvertWizardFactory::RunFromSessionFile(file, Options("QueryToTable"), &mainWindow); });
  EXPECT_TRUE(prompter.Messages.empty());
}

TEST_F(QueryPageTest, AnEmptyTextAsksForSqlAtShowDataAndNext) {
  driver.Then([&] {
    WizardDriver::Click("btnGetFields");
    WizardDriver::Click("btnNext");
    EXPECT_EQ(PageClass(WizardDriver::Page()), "TOpenQueryDlg");
    WizardDriver::Click("btnCancel");
  });
  driver.Drive([&] { TConvertWizardFactory::Run(Options("QueryToTable"), &mainWindow); });
  // An empty editor gives the same request at Show Data and at Next, and Next leaves the page in
  // place.
  EXPECT_EQ(prompter.Shown, (std::vector<std::string>{"please input SQL", "please input SQL"}));
}

class SourceSetPageTest : public SourcePagesTest {
protected:
  SourceSetPageTest() {
    // Three tables and one view, w, which is listed only once views are shown.
    for (const std::string& name : {"t", "[t]", "u"}) source.Exec("create table " + SqliteName(name) + " (v)");
    source.Exec("create view w as select * from t");
  }

  // Each row reads as the check cell and the name, such as "1 t".
  static std::vector<std::string> Rows(const TWizardGridModel& grid) {
    std::vector<std::string> rows;
    for (int row = 0; row < grid.RowCount(); ++row) rows.push_back(grid.Cell(0, row) + " " + grid.Cell(1, row));
    return rows;
  }
};

TEST_F(SourceSetPageTest, ListsEveryTableCheckedAndSavesTheCheckedOnes) {
  rtl::StringList saved;
  std::string firstTable;
  bool tableShowsViews = false;
  // Captures the stored choice, the single table's name and its ShowViews flag when Next reaches
  // the pass page.
  pages.OnPassLoad = [&](TWizardDlg& page) {
    auto& set = dynamic_cast<TNItemSourceSetOptions&>(*page.Session->SourceSetOptions);
    saved = dynamic_cast<TSchemaChoiceOptions&>(*set.ChoiceOptions).GetSelectedItems();
    auto& table = dynamic_cast<TTableSourceOptions&>(*set.SourceOptions);
    firstTable = table.GetTableName();
    tableShowsViews = table.GetShowViews();
  };
  driver.Then([&] {
    auto& page = PageAs<TSelectSourceDBSchemaDlg>();
    Ui::TSelectSourceDBSchemaDlg& form = page.Form();
    EXPECT_TRUE(form.cbbSourceSchema->isHidden());
    // The first page of this wizard has no Back button.
    EXPECT_EQ(page.findChild<QPushButton*>("btnBack"), nullptr);
    TWizardGridModel& grid = form.grdTableList->Model();
    EXPECT_EQ(Rows(grid), (std::vector<std::string>{"1 [t]", "1 t", "1 u"}));
    EXPECT_EQ(grid.Column(1).Title, "Table");
    form.chkShowViews->setChecked(true);
    EXPECT_EQ(Rows(grid), (std::vector<std::string>{"1 [t]", "1 t", "1 u", "1 w"}));
    EXPECT_EQ(grid.Column(1).Title, "Table/View");
    // With nothing checked, Next is refused with a message and the page stays, so the rows can be
    // checked again.
    WizardDriver::Click("btnSelectNone");
    WizardDriver::Click("btnNext");
    EXPECT_EQ(prompter.Shown, std::vector<std::string>{"please select tables"});
    // Rows 0 and 3 are "[t]" and w, the table and the view that must be stored.
    grid.setData(grid.index(0, 0), Qt::Checked, Qt::CheckStateRole);
    grid.setData(grid.index(3, 0), Qt::Checked, Qt::CheckStateRole);
    WizardDriver::Click("btnNext");
  });
  driver.Then([&] { WizardDriver::Click("btnCancel"); });
  driver.Drive([&] { TConvertWizardFactory::Run(Options("TableSetToTable"), &mainWindow); });
  EXPECT_EQ(saved.Text(), "[t]\nw\n");
  // The first checked item becomes the single table option's name.
  EXPECT_EQ(firstTable, "[t]");
  // Both models store "ShowViews" under one key: the table's must not undo the choice's.
  EXPECT_TRUE(tableShowsViews);
}

TEST_F(SourceSetPageTest, AStoredChoiceChecksOnlyItsTablesWithItsShowViews) {
  auto session = sessions.NewSession(Options("TableSetToTable"));
  auto& choice = dynamic_cast<TSchemaChoiceOptions&>(
      *dynamic_cast<TNItemSourceSetOptions&>(*session->SourceSetOptions).ChoiceOptions);
  rtl::StringList items;
  // "W" differs from the view w only in case, and "gone" names nothing in the database.
  items.Add("W");
  items.Add("[t]");
  items.Add("gone");
  choice.SetSelectedItems(items);
  choice.SetShowViews(true);
  dynamic_cast<TTableSourceOptions&>(*session->SourceSetOptions->SourceOptions).SetShowViews(true);
  dynamic_cast<TTableDestOptions&>(*session->DestSetOptions->DestOptions).SetTableName("d");
  const std::string file = source.File("tasks.uls");
  session->SaveToFile(file);
  driver.Then([&] {
    Ui::TSelectSourceDBSchemaDlg& form = PageAs<TSelectSourceDBSchemaDlg>().Form();
    EXPECT_TRUE(form.chkShowViews->isChecked());
    // Only the stored items are checked: "W" checks w, and "gone" adds no row.
    EXPECT_EQ(Rows(form.grdTableList->Model()), (std::vector<std::string>{"1 [t]", "0 t", "0 u", "1 w"}));
    WizardDriver::Click("btnCancel");
  });
  driver.Drive([&] { TConvertWizardFactory::RunFromSessionFile(file, Options("TableSetToTable"), &mainWindow); });
}

} // namespace
} // namespace uitest
