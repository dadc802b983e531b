/*
 * Tests the create-table dialog and the creators that open it, against a SQLite side and a MySQL
 * side on a per-test schema. The dialog is driven from WhenShown callbacks, which type into its
 * grids and press its buttons. A nested callback handles the SQL execute window that OK opens.
 * Results are read back from the server's catalog, and test rows are inserted to check defaults,
 * keys and indexes. The tests also cover each design check and where it puts the focus, failed
 * statements, cancelling, a failure while filling, and read-only mode.
 */
#include "CreateTableFixture.h"
#include "DataViewFixture.h"
#include "HostileTable.h"

#include "base/text/ListText.h"
#include "convert/source/QuerySourceOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "db/DBConvertObjectFactory.h"
#include "db/DBSides.h"
#include "db/TableCreateHelper.h"
#include "db/TableInfoMapper.h"
#include "db/schema/DBDictionary.h"
#include "db/schema/TableCreator.h"
#include "db/schema/TableDesign.h"
#include "db/schema/TableInfo.h"
#include "db/sql/UniSqlExecutor.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/StringReplace.h"
#include "support/MysqlSchema.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "ui/forms/ByteTextEdit.h"
#include "ui/published/DBGlobalStore.h"
#include "ui/tables/CreateTableCommand.h"
#include "ui/tables/CreateTableDlg.h"
#include "ui/tables/DestTableCreator.h"
#include "ui/tables/NewTableCreator.h"
#include "ui/tables/TableCreateExecuteForm.h"
#include "ui_CreateTableDlg.h"
#include "ui_TableCreateExecuteForm.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace uitest {
namespace {

using testsupport::MysqlSchema;
using Strings = std::vector<std::string>;

// Short names for the grid columns of the design, used both for column rows and for index rows.
constexpr int kName = TTableDesign::kNameCell;
constexpr int kType = TTableDesign::kDataTypeCell;
constexpr int kDefault = TTableDesign::kDefaultCell;
constexpr int kNotNull = TTableDesign::kNotNullCell;
constexpr int kKey = TTableDesign::kPrimaryKeyCell;
constexpr int kAuto = TTableDesign::kAutoIncrementCell;

/// Publishes the two sides where the windows look for them, for the test's life; the task's
/// models get them, with their conversion object factories, from Sides().
struct PublishedSides {
  // Publishes the two factories in the global store, where the windows look for them, and gives
  // each conversion factory its side's connection.
  PublishedSides(TDBObjectFactory& source, TDBObjectFactory& target) : source(&source), target(&target) {
    sourceConvert.SetConnection(source.GetConnection());
    targetConvert.SetConnection(target.GetConnection());
    TDBGlobalStore::SourceDBObjectFactory = &source;
    TDBGlobalStore::TargetDBObjectFactory = &target;
  }
  // Clears the published pointers, so that no later test finds factories that no longer exist.
  ~PublishedSides() {
    TDBGlobalStore::SourceDBObjectFactory = nullptr;
    TDBGlobalStore::TargetDBObjectFactory = nullptr;
  }
  TDBSides Sides() { return {source, &sourceConvert, target, &targetConvert}; }

