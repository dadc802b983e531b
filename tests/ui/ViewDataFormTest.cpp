/*
 * Tests the data view form against real SQLite and MariaDB sides. Each test builds its table,
 * opens a query through Open, then checks the model's rows and values, the record count label,
 * grid column widths, navigator state or the row store. ExpectHardValues holds the hard-value
 * check for both databases: for each row it checks exact bytes, the null role and the shown cell
 * text. The fixture owns the form, so the form outlives Open, and each new Open replaces it.
 */
#include "ui/data/ViewDataForm.h"

#include "DataViewFixture.h"
#include "db/ResultRows.h"
#include "db/schema/DBDictionary.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Files.h"
#include "support/MysqlSchema.h"
#include "support/TempDir.h"
#include "ui/data/DataGridView.h"
#include "ui/data/NavigatorBar.h"
#include "ui/data/QueryTableModel.h"
#include "ui_ViewDataForm.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using uitest::HardValue;

class ViewDataForm : public testing::Test {
protected:
  /// The form over the side, with the rows of sql open in it.
  TViewDataForm& Open(TDBObjectFactory& side, const std::string& sql) {
    // Assigning here destroys the previous form, so a reference returned by an earlier Open is no
    // longer valid after this call.
    form = std::make_unique<TViewDataForm>();
    form->SetHelper(side);
    form->OpenSql(sql);
    return *form;
  }

  /// Every hard value reads back byte-exact, NULL apart, and its cell shows the decided text.
  void ExpectHardValues(TDBObjectFactory& side, bool mysql) {
    // HardValues gives one expected entry per table row in id order, which is why the loop below
    // pairs values[row] with model row row; mysql picks the MariaDB expectations.
    uitest::CreateHardTable(side.GetConnection());
    const auto values = uitest::HardValues(mysql);
    TViewDataForm& view = Open(side, "select * from hard order by id");
    const QueryTableModel& model = *view.Model();
    // The label reads the count followed by " Records"; for example, 12 values give "12 Records".
    EXPECT_EQ(view.Controls().txtCount->text().toStdString(), std::to_string(values.size()) + " Records");
    // ASSERT rather than EXPECT, so the loop never asks the model for a row it does not have.
    ASSERT_EQ(model.rowCount(), static_cast<int>(values.size()));
    for (std::size_t row = 0; row < values.size(); ++row) {
      const HardValue& value = values[row];
      SCOPED_TRACE("row " + std::to_string(row + 1) + " in " + value.column + ": " + value.expression);
      int column = 0;
      while (model.Fields()[static_cast<std::size_t>(column)].Name != value.column) ++column;
      const QModelIndex cell = model.index(static_cast<int>(row), column);
      // Value returns the bytes as an optional, so a NULL (no value) and an empty string compare
      // as different.
      EXPECT_EQ(model.Value(static_cast<int>(row), column), value.bytes);
      EXPECT_EQ(model.data(cell, QueryTableModel::kNullRole).toBool(), !value.bytes.has_value());
      const QByteArray exact = model.data(cell, QueryTableModel::kValueRole).toByteArray();
      // The string is built with the array's explicit size so embedded zero bytes are kept; a NULL
      // cell is expected to give an empty byte array.
      EXPECT_EQ(std::string(exact.constData(), static_cast<std::size_t>(exact.size())), value.bytes.value_or(""));
      EXPECT_EQ(model.data(cell).toString().toStdString(), value.cell);
    }
  }

  testsupport::TempDir dir;
  // Declared after dir, so the form is destroyed before the temporary directory.
  std::unique_ptr<TViewDataForm> form;
};

TEST_F(ViewDataForm, HardValuesOfSqliteShowAsDecidedAndReadBackExactly) {
  auto side = uitest::SqliteSide(dir.File("hard.db"));
  ExpectHardValues(*side, false);
}

