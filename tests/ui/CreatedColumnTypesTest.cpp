// The types a new target table is proposed with: a query's columns through the real target page
// and create-table dialog, the same columns as a table's through the set-to-set mapping, and the
// run of the query into the table it made.

#include "CreateTableFixture.h"
#include "WizardDriver.h"

#include "../app/QueryRows.h"
#include "../app/TaskWriter.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/run/ConvertSessionExecutor.h"
#include "convert/run/LogConvertOutputer.h"
#include "convert/task/ConvertSession.h"
#include "db/TableInfoMapper.h"
#include "db/schema/TableDesign.h"
#include "db/schema/TableInfo.h"
#include "support/MysqlSchema.h"
#include "support/ScriptedPrompter.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "ui/data/NameComboBox.h"
#include "ui/forms/ByteTextEdit.h"
#include "ui/pages/OpenQueryDlg.h"
#include "ui/pages/OpenTableDlg.h"
#include "ui/pages/SessionPageFactory.h"
#include "ui/pages/SetTableDlg.h"
#include "ui/published/DBGlobalStore.h"
#include "ui/tables/CreateTableDlg.h"
#include "ui/tables/TableCreateExecuteForm.h"
#include "ui/tasks/ConvertWizardFactory.h"
#include "ui_CreateTableDlg.h"
#include "ui_OpenQueryDlg.h"
#include "ui_OpenTableDlg.h"
#include "ui_SetTableDlg.h"
#include "ui_TableCreateExecuteForm.h"

#include <gtest/gtest.h>

namespace uitest {
namespace {

using Strings = std::vector<std::string>;

class CreatedColumnTypesTest : public testing::Test {
protected:
  CreatedColumnTypesTest() {
    source_.ExecSQL("create table sales (id integer primary key, total DECIMAL(12,2), sold DATETIME, buyer TEXT)");
    source_.ExecSQL("insert into sales values (1, 1509, '2024-01-02 03:04:05', 'Ann'), "
                    "(2, 1999.99, '2024-02-03 04:05:06', 'Bo'), (3, 21.9, '2024-03-04 05:06:07', null)");
    source_.ExecSQL("create table lines (sale_id integer, price DECIMAL(10,2), qty NUMERIC(5,2))");
    source_.ExecSQL("insert into lines values (1, 19.99, 2), (2, 999.5, 1.5), (3, 0.5, 3.25)");
    writer_ = std::make_unique<clitest::TaskWriter>(dir_.File("source.db"),
                                                    clitest::TargetLogon{testsupport::MysqlUser(), schema_.Name(), {}});
    CurrentSessionPageFactory = &pages_;
  }
  ~CreatedColumnTypesTest() override { CurrentSessionPageFactory = nullptr; }

  /// Plans the source page set to source (a table name, or a query) and its Next; on the target
  /// page a new table through the create-table dialog, whose proposed column types go into
  /// proposed; then Next.
  void PlanNewTable(const std::string& source, Strings& proposed) {
    driver_
        .Then([source] {
          TWizardDlg& page = WizardDriver::Page();
          if (auto* query = dynamic_cast<TOpenQueryDlg*>(&page))
            query->Form().edtSql->SetBytes(source);
          else
            ASSERT_TRUE(SelectComboName(*dynamic_cast<TOpenTableDlg&>(page).Form().cbbSourceTable, source));
          WizardDriver::Click("btnNext");
        })
        .Then([&proposed] {
          auto& page = dynamic_cast<TSetTableDlg&>(WizardDriver::Page());
          WhenShown<TCreateTableDlg>([&proposed](TCreateTableDlg& dialog) {
            proposed = GridColumn(*dialog.Controls().grdColumns, TTableDesign::kDataTypeCell);
            WhenShown<TTableCreateExecuteForm>([](TTableCreateExecuteForm& form) { form.Controls().BitBtn1->click(); });
            dialog.Controls().OKBtn->click();
          });
          page.Controls().btnNewTable->click();
          WizardDriver::Click("btnNext");
        });
  }
  /// The column types of a table of the schema as the server reports them, in column order.
  Strings CreatedTypes(const std::string& table) const {
    dac::Connection target = schema_.Connect();
    Strings types;
    for (const auto& row : clitest::QueryRows(target, "select column_type from information_schema.columns where "
                                                      "table_schema = database() and table_name = '" +
                                                          table + "' order by ordinal_position"))
      types.push_back(row.at(0).value_or("NULL"));
    return types;
  }
  void Run(const std::string& convertType) {
    driver_.Drive([&] { TConvertWizardFactory::Run(std::make_unique<TConvertTypeOptions>(convertType), nullptr); });
  }