  TDBObjectFactory* source;
  TDBObjectFactory* target;
  TDBConvertObjectFactory sourceConvert;
  TDBConvertObjectFactory targetConvert;
};

// Reads the first column of a query's rows as text, with SQL NULL shown as "<NULL>", so that NULL
// and an empty string stay distinct.
Strings Column(dac::Connection& connection, const std::string& sql) {
  Strings values;
  dac::Query query(connection);
  query.SetSQL(sql);
  query.Open();
  for (; !query.Eof(); query.Next()) values.push_back(query.IsNull(0) ? "<NULL>" : query.AsString(0));
  return values;
}

// Lets a connection made just for the call, such as schema.Connect(), be passed directly.
Strings Column(dac::Connection&& connection, const std::string& sql) { return Column(connection, sql); }

// Makes a SQL string literal by doubling each single quote: "it's" becomes "'it''s'".
std::string Quoted(const std::string& text) { return "'" + rtl::StringReplace(text, "'", "''") + "'"; }

/// The prompter's messages, in order.
Strings MessagesOf(const testsupport::ScriptedPrompter& prompter) {
  Strings texts;
  for (const auto& [kind, text] : prompter.Messages) texts.push_back(text);
  return texts;
}

/// Plans the execute window: its text changed by edit, then Execute.
void ExecuteWhenShown(std::function<std::string(std::string)> edit = {}) {
  // The edit function gets the window's SQL bytes and returns the text to run. Without one, the
  // SQL runs as the dialog wrote it.
  WhenShown<TTableCreateExecuteForm>([edit = std::move(edit)](TTableCreateExecuteForm& form) {
    if (edit) form.Controls().edtSql->SetBytes(edit(form.Controls().edtSql->Bytes()));
    form.Controls().BitBtn1->click();
  });
}

/// Types a column row at the end of the grid: name, type, default and the checked boxes.
void TypeColumn(Ui::TCreateTableDlg& ui, const std::string& name, const std::string& type,
                const std::string& defaultValue = {}, std::vector<int> checked = {}) {
  // The new row becomes the current row, which is where the typed cells go.
  ui.btnInsertColumn->click();
  const int row = ui.grdColumns->currentRow();
  TypeIntoCell(*ui.grdColumns, row, kName, QString::fromStdString(name));
  TypeIntoCell(*ui.grdColumns, row, kType, QString::fromStdString(type));
  if (!defaultValue.empty()) TypeIntoCell(*ui.grdColumns, row, kDefault, QString::fromStdString(defaultValue));
  for (int column : checked) ToggleCell(*ui.grdColumns, row, column);
}

void TypeIndex(Ui::TCreateTableDlg& ui, const std::string& name, const std::string& columns, const std::string& type) {
  // Index rows are typed on the indexes page, and the columns page is shown again afterwards, as
  // the callers expect.
  ui.pcTable->setCurrentWidget(ui.tsIndexes);
  ui.btnInsertIndex->click();
  const int row = ui.grdIndexes->currentRow();
  TypeIntoCell(*ui.grdIndexes, row, kName, QString::fromStdString(name));
  TypeIntoCell(*ui.grdIndexes, row, TTableDesign::kIndexColumnsCell, QString::fromStdString(columns));
  TypeIntoCell(*ui.grdIndexes, row, TTableDesign::kIndexTypeCell, QString::fromStdString(type));
  ui.pcTable->setCurrentWidget(ui.tsColumns);
}

void TypeIndexCell(Ui::TCreateTableDlg& ui, int row, int column, const QString& text) {
  ui.pcTable->setCurrentWidget(ui.tsIndexes);
  TypeIntoCell(*ui.grdIndexes, row, column, text);
}

void TypeTableName(Ui::TCreateTableDlg& ui, const std::string& name) {
  ui.edtTableName->clear();
  QTest::keyClicks(ui.edtTableName, QString::fromStdString(name));
}

// The test fails, without stopping, if from is not in the text. Only the first occurrence is
// replaced.
std::string ReplaceOnce(const std::string& text, const std::string& from, const std::string& to) {
  EXPECT_NE(text.find(from), std::string::npos) << from << " not in " << text;
  return rtl::StringReplace(text, from, to, rtl::ReplaceMode::First);
}

// ---- a source table into another schema of the target ----

class DestTableFromSqlite : public testing::TestWithParam<bool> {};

TEST_P(DestTableFromSqlite, CarriesHostileNamesAndDefaultsIntoTheChosenSchema) {
  // The parameter turns on NO_BACKSLASH_ESCAPES for the target session, so the dialog's quoting of
  // defaults must work whether or not a backslash escapes.
  const bool noBackslashEscapes = GetParam();
  testsupport::ScriptedPrompter prompter;
  testsupport::TempDir dir;
  auto source = SqliteSide(dir.File("source.db"));
  CreateHostileTable(source->GetConnection());
  const MysqlSchema logonSchema;
  // The table goes into a schema other than the logon schema. Afterwards the logon schema must
  // hold no tables, and the other table in the table schema must be left alone.
  const MysqlSchema tableSchema;
  auto target = MysqlSide(logonSchema);
  PublishedSides sides(*source, *target);
  dac::Connection check = tableSchema.Connect();
  check.ExecSQL("create table keep (n int)");
  check.ExecSQL("insert into keep values (7)");
  if (noBackslashEscapes)
    target->GetConnection().ExecSQL("set session sql_mode = concat(@@session.sql_mode, ',NO_BACKSLASH_ESCAPES')");

  TTableSourceOptions options(sides.Sides());
  options.SetSchema("");
  options.SetTableName(kHostileTable);
  // The mapper's column types for the target are what the grid must show for each column after the
  // key.
  const auto mapped =
      TTableInfoMapper(*source).Map("SQLite", "", kHostileTable, "MySQL", tableSchema.Name(), kHostileTable);
  TDestTableCreator creator;
  creator.Schema = tableSchema.Name();
  creator.SourceOptions = &options;

  const auto defaults = HostileDefaults();
  // The hostile table's columns are followed by one column per default, named d1, d2 and so on in
  // order.
  const Strings names = {"code", "order_date", "id", "id_001", "a=b", "`x`", "its", "clef__"};
  Strings allNames = names;
  for (std::size_t i = 0; i < defaults.size(); ++i) allNames.push_back("d" + std::to_string(i + 1));
  WhenShown<TCreateTableDlg>([&](TCreateTableDlg& dialog) {
    Ui::TCreateTableDlg& ui = dialog.Controls();
    EXPECT_TRUE(ui.cbbSchema->isVisibleTo(&dialog));
    EXPECT_EQ(ui.cbbSchema->currentText().toStdString(), tableSchema.Name());
    EXPECT_EQ(ui.edtTableName->text().toStdString(), "orders_list");
    EXPECT_EQ(GridColumn(*ui.grdColumns, kName), allNames);
    Strings types = GridColumn(*ui.grdColumns, kType);
    ASSERT_EQ(types.size(), allNames.size());
    EXPECT_EQ(types[0], "varchar(768)") << "the TEXT key gets a type the server can index";
    for (std::size_t i = 1; i < types.size(); ++i)
      EXPECT_EQ(types[i], ColumnSetting(*mapped, mapped->ColumnTypes, static_cast<int>(i))) << allNames[i];
    Strings keys(allNames.size(), "0");
    keys[0] = "1";
    EXPECT_EQ(GridColumn(*ui.grdColumns, kKey), keys);
    // The named columns have no default, and d1 onward show the hostile defaults exactly.
    Strings shownDefaults(names.size(), "");
    shownDefaults.insert(shownDefaults.end(), defaults.begin(), defaults.end());
    EXPECT_EQ(GridColumn(*ui.grdColumns, kDefault), shownDefaults);
    EXPECT_EQ(GridColumn(*ui.grdIndexes, 0), (Strings{"ix_date", "ux ids"}));
    EXPECT_EQ(GridColumn(*ui.grdIndexes, 1), (Strings{"order_date", "id,id_001"}));
    EXPECT_EQ(GridColumn(*ui.grdIndexes, 2), (Strings{"NON_UNIQUE", "UNIQUE"}));
    // The loaded index name holds a blank, which a new index may not: the user renames it.
    TypeIndexCell(ui, 1, kName, "ux`ids");
    ExecuteWhenShown();
    ui.OKBtn->click();
  });
  // On failure, the prompter's messages are printed to show why.
  ASSERT_TRUE(creator.Execute()) << testing::PrintToString(MessagesOf(prompter));
  EXPECT_EQ(MessagesOf(prompter), (Strings{"Table orders_list created."}));
  EXPECT_EQ(creator.GetTableName(), "orders_list");

  const std::string where = " from information_schema.columns where table_schema = " + Quoted(tableSchema.Name()) +
                            " and table_name = 'orders_list' order by ordinal_position";
  EXPECT_EQ(Column(check, "select column_name" + where), allNames);
  EXPECT_EQ(Column(check, "select column_key" + where)[0], "PRI");
  const Strings reported = Column(check, "select column_default" + where);
  // The server's metadata holds 3-byte UTF-8 only and reports a 4-byte character as "?"; the row
  // inserted below shows the default itself.
  for (std::size_t i = 0; i < defaults.size(); ++i)
    EXPECT_EQ(UnquoteMariadbDefault(reported[names.size() + i]),
              rtl::StringReplace(defaults[i], "\xF0\x9D\x84\x9E", "?"))
        << "d" << i + 1;
  // Only code is given, so every d column takes its default, and each must match the expected
  // default byte for byte.
  check.ExecSQL("insert into orders_list (code) values ('k')");
  for (std::size_t i = 0; i < defaults.size(); ++i) {
    const std::string column = "d" + std::to_string(i + 1);
    EXPECT_EQ(*SelectValue(check, "select " + column + " from orders_list"), defaults[i]) << column;
  }
  // Each index is read back as name:non_unique:columns, so the primary key on code and the renamed
  // ux`ids are both checked.
  EXPECT_EQ(Column(check, "select concat(index_name, ':', non_unique, ':', group_concat(column_name order by "
                          "seq_in_index)) from information_schema.statistics where table_schema = " +
                              Quoted(tableSchema.Name()) +
                              " and table_name = 'orders_list' group by index_name, non_unique order by index_name"),
            (Strings{"ix_date:1:order_date", "PRIMARY:0:code", "ux`ids:0:id,id_001"}));
  EXPECT_EQ(Column(check, "select n from keep"), Strings{"7"});
  EXPECT_EQ(Column(target->GetConnection(),
                   "select count(*) from information_schema.tables where table_schema = " + Quoted(logonSchema.Name())),
            Strings{"0"});
}

// The parameter is turned into the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(SqlModes, DestTableFromSqlite, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "NoBackslashEscapes" : "DefaultSqlMode";
                         });