TEST_F(ViewDataForm, HardValuesOfMariadbShowAsDecidedAndReadBackExactly) {
  testsupport::MysqlSchema schema;
  auto side = uitest::MysqlSide(schema);
  ExpectHardValues(*side, true);
}

// On MariaDB this query, with n selected twice, is the case where counting fails; the rows must
// still load while the count label stays empty and plain text.
TEST_F(ViewDataForm, ACountThatFailsLeavesTheCountEmptyAndTheRowsShow) {
  testsupport::MysqlSchema schema;
  auto side = uitest::MysqlSide(schema);
  side->GetConnection().ExecSQL("create table t (n int)");
  side->GetConnection().ExecSQL("insert into t values (1), (2)");
  TViewDataForm& view = Open(*side, "select n, n from t order by n");
  EXPECT_EQ(view.Controls().txtCount->text(), "");
  EXPECT_EQ(view.Model()->rowCount(), 2);
  EXPECT_EQ(view.Controls().txtCount->textFormat(), Qt::PlainText);
}

TEST_F(ViewDataForm, NoColumnStartsWiderThan300Pixels) {
  auto side = uitest::SqliteSide(dir.File("wide.db"));
  side->GetConnection().ExecSQL("create table t (short text, wide text)");
  // 180 'W' characters are wider than kMaxColumnWidth, so column 1 must start exactly at the cap
  // while the one-letter column stays below it; the widths are read after show().
  side->GetConnection().ExecSQL("insert into t values ('a', '" + std::string(180, 'W') + "')");
  TViewDataForm& view = Open(*side, "select * from t");
  view.show();
  EXPECT_LT(view.Controls().grdData->columnWidth(0), DataGridView::kMaxColumnWidth);
  EXPECT_EQ(view.Controls().grdData->columnWidth(1), DataGridView::kMaxColumnWidth);
}

TEST_F(ViewDataForm, TablesWhoseNamesLookQuotedOpenExactlyOnBothDatabases) {
  testsupport::MysqlSchema schema;
  auto sqlite = uitest::SqliteSide(dir.File("names.db"));
  auto mysql = uitest::MysqlSide(schema);
  // Names shaped like each quoting style, a plain name, one mixing all three quote characters, and
  // a four-byte UTF-8 name.
  const std::string names[] = {"[t]", "`t`", "\"t\"", "t", "a\"b'c`d", "\xF0\x9F\x98\x80"};
  for (TDBObjectFactory* side : {sqlite.get(), mysql.get()}) {
    auto& dictionary = side->GetDictionary();
    const bool isMysql = side->GetDBType() == "MySQL";
    for (const std::string& name : names) {
      // MariaDB identifiers hold no 4-byte characters.
      if (isMysql && name.size() == 4 && static_cast<unsigned char>(name[0]) == 0xF0) continue;
      // Quotes with the database's own identifier quote and doubles that quote inside the name;
      // for example, a"b'c`d on MariaDB becomes `a"b'c``d`.
      std::string quoted = isMysql ? "`" : "\"";
      for (const char c : name) quoted += (c == quoted.front()) ? std::string(2, c) : std::string(1, c);
      quoted += quoted.front();
      side->GetConnection().ExecSQL("create table " + quoted + " (name text)");
      dac::Connection& connection = side->GetConnection();
      dac::Query insert(connection);
      // The name goes in as a bound parameter, so each table's one row holds its own name byte for
      // byte.
      insert.SetSQL("insert into " + quoted + " values (:n)");
      insert.ParamByName("n").SetString(name);
      insert.Execute();
    }
    for (const std::string& name : names) {
      if (isMysql && name.size() == 4 && static_cast<unsigned char>(name[0]) == 0xF0) continue;
      SCOPED_TRACE(side->GetDBType() + " table " + name);
      // Only MariaDB qualifies the table with the test's schema; SQLite passes no schema name.
      const std::string schemaName = isMysql ? schema.Name() : std::string();
      // Opens the dictionary's own select-all SQL, so the check below shows that it quoted the
      // name back to the right table.
      TViewDataForm& view = Open(*side, dictionary.GetSelectAllSql(schemaName, name));
      ASSERT_EQ(view.Model()->rowCount(), 1);
      EXPECT_EQ(view.Model()->Value(0, 0), name);
    }
  }
}