  testsupport::TempDir dir_;
  dac::Connection source_ = dbtest::ConnectSqliteFile(dir_, "source.db");
  testsupport::MysqlSchema schema_;
  testsupport::ScriptedPrompter prompter_;
  std::unique_ptr<clitest::TaskWriter> writer_;
  TDBToDBSessionPageFactory pages_;
  WizardDriver driver_;
};

// A join's columns are proposed as their tables' columns are; an expression by the values the
// query gives. The run then stores every value as SQLite holds it.
TEST_F(CreatedColumnTypesTest, AJoinsColumnsAreProposedAsTheirTablesAndTheRunStoresEveryValue) {
  const std::string join = "select s.id, s.total, l.qty, s.sold, s.buyer, l.price * l.qty as amount "
                           "from sales s join lines l on l.sale_id = s.id";
  Strings proposed;
  PlanNewTable(join, proposed);
  driver_.Then([this] {
    TLogConvertOutputer outputer(SystemClock());
    outputer.SetLogFile(dir_.File("run.log"));
    TConvertSessionExecutor executor(SystemClock());
    executor.SetOutputer(&outputer);
    executor.SetSession(WizardDriver::Page().Session);
    EXPECT_TRUE(executor.Execute());
    WizardDriver::CloseWindow();
  });
  Run("QueryToTable");

  EXPECT_EQ(proposed, (Strings{"bigint", "decimal(12,2)", "decimal(5,2)", "datetime(6)", "longtext", "double"}));
  EXPECT_EQ(CreatedTypes("records"),
            (Strings{"bigint(20)", "decimal(12,2)", "decimal(5,2)", "datetime(6)", "longtext", "double"}));
  dac::Connection target = schema_.Connect();
  EXPECT_EQ(clitest::QueryRows(target, "select id, total, qty, sold, buyer, amount from records order by id"),
            clitest::QueryRows(source_, "select s.id, printf('%.2f', s.total), printf('%.2f', l.qty), "
                                        "s.sold || '.000000', s.buyer, l.price * l.qty from sales s join lines l "
                                        "on l.sale_id = s.id order by s.id"));
  EXPECT_EQ(clitest::QueryRows(target, "select max(total), max(qty), max(amount) from records"),
            clitest::QueryRows(source_, "select printf('%.2f', max(total)), printf('%.2f', max(qty)), max(amount) "
                                        "from (" +
                                            join + ")"));
}

// One column of each kind: the set-to-set mapping of its table, and the target page's new table
// for the table and for a query of it, all give it the same type.
TEST_F(CreatedColumnTypesTest, EachColumnGetsTheSameTypeThroughEveryPath) {
  struct Case {
    std::string column;
    std::string declared;
    std::string value;
    std::string proposed;
    /// As the server reports the created column.
    std::string created;
  };
  const std::vector<Case> cases = {
      {"price", "DECIMAL(12,2)", "1999.99", "decimal(12,2)", "decimal(12,2)"},
      {"share", "NUMERIC(5,2)", "1.5", "decimal(5,2)", "decimal(5,2)"},
      {"n", "INTEGER", "7", "bigint", "bigint(20)"},
      {"at", "DATETIME", "'2024-01-02 03:04:05'", "datetime(6)", "datetime(6)"},
      {"note", "TEXT", "'x'", "longtext", "longtext"},
      {"code", "VARCHAR(3)", "'toolong'", "varchar(7)", "varchar(7)"},
      {"mixed", "", "'txt'", "varchar(3)", "varchar(3)"},
      {"counts", "", "42", "bigint", "bigint(20)"},
      {"ratio", "whatever", "1.5", "double", "double"},
  };
  std::string columns;
  std::string values;
  Strings expected;
  Strings created;
  for (const Case& c : cases) {
    columns += std::string(columns.empty() ? "" : ", ") + c.column + " " + c.declared;
    values += std::string(values.empty() ? "" : ", ") + c.value;
    expected.push_back(c.proposed);
    created.push_back(c.created);
  }
  source_.ExecSQL("create table cases (" + columns + ")");
  source_.ExecSQL("insert into cases values (" + values + ")");

  const auto mapped = TTableInfoMapper(*TDBGlobalStore::SourceDBObjectFactory)
                          .Map("SQLite", "", "cases", "MySQL", schema_.Name(), "cases");
  Strings setToSet;
  for (int i = 0; i < mapped->ColumnNames.Count(); ++i)
    setToSet.push_back(ColumnSetting(*mapped, mapped->ColumnTypes, i));
  EXPECT_EQ(setToSet, expected);

  for (const std::string convertType : {"TableToTable", "QueryToTable"}) {
    SCOPED_TRACE(convertType);
    Strings proposed;
    PlanNewTable(convertType == "TableToTable" ? "cases" : "select * from cases", proposed);
    driver_.Then([] { WizardDriver::CloseWindow(); });
    Run(convertType);
    EXPECT_EQ(proposed, expected);
    EXPECT_EQ(CreatedTypes(convertType == "TableToTable" ? "cases" : "records"), created);
  }
}

} // namespace
} // namespace uitest