// ---- a query source ----

TEST(DestTableFromQuery, LoadsCleanedUniqueFieldsWithTheQuerysTypesAndSizes) {
  testsupport::ScriptedPrompter prompter;
  testsupport::TempDir dir;
  auto source = SqliteSide(dir.File("source.db"));
  source->GetConnection().ExecSQL("create table q (name varchar(30), n integer, at datetime)");
  const MysqlSchema schema;
  auto target = MysqlSide(schema);
  PublishedSides sides(*source, *target);
  TQuerySourceOptions options(sides.Sides());
  // The three aliases are "a b", a_b and "a-b", which clean up to the same name.
  options.SetSql("select name as \"a b\", n as a_b, at as \"a-b\" from q");
  TDestTableCreator creator;
  creator.Schema = schema.Name();
  creator.SourceOptions = &options;
  WhenShown<TCreateTableDlg>([&](TCreateTableDlg& dialog) {
    Ui::TCreateTableDlg& ui = dialog.Controls();
    EXPECT_EQ(ui.edtTableName->text().toStdString(), "records");
    // "a b" becomes a_b. The second a_b clashes and becomes a_b_001. "a-b" also becomes a_b,
    // clashes with a_b and then with a_b_001, and so becomes a_b_001_001.
    EXPECT_EQ(GridColumn(*ui.grdColumns, kName), (Strings{"a_b", "a_b_001", "a_b_001_001"}));
    EXPECT_EQ(GridColumn(*ui.grdColumns, kType), (Strings{"varchar(30)", "bigint", "datetime(6)"}));
    EXPECT_EQ(ui.grdIndexes->rowCount(), 0);
    ui.CancelBtn->click();
  });
  // Cancel makes Execute return false and shows no message.
  EXPECT_FALSE(creator.Execute());
  EXPECT_TRUE(prompter.Messages.empty());
}