TEST_F(ViewDataForm, TheNavigatorReachesTheLastRowAtOnceAndTheViewTakesNoChange) {
  auto side = uitest::SqliteSide(dir.File("nav.db"));
  side->GetConnection().ExecSQL("create table t (id integer primary key)");
  // A recursive query fills ids 1 to 1000 in one statement.
  side->GetConnection().ExecSQL("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
                                "insert into t select i from n");
  TViewDataForm& view = Open(*side, "select * from t order by id");
  NavigatorBar& navigator = *view.Controls().dbnvgr1;
  // Post stays hidden and Prior is disabled while the current row is the first.
  EXPECT_FALSE(navigator.Post()->isVisible());
  EXPECT_FALSE(navigator.Prior()->isEnabled());
  // Last must fetch every row at once: the model reaches 1000 rows and the current row is 999.
  navigator.Last()->trigger();
  EXPECT_EQ(view.Model()->rowCount(), 1000);
  EXPECT_EQ(view.Controls().grdData->currentIndex().row(), 999);
  EXPECT_FALSE(navigator.Next()->isEnabled());
  navigator.First()->trigger();
  EXPECT_EQ(view.Controls().grdData->currentIndex().row(), 0);
  // The view takes no change, so writing a row back must throw.
  EXPECT_THROW(view.Model()->ApplyRow(0, {{0, std::string("5")}}), std::exception);
}

TEST_F(ViewDataForm, AMillionRowsOpenWithOneStepAndTheStoreKeepsItsBoundAndLeavesNoFile) {
  auto side = uitest::SqliteSide(dir.File("million.db"));
  side->GetConnection().ExecSQL("create table t (id integer primary key, v text)");
  // printf('%0100d', i) pads each id to 100 digits; for example, i = 1 gives 99 zeros then "1".
  side->GetConnection().ExecSQL("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000000) "
                                "insert into t select i, printf('%0100d', i) from n");
  TViewDataForm& view = Open(*side, "select * from t order by id");
  EXPECT_EQ(view.Controls().txtCount->text(), "1000000 Records");
  // Opening fetches only the first kFetchStep rows, even though the count label already shows all
  // million.
  EXPECT_EQ(view.Model()->rowCount(), static_cast<int>(QueryTableModel::kFetchStep));

  view.show();
  view.Controls().grdData->setFocus();
  // Ctrl+End fetches the rest and moves to the last row.
  QTest::keyClick(view.Controls().grdData, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(view.Model()->rowCount(), 1000000);
  EXPECT_EQ(view.Controls().grdData->currentIndex().row(), 999999);
  const ValueStore& store = view.Rows()->Store();
  EXPECT_TRUE(store.Spilled());
  // The store may exceed its default bound by at most 1 MiB (1 << 20 = 1048576) plus 128 KiB (1 <<
  // 17 = 131072).
  const std::size_t bound = ValueStore::kDefaultMemoryBound + (std::size_t{1} << 20) + (std::size_t{1} << 17);
  EXPECT_LE(store.MemoryInUse(), bound);
  QTest::keyClick(view.Controls().grdData, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(view.Model()->Value(0, 1), std::string(99, '0') + "1");
  // 1000000 has 7 digits, so 93 zeros pad it: "0000" plus 89.
  EXPECT_EQ(view.Model()->Value(999999, 1), "0000" + std::string(89, '0') + "1000000");
  EXPECT_LE(store.MemoryInUse(), bound);
  // The rows spilled to a file, but the cache folder stays empty, so that file has no directory
  // entry.
  EXPECT_TRUE(std::filesystem::is_empty(rtl::CacheFolder())) << "the rows' file must have no entry";
}

} // namespace