TEST(CreateTableCommand, BuildFieldListFromSourceNamesWhenThereAreNoFieldTypes) {
  testsupport::ScriptedPrompter prompter;
  testsupport::TempDir dir;
  auto side = SqliteSide(dir.File("t.db"));
  auto creator = TDBObjectFactory::CreateTableCreator("SQLite", {});
  TTableCreateHelper helper({});
  helper.TableName = "t";
  // With no field types, the list comes from the names alone.
  helper.SourceFieldNames = {"", "a", "A", ""};
  TCreateTableCommand command;
  command.Dictionary = &side->GetDictionary();
  command.Helper = &helper;
  command.SetTableCreator(creator.get());
  WhenShown<TCreateTableDlg>([](TCreateTableDlg& dialog) {
    // Empty names become Field_ followed by their index. "A" clashes with "a" regardless of case,
    // and takes its index as _2. Each column gets NVARCHAR(255).
    EXPECT_EQ(GridColumn(*dialog.Controls().grdColumns, kName), (Strings{"Field_0", "a", "A_2", "Field_3"}));
    EXPECT_EQ(GridColumn(*dialog.Controls().grdColumns, kType), Strings(4, "NVARCHAR(255)"));
    dialog.Controls().CancelBtn->click();
  });
  EXPECT_FALSE(command.ExecuteWithFields());
}

// ---- a new table, typed ----

TEST(NewTableCreator, MysqlNotNullCellsAndDefaultsDecideAsTyped) {
  testsupport::ScriptedPrompter prompter;
  const MysqlSchema schema;
  auto side = MysqlSide(schema);
  TNewTableCreator creator(*side);
  WhenShown<TCreateTableDlg>([&](TCreateTableDlg& dialog) {
    Ui::TCreateTableDlg& ui = dialog.Controls();
    EXPECT_TRUE(ui.cbbSchema->isVisibleTo(&dialog));
    EXPECT_EQ(ui.cbbSchema->currentText().toStdString(), schema.Name());
    EXPECT_EQ(ui.grdColumns->rowCount(), 0);
    // The blanks around the name are trimmed, so the table is created as Typed.
    TypeTableName(ui, " Typed ");
    TypeColumn(ui, "id", "int", {}, {kKey, kAuto});
    TypeColumn(ui, "required", "varchar(20)", {}, {kNotNull});
    TypeColumn(ui, "optional", "varchar(20)");
    // A default typed into a text column is kept as literal text: the insert below reads back the
    // string CURRENT_TIMESTAMP, not a time.
    TypeColumn(ui, "marker", "varchar(40)", "CURRENT_TIMESTAMP");
    TypeColumn(ui, "stamp", "datetime");
    // The stamp column gets a real CURRENT_TIMESTAMP default only through the SQL edited in the
    // execute window.
    ExecuteWhenShown([](std::string sql) {
      return ReplaceOnce(sql, "`stamp` datetime", "`stamp` datetime DEFAULT CURRENT_TIMESTAMP");
    });
    ui.OKBtn->click();
  });
  ASSERT_TRUE(creator.Execute()) << testing::PrintToString(MessagesOf(prompter));
  EXPECT_EQ(creator.TableName, "Typed");
  EXPECT_EQ(MessagesOf(prompter), (Strings{"Table Typed created."}));
  dac::Connection check = schema.Connect();
  const std::string where = " from information_schema.columns where table_schema = " + Quoted(schema.Name()) +
                            " and table_name = 'Typed' order by ordinal_position";
  // Only the column whose not-null box was checked, plus the key, refuses NULL, and only id is
  // auto_increment.
  EXPECT_EQ(Column(check, "select concat(column_name, ':', is_nullable, ':', extra)" + where),
            (Strings{"id:NO:auto_increment", "required:NO:", "optional:YES:", "marker:YES:", "stamp:YES:"}));
  check.ExecSQL("insert into Typed (required) values ('r')");
  EXPECT_EQ(Column(check, "select marker from Typed"), Strings{"CURRENT_TIMESTAMP"});
  EXPECT_EQ(Column(check, "select stamp is not null and stamp <= now() from Typed"), Strings{"1"});
}

TEST(NewTableCreator, SqliteHasNoSchemaListAndNamesIndexesAfterTheTable) {
  testsupport::ScriptedPrompter prompter;
  testsupport::TempDir dir;
  auto side = SqliteSide(dir.File("new.db"));
  TNewTableCreator creator(*side);
  WhenShown<TCreateTableDlg>([&](TCreateTableDlg& dialog) {
    Ui::TCreateTableDlg& ui = dialog.Controls();
    // SQLite has no schemas, so the schema list and its label are hidden.
    EXPECT_FALSE(ui.cbbSchema->isVisibleTo(&dialog));
    EXPECT_FALSE(ui.lblSchema->isVisibleTo(&dialog));
    TypeTableName(ui, "Items");
    TypeColumn(ui, "id", "INTEGER", {}, {kKey, kAuto});
    // The typed default is again kept as text, here on a NOT NULL column.
    TypeColumn(ui, "name", "NVARCHAR(255)", "CURRENT_TIMESTAMP", {kNotNull});
    TypeColumn(ui, "stamp", "DATETIME");
    TypeIndex(ui, "ix_name", "name", "UNIQUE");
    ExecuteWhenShown([](std::string sql) {
      return ReplaceOnce(sql, "[stamp] DATETIME", "[stamp] DATETIME DEFAULT CURRENT_TIMESTAMP");
    });
    ui.OKBtn->click();
  });
  ASSERT_TRUE(creator.Execute()) << testing::PrintToString(MessagesOf(prompter));
  EXPECT_EQ(creator.TableName, "Items");
  dac::Connection& check = side->GetConnection();
  const Strings tableSql = Column(check, "select sql from sqlite_master where name = 'Items'");
  ASSERT_EQ(tableSql.size(), 1u);
  EXPECT_NE(tableSql[0].find("PRIMARY KEY AUTOINCREMENT"), std::string::npos) << tableSql[0];
  // The sql is not null filter leaves out indexes that SQLite makes by itself. The typed index
  // ix_name is created as ix_name_Items, named after the table.
  EXPECT_EQ(Column(check, "select name from sqlite_master where type = 'index' and sql is not null"),
            Strings{"ix_name_Items"});
  check.ExecSQL("insert into Items (name) values ('n')");
  EXPECT_EQ(Column(check, "select id || ':' || name || ':' || (stamp is not null) from Items"), Strings{"1:n:1"});
  // The second row gets id 2 from AUTOINCREMENT, and its name takes the default text.
  check.ExecSQL("insert into Items (stamp) values (null)");
  EXPECT_EQ(Column(check, "select name from Items where id = 2"), Strings{"CURRENT_TIMESTAMP"});
  // An explicit NULL is refused because name was marked NOT NULL.
  EXPECT_THROW(check.ExecSQL("insert into Items (id, name) values (3, null)"), rtl::Exception);
}

// ---- checks and failures ----

/// A dialog over a SQLite side, shown without a modal loop, so that OK is clicked as in use.
struct ShownDialog {
  // The dialog is shown without a modal loop, so the tests click OK directly, and no execute
  // window comes up for a valid design.
  explicit ShownDialog(const std::string& file) : side(SqliteSide(file)) {
    creator = TDBObjectFactory::CreateTableCreator("SQLite", {});
    creator->SetSqlExecutor(&side->GetSqlExecutor());
    dialog.SetTableCreator(creator.get());
    dialog.SetDictionary(side->GetDictionary());
    dialog.show();
  }
  Ui::TCreateTableDlg& ui() { return dialog.Controls(); }

  std::unique_ptr<TDBObjectFactory> side;
  std::unique_ptr<TTableCreator> creator;
  TCreateTableDlg dialog;
};

// Describes one failing check: the change that breaks the design, the one message expected, and
// the page, row and column that should then have focus. A row of -1 means no cell is checked.
struct ShownProblem {
  const char* what;
  std::function<void(Ui::TCreateTableDlg&)> change;
  std::string message;
  QWidget* (*page)(Ui::TCreateTableDlg&);
  int row;
  int column;
};

QWidget* TableNamePlace(Ui::TCreateTableDlg& ui) { return ui.edtTableName; }
QWidget* ColumnsPage(Ui::TCreateTableDlg& ui) { return ui.tsColumns; }
QWidget* IndexesPage(Ui::TCreateTableDlg& ui) { return ui.tsIndexes; }

// Each case starts from the same valid design: three columns and two indexes, where ia is on a and
// ib on b.
TEST(CreateTableDlg, EveryDesignCheckShowsItsPageAndCellAndRunsNothing) {
  const std::vector<ShownProblem> cases = {
      {"empty table name", [](auto& ui) { TypeTableName(ui, "  "); }, "Please input Table Name", TableNamePlace, -1, 0},
      {"bad table name", [](auto& ui) { TypeTableName(ui, "a.b"); }, "Table Name can not contain char \" .  \".",
       TableNamePlace, -1, 0},
      {"no field", [](auto& ui) { ui.grdColumns->setRowCount(0); }, "No Field, Please add", ColumnsPage, -1, 0},
      {"no field name", [](auto& ui) { TypeIntoCell(*ui.grdColumns, 1, kName, " "); },
       "Please input Field Name, Row: 2", ColumnsPage, 1, kName},
      {"bad field name", [](auto& ui) { TypeIntoCell(*ui.grdColumns, 1, kName, "a$"); },
       "Field Name can not contain char \" $  \". Row: 2", ColumnsPage, 1, kName},
      {"no data type", [](auto& ui) { TypeIntoCell(*ui.grdColumns, 2, kType, " "); }, "Please select Data Type, Row: 3",
       ColumnsPage, 2, kType},
      {"large-object key",
       [](auto& ui) {
         TypeIntoCell(*ui.grdColumns, 2, kType, "BLOB");
         // Both changes are needed, because the check is on the key set on a BLOB column.
         ToggleCell(*ui.grdColumns, 2, kKey);
       },
       "can not set primary key to data type BLOB", ColumnsPage, 2, kKey},
      {"duplicate column", [](auto& ui) { TypeIntoCell(*ui.grdColumns, 2, kName, "b"); },
       "Duplicate column name \"b\" at row 2 and row 3", ColumnsPage, 2, kName},
      {"no index name", [](auto& ui) { TypeIndexCell(ui, 1, kName, ""); }, "Please input Index Name, Row: 2",
       IndexesPage, 1, kName},
      {"bad index name", [](auto& ui) { TypeIndexCell(ui, 1, kName, "i#"); },
       "Index Name can not contain char \" #  \". Row: 2", IndexesPage, 1, kName},
      {"no index columns", [](auto& ui) { TypeIndexCell(ui, 1, TTableDesign::kIndexColumnsCell, " "); },
       "Please input Columns, Row: 2", IndexesPage, 1, TTableDesign::kIndexColumnsCell},
      {"duplicate index", [](auto& ui) { TypeIndexCell(ui, 1, kName, "ia"); },
       "Duplicate index name \"ia\" at row 1 and row 2", IndexesPage, 1, kName},
  };
  testsupport::TempDir dir;
  for (const auto& item : cases) {
    SCOPED_TRACE(item.what);
    testsupport::ScriptedPrompter prompter;
    ShownDialog shown(dir.File("checks.db"));
    Ui::TCreateTableDlg& ui = shown.ui();
    shown.dialog.SetTableName("t");
    // Fields are loaded as name=type.
    shown.dialog.LoadFields({"a=INTEGER", "b=TEXT", "c=TEXT"});
    TypeIndex(ui, "ia", "a", "UNIQUE");
    TypeIndex(ui, "ib", "b", "NON_UNIQUE");
    item.change(ui);
    // The other page is shown before OK, so the check itself must bring the right page to the
    // front.
    ui.pcTable->setCurrentWidget(item.page(ui) == ui.tsColumns ? ui.tsIndexes : ui.tsColumns);
    ui.OKBtn->click();
    EXPECT_EQ(MessagesOf(prompter), Strings{item.message});
    EXPECT_TRUE(shown.dialog.isVisible());
    EXPECT_FALSE(shown.dialog.Created());
    QWidget* place = item.page(ui);
    // A table-name problem has no page or cell to check.
    if (place == ui.edtTableName) continue;
    EXPECT_EQ(ui.pcTable->currentWidget(), place);
    QTableWidget& grid = place == ui.tsColumns ? *ui.grdColumns : *ui.grdIndexes;
    if (item.row >= 0) {
      EXPECT_EQ(grid.currentRow(), item.row);
      EXPECT_EQ(grid.currentColumn(), item.column);
    }
    // No check may let any statement run on the database.
    EXPECT_EQ(Column(shown.side->GetConnection(), "select count(*) from sqlite_master"), Strings{"0"});
  }
}

TEST(CreateTableDlg, InsertAndDeleteRowsAndTheFieldTypeMode) {
  testsupport::ScriptedPrompter prompter;
  testsupport::TempDir dir;
  ShownDialog shown(dir.File("rows.db"));
  Ui::TCreateTableDlg& ui = shown.ui();
  // Deleting with nothing selected on either grid only asks for a selection.
  ui.btnDeleteColumn->click();
  ui.pcTable->setCurrentWidget(ui.tsIndexes);
  ui.btnDeleteIndex->click();
  EXPECT_EQ(MessagesOf(prompter),
            (Strings{"Please select the COLUMN you want to delete.", "Please select the INDEX you want to delete."}));
  // A field with no type takes NVARCHAR(255) under Auto Detect, as the last check shows.
  shown.dialog.LoadFields({"a=INTEGER", "b=TEXT", "c"});
  EXPECT_EQ(ui.pcTable->currentWidget(), ui.tsColumns);
  ui.grdColumns->setCurrentCell(0, kName);
  // The new row goes after the current row, at index 1, and becomes current. Deleting then removes
  // it.
  ui.btnInsertColumn->click();
  EXPECT_EQ(GridColumn(*ui.grdColumns, kName), (Strings{"a", "", "b", "c"}));
  EXPECT_EQ(GridColumn(*ui.grdColumns, kKey), (Strings{"0", "0", "0", "0"}));
  ui.btnDeleteColumn->click();
  EXPECT_EQ(GridColumn(*ui.grdColumns, kName), (Strings{"a", "b", "c"}));
  EXPECT_EQ(ui.cbbFieldTypeMode->itemText(0).toStdString(), "Auto Detect");
  EXPECT_EQ(ui.cbbFieldTypeMode->count(), 3);
  // Choosing a type in the mode list sets it on every column, and Auto Detect brings back the
  // loaded types.
  ui.cbbFieldTypeMode->setCurrentText("nvarchar(255)");
  EXPECT_EQ(GridColumn(*ui.grdColumns, kType), Strings(3, "nvarchar(255)"));
  ui.cbbFieldTypeMode->setCurrentIndex(0);
  EXPECT_EQ(GridColumn(*ui.grdColumns, kType), (Strings{"INTEGER", "TEXT", "NVARCHAR(255)"}));
  ui.cbbChangeView->setCurrentIndex(1);
  EXPECT_TRUE(ui.pnlSql->isVisible());
  EXPECT_FALSE(ui.pnlDesign->isVisible());
  // The SQL view shows the generated CREATE TABLE with CRLF line ends and cannot be edited.
  EXPECT_NE(ui.synSql->Bytes().find("(\r\n[a] INTEGER,\r\n[b] TEXT,\r\n[c] NVARCHAR(255)\r\n);"), std::string::npos)
      << ui.synSql->Bytes();
  EXPECT_TRUE(ui.synSql->IsReadOnly());
}

/// A new table typed on the MySQL side of the test's own schema.
class NewMysqlTable : public testing::Test {
protected:
  /// Types the design, presses OK and hands the execute window to inExecuteWindow.
  void Run(const std::function<void(Ui::TCreateTableDlg&)>& type,
           const std::function<void(TCreateTableDlg&, TTableCreateExecuteForm&)>& inExecuteWindow) {
    TNewTableCreator creator(*side);
    WhenShown<TCreateTableDlg>([&](TCreateTableDlg& dialog) {
      type(dialog.Controls());
      // The execute window's handler is planned inside the dialog's handler, so it applies to the
      // window that this OK opens.
      WhenShown<TTableCreateExecuteForm>([&](TTableCreateExecuteForm& form) { inExecuteWindow(dialog, form); });
      dialog.Controls().OKBtn->click();
    });
    created = creator.Execute();
    name = creator.TableName;
  }

  testsupport::ScriptedPrompter prompter;
  const MysqlSchema schema;
  std::unique_ptr<TDBObjectFactory> side = MysqlSide(schema);
  bool created = false;
  std::string name;
};

// The enum with no values fails on the server, and both windows stay open so the SQL can be
// corrected and run again.
TEST_F(NewMysqlTable, AFailedStatementKeepsTheWindowsOpenForAnotherTry) {
  Run(
      [](Ui::TCreateTableDlg& ui) {
        TypeTableName(ui, "e");
        TypeColumn(ui, "kind", "enum");
      },
      [&](TCreateTableDlg& dialog, TTableCreateExecuteForm& form) {
        form.Controls().BitBtn1->click();
        EXPECT_EQ(form.Result(), "failed");
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(prompter.Messages.size(), 1u);
        EXPECT_NE(prompter.Messages[0].second.find("syntax"), std::string::npos) << prompter.Messages[0].second;
        // A failure in the first statement does not say that an earlier statement ran.
        EXPECT_EQ(prompter.Messages[0].second.find("before it ran"), std::string::npos);
        form.Controls().edtSql->SetBytes(ReplaceOnce(form.Controls().edtSql->Bytes(), "enum", "enum('a','b')"));
        form.Controls().BitBtn1->click();
      });
  EXPECT_TRUE(created);
  EXPECT_EQ(name, "e");
  EXPECT_EQ(MessagesOf(prompter).back(), "Table e created.");
  EXPECT_EQ(Column(schema.Connect(), "show columns from e like 'kind'").size(), 1u);
}

// MariaDB builds an index over a prefix of a long text by itself, so the index that fails here
// names a column the table lacks, which the design checks leave to the server.
TEST_F(NewMysqlTable, AnIndexFailingAfterTheTableReportsTheTableCreatedOnClosing) {
  // The table statement succeeds and the index statement then fails. The message names that index
  // and says that the statement before it ran.
  Run(
      [](Ui::TCreateTableDlg& ui) {
        TypeTableName(ui, "t");
        TypeColumn(ui, "id", "int", {}, {kKey});
        TypeColumn(ui, "body", "longtext");
        TypeIndex(ui, "ix_body", "bodies", "NON_UNIQUE");
      },
      [&](TCreateTableDlg&, TTableCreateExecuteForm& form) {
        form.Controls().BitBtn1->click();
        ASSERT_EQ(prompter.Messages.size(), 1u);
        const std::string& message = prompter.Messages[0].second;
        EXPECT_NE(message.find("create index `ix_body` on `" + schema.Name() + "`.`t` (`bodies`)"), std::string::npos)
            << message;
        EXPECT_NE(message.find("The statement before it ran."), std::string::npos) << message;
        EXPECT_TRUE(form.isVisible());
        // Closing the execute window with its second button still reports the table as created,
        // because it exists.
        form.Controls().BitBtn2->click();
      });
  EXPECT_TRUE(created);
  EXPECT_EQ(name, "t");
  EXPECT_EQ(MessagesOf(prompter).back(), "Table t created.");
}

TEST_F(NewMysqlTable, CancellingTheExecuteWindowShowsNothingAndKeepsTheDialog) {
  // created starts as true, so that false afterwards proves that Execute itself returned false.
  created = true;
  Run(
      [](Ui::TCreateTableDlg& ui) {
        TypeTableName(ui, "c");
        TypeColumn(ui, "a", "int");
      },
      [&](TCreateTableDlg& dialog, TTableCreateExecuteForm& form) {
        // Cancelling the execute window shows the same dialog again, with the form's result set to
        // canceled and no message.
        WhenShown<TCreateTableDlg>([shown = &dialog, this](TCreateTableDlg& again) {
          EXPECT_EQ(&again, shown);
          EXPECT_TRUE(prompter.Messages.empty());
          EXPECT_EQ(again.ExecuteForm().Result(), "canceled");
          again.Controls().CancelBtn->click();
        });
        form.Controls().BitBtn2->click();
      });
  EXPECT_FALSE(created);
  EXPECT_EQ(Column(schema.Connect(), "show tables"), Strings{});
}

TEST(CreateTableDlg, AFailureWhileFillingIsShownAndTheDialogNotOpened) {
  testsupport::ScriptedPrompter prompter;
  const MysqlSchema schema;
  auto side = MysqlSide(schema);
  // The side is disconnected so that filling the dialog fails. The error is shown, the dialog
  // never opens, and no table name is set.
  side->GetConnection().Disconnect();
  TNewTableCreator creator(*side);
  EXPECT_FALSE(creator.Execute());
  ASSERT_EQ(prompter.Messages.size(), 1u);
  EXPECT_EQ(prompter.Messages[0].first, TMessageKind::Error);
  EXPECT_EQ(creator.TableName, "");
}

// ---- read-only ----

void ExpectReadOnlyStructure(TDBObjectFactory& side, const std::string& schema, const std::string& table,
                             const Strings& names, const Strings& keys) {
  auto creator = TDBObjectFactory::CreateTableCreator(side.GetDBType(), {});
  creator->SetSqlExecutor(&side.GetSqlExecutor());
  const auto info = side.GetDictionary().GetTableInfo(schema, table);
  TCreateTableDlg dialog;
  dialog.SetTableCreator(creator.get());
  dialog.SetDictionary(side.GetDictionary());
  // Read-only mode is set before the table info is loaded.
  dialog.SetReadOnlyMode();
  dialog.LoadFromTableInfo(*info);
  dialog.show();
  Ui::TCreateTableDlg& ui = dialog.Controls();
  EXPECT_EQ(GridColumn(*ui.grdColumns, kName), names);
  EXPECT_EQ(GridColumn(*ui.grdColumns, kKey), keys);
  EXPECT_FALSE(ui.edtTableName->isEnabled());
  EXPECT_FALSE(ui.cbbFieldTypeMode->isEnabled());
  EXPECT_FALSE(ui.CancelBtn->isVisible());
  EXPECT_FALSE(ui.btnInsertColumn->isVisible());
  for (QTableWidget* grid : {ui.grdColumns, ui.grdIndexes}) {
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < grid->rowCount(); ++row)
      for (int column = 0; column < grid->columnCount(); ++column)
        if (const auto* item = grid->item(row, column)) EXPECT_FALSE(item->flags().testFlag(Qt::ItemIsUserCheckable));
  }
  // Toggling a key cell in read-only mode changes nothing, and OK closes the dialog without
  // creating anything.
  ToggleCell(*ui.grdColumns, 0, kKey);
  EXPECT_EQ(CellOf(*ui.grdColumns, 0, kKey), keys[0]);
  ui.OKBtn->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.Created());
}

TEST(CreateTableDlg, ReadOnlyShowsRealTablesWithTheirKeysAndRunsNothing) {
  testsupport::ScriptedPrompter prompter;
  testsupport::TempDir dir;
  auto sqlite = SqliteSide(dir.File("ro.db"));
  sqlite->GetConnection().ExecSQL("create table r (name text, id integer primary key, b blob)");
  // The SQLite key on id is shown in its own row.
  ExpectReadOnlyStructure(*sqlite, "", "r", {"name", "id", "b"}, {"0", "1", "0"});
  EXPECT_EQ(Column(sqlite->GetConnection(), "select count(*) from sqlite_master"), Strings{"1"});

  const MysqlSchema schema;
  auto mysql = MysqlSide(schema);
  // A composite MySQL key marks both b and c.
  mysql->GetConnection().ExecSQL("create table r (a int, b varchar(9), c int, primary key (b, c))");
  ExpectReadOnlyStructure(*mysql, schema.Name(), "r", {"a", "b", "c"}, {"0", "1", "1"});
  EXPECT_TRUE(prompter.Messages.empty());
}

} // namespace
} // namespace uitest
