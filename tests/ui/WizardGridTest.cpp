/*
 * Tests the wizard grid model and the routines built on it. Column kinds decide which cells edit
 * or check, and nulls, control characters, binary bytes and markup get their own display. Width
 * fitting is capped at 300 pixels, a preview fills from a reader, and a column map is validated
 * and loaded. Cell, SetCell, SetNull and IsNull take the column first and then the row, while Qt's
 * index() and data() take the row first.
 */
#include "../convert/TaskSides.h"
#include "ui/wizard/GridRoutines.h"
#include "ui/wizard/WizardGridModel.h"

#include "convert/SqliteSourceSide.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "db/transfer/UniDBReader.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Encoding.h"
#include "support/MemoryDataReader.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Builds a column of one kind; widths default to 64 pixels.
TGridColumn Column(std::string title, TGridColumnKind kind, int width = 64) {
  TGridColumn column;
  column.Title = std::move(title);
  column.Kind = kind;
  column.Width = width;
  return column;
}

// The column map layout: 0 include check, 1 source name, 2 target field, 3 date format, 4 NULLIF,
// 5 a button.
std::vector<TGridColumn> MapColumns() {
  std::vector<TGridColumn> columns = {
      Column("Include", TGridColumnKind::Check, 60),         Column("Source Column", TGridColumnKind::ReadOnly, 120),
      Column("Table Field", TGridColumnKind::PickList, 100), Column("Date Format", TGridColumnKind::PickList, 160),
      Column("NULLIF", TGridColumnKind::Text, 80),           Column("Fields", TGridColumnKind::Button, 120)};
  // Only the date format pick list is marked PickListTyped.
  columns[3].PickListTyped = true;
  return columns;
}

TEST(WizardGridModel, ColumnKindsDecideEditingAndCheckCellsHoldOneOrZero) {
  TWizardGridModel grid;
  grid.SetColumns(MapColumns());
  grid.SetRowCount(2);
  // A fresh check cell reads "0".
  EXPECT_EQ(grid.Cell(0, 1), "0");
  struct Case {
    int column;
    bool editable;
    bool checkable;
  };
  for (const Case& c : {Case{0, false, true}, Case{1, false, false}, Case{2, true, false}, Case{3, true, false},
                        Case{4, true, false}, Case{5, false, false}}) {
    SCOPED_TRACE(grid.Column(c.column).Title);
    const QModelIndex cell = grid.index(0, c.column);
    EXPECT_EQ(grid.flags(cell).testFlag(Qt::ItemIsEditable), c.editable);
    EXPECT_EQ(grid.flags(cell).testFlag(Qt::ItemIsUserCheckable), c.checkable);
    // An EditRole write succeeds only on Text and PickList columns; Check, ReadOnly and Button
    // columns refuse it.
    EXPECT_EQ(grid.setData(cell, QString("typed"), Qt::EditRole), c.editable);
    if (!c.editable) {
      EXPECT_NE(grid.Cell(c.column, 0), "typed");
    }
  }
  // Checking row 1 stores "1" in that cell's text.
  ASSERT_TRUE(grid.setData(grid.index(1, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(grid.Cell(0, 1), "1");
  EXPECT_EQ(grid.data(grid.index(1, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
  UncheckAllRows(grid, 0);
  EXPECT_EQ(grid.Cell(0, 1), "0");
  CheckAllRows(grid, 0);
  // Both rows checked give "1" + "1".
  EXPECT_EQ(grid.Cell(0, 0) + grid.Cell(0, 1), "11");
}

TEST(WizardGridModel, ShowsTextsPlainAndNullApartFromEmptyTextAndNumbersRows) {
  TWizardGridModel grid;
  grid.SetColumns({Column("<b>x</b>\n", TGridColumnKind::Text)});
  grid.SetRowCount(4);
  grid.SetNull(0, 0);
  grid.SetCell(0, 1, "");
  grid.SetCell(0, 2, "a\r\nb\tc");
  grid.SetCell(0, 3, std::string("x\0y", 3));
  const auto shown = [&](int row) { return grid.data(grid.index(row, 0), Qt::DisplayRole).toString().toStdString(); };
  // A NULL shows "NULL", and only kNullRole tells it apart from text; the empty string in row 1 is
  // not null.
  EXPECT_EQ(shown(0), "NULL");
  EXPECT_TRUE(grid.data(grid.index(0, 0), TWizardGridModel::kNullRole).toBool());
  EXPECT_EQ(shown(1), "");
  EXPECT_FALSE(grid.data(grid.index(1, 0), TWizardGridModel::kNullRole).toBool());
  // For display, the CR LF pair becomes one sign and the tab another, while EditRole keeps the raw
  // text.
  EXPECT_EQ(shown(2), "a\u21B5b\u2192c");
  EXPECT_EQ(grid.data(grid.index(2, 0), Qt::EditRole).toString().toStdString(), "a\r\nb\tc");
  // Text holding a zero byte shows its byte count and the bytes in hex: x is 78, the zero byte 00,
  // y 79.
  EXPECT_EQ(shown(3), "(3 bytes) 780079");
  EXPECT_EQ(grid.Cell(0, 3), std::string("x\0y", 3));
  EXPECT_EQ(grid.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), "<b>x</b>\u21B5");
  // The vertical header numbers rows from 1, so row 3 shows 4.
  EXPECT_EQ(grid.headerData(3, Qt::Vertical, Qt::DisplayRole).toInt(), 4);
}

TEST(GridRoutines, FitCellWidthGrowsToTheTextButNeverPast300) {
  struct Case {
    int width;
    int chars;
    int expected;
  };
  // 6 pixels per character without a window; "ok" adds two.
  for (const Case& c : {Case{64, 5, 64}, Case{64, 20, 132}, Case{64, 49, 300}, Case{64, 700, 300}, Case{280, 60, 300},
                        Case{400, 1, 300}, Case{300, 700, 300}}) {
    SCOPED_TRACE(std::to_string(c.width) + " px, " + std::to_string(c.chars) + " chars");
    TWizardGridModel grid;
    grid.SetColumns({Column("", TGridColumnKind::Text, c.width)});
    FitCellWidth(grid, 0, std::string(static_cast<std::size_t>(c.chars), 'w'));
    EXPECT_EQ(grid.Column(0).Width, c.expected);
  }
  TWizardGridModel grid;
  // A default-built column; 100 header characters would pass the cap, so it stops at 300.
  grid.SetColumns({{}});
  FitHeaderWidth(grid, 0, std::string(100, 'h'));
  EXPECT_EQ(grid.Column(0).Width, 300);
}

class PreviewGrid : public testing::Test {
protected:
  PreviewGrid() : connection(dbtest::ConnectSqliteFile(dir, "source.db")) { reader.SetConnection(connection); }

  testsupport::TempDir dir;
  dac::Connection connection;
  TUniDBReader reader;
  TWizardGridModel grid;
};

TEST_F(PreviewGrid, KeepsEveryValueAsHeldCutsAt600CodePointsAndReadsAtMost20Rows) {
  // Column v has no declared type, so SQLite keeps each value with its own type: null, text, blob
  // or integer.
  connection.ExecSQL("create table t (v, note text)");
  std::string smiles;
  // 700 copies of a four-byte character, 2800 bytes in all.
  for (int i = 0; i < 700; ++i) smiles += "\xF0\x9F\x98\x80";
  const std::vector<std::string> values = {"\r\n", "\xF0\x9F\x98\x80", "9223372036854775807", "-9223372036854775808",
                                           smiles};
  dac::Query insert(connection);
  insert.SetSQL("insert into t values (:v, 'x')");
  insert.ParamByName("v").SetNull();
  insert.Execute();
  insert.ParamByName("v").SetString("");
  insert.Execute();
  for (const std::string& v : values) {
    insert.ParamByName("v").SetString(v);
    insert.Execute();
  }
  insert.ParamByName("v").SetBlob(std::string("a\0b", 3));
  insert.Execute();
  insert.ParamByName("v").SetInt64(INT64_MIN);
  insert.Execute();
  // The 9 rows cross-joined with themselves add 81 'more' rows, 90 in all, far more than the
  // preview reads.
  connection.ExecSQL("insert into t select 'more', 'x' from t, t");
  reader.SetSourceKind("Query");
  reader.SetSql("select * from t");
  reader.Open();

  FillPreviewGrid(grid, reader, kPreviewRows);

  ASSERT_EQ(grid.RowCount(), kPreviewRows);
  ASSERT_EQ(grid.ColumnCount(), 2);
  EXPECT_EQ(grid.Column(0).Title, "v");
  EXPECT_TRUE(grid.IsNull(0, 0));
  EXPECT_FALSE(grid.IsNull(0, 1));
  EXPECT_EQ(grid.Cell(0, 1), "");
  // Rows 2 to 5 hold the first four values exactly, including CR LF and both 64-bit limits written
  // as text.
  for (std::size_t i = 0; i < values.size() - 1; ++i) EXPECT_EQ(grid.Cell(0, static_cast<int>(i) + 2), values[i]);
  // The long value is cut to 600 code points, that is 600 × 4 = 2400 bytes.
  EXPECT_EQ(grid.Cell(0, 6), smiles.substr(0, 600 * 4));
  EXPECT_EQ(rtl::Utf8Length(grid.Cell(0, 6)), 600u);
  EXPECT_EQ(grid.Cell(0, 7), std::string("a\0b", 3));
  // The blob shows as 3 bytes in hex: a is 61, the zero byte 00, b 62.
  EXPECT_EQ(grid.data(grid.index(7, 0), Qt::DisplayRole).toString().toStdString(), "(3 bytes) 610062");
  // INT64_MIN stored as an integer reads back as its decimal text.
  EXPECT_EQ(grid.Cell(0, 8), "-9223372036854775808");
  EXPECT_EQ(grid.Cell(0, 19), "more");
  // Only the long text pushes column 0 to the 300-pixel cap.
  EXPECT_EQ(grid.Column(0).Width, 300);
  EXPECT_LE(grid.Column(1).Width, 300);
  // The reader stops at the last preview row, so no more records are read than shown.
  EXPECT_EQ(reader.GetRecordIndex(), kPreviewRows);
}

TEST(GridRoutines, PreviewFillsFromAReaderThatCannotCountItsRows) {
  testsupport::MemoryDataReader reader({"a", "b"}, {{"1", "x"}, {"2", "y"}, {"3", "z"}});
  // A count of -1 means the reader cannot count, so the fill reads until the reader ends: 3 rows.
  reader.ReportRecordCount(-1, false);
  reader.Open();
  TWizardGridModel grid;
  FillPreviewGrid(grid, reader, kPreviewRows);
  ASSERT_EQ(grid.RowCount(), 3);
  // Column b, row 2.
  EXPECT_EQ(grid.Cell(1, 2), "z");
  // A reader without a header line gives no titles.
  EXPECT_EQ(grid.Column(1).Title, "");
}

TEST(GridRoutines, ValidateColumnMapNamesTheFirstFaultInOrder) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> rows;
    std::string message;
    int row;
  };
  // Rows pair an include flag with a target field. An unchecked row with no field passes, and a
  // checked one without a field is named 1-based (row 1 is "#2"). No checked rows gives a message
  // with no row. Row 4's "b" repeats row 1's and is reported as #5 against #2, while the unchecked
  // "b" in row 2 is skipped. Names differing only in case do not clash.
  const std::vector<Case> cases = {
      {{{"0", ""}, {"1", "a"}}, "", -1},
      {{{"0", "a"}, {"1", ""}, {"1", "b"}}, "please config column #2", 1},
      {{{"0", "a"}, {"0", ""}}, "please select columns.", -1},
      {{{"1", "a"}, {"1", "b"}, {"0", "b"}, {"1", "c"}, {"1", "b"}},
       "column #5 should not same as column #2 please change it.",
       4},
      {{{"1", "a"}, {"1", "A"}}, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TWizardGridModel grid;
    grid.SetColumns(MapColumns());
    grid.SetRowCount(static_cast<int>(c.rows.size()));
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      grid.SetCell(0, static_cast<int>(r), c.rows[r].first);
      grid.SetCell(2, static_cast<int>(r), c.rows[r].second);
    }
    // The include flags are in column 0 and the target fields in column 2; no failure means the
    // map is valid.
    const auto failure = ValidateColumnMap(grid, 0, 2);
    EXPECT_EQ(failure ? failure->Message : "", c.message);
    EXPECT_EQ(failure ? failure->Row : -1, c.row);
  }
}

TEST(GridRoutines, LoadColumnMapGridPairsStoredColumnsByNameWithTheirNullIf) {
  converttest::SqliteSourceSide sourceSide;
  converttest::SqliteSourceSide targetSide(converttest::SqliteSourceSide::Role::Target);
  sourceSide.Exec("create table src (a text, b text, c text, d text)");
  targetSide.Exec("create table dst (x text, y text)");
  const TDBSides sides = converttest::SidesOf(sourceSide, targetSide);
  TTableSourceOptions source(sides);
  source.SetTableName("src");
  source.Refresh();
  source.ClearSelectedColumns();
  // c is selected before a, so the stored pairs are c with x and a with y.
  source.AddSelectedColumn(2, "c");
  source.AddSelectedColumn(0, "a");
  TTableDestOptions dest(sides);
  dest.SetTableName("dst");
  dest.Refresh();
  // The third field is each pair's NULLIF, which the grid shows in column 4.
  dest.AddDestItemRaw(TDestItemInfo{"x", "", "NA", false});
  dest.AddDestItemRaw(TDestItemInfo{"y", "", "-", false});
  // The source's columns move; the stored pairs must follow their names.
  sourceSide.Exec("drop table src");
  sourceSide.Exec("create table src (d text, c text, b text, a text)");
  source.Refresh();

  TWizardGridModel grid;
  grid.SetColumns(MapColumns());
  // Each grid column is given one role; column 5 takes none.
  LoadColumnMapGrid(grid, source, dest, {.Include = 0, .Source = 1, .Dest = 2, .DateFormat = 3, .NullIf = 4});

  ASSERT_EQ(grid.RowCount(), 4);
  // Rows follow the source's new column order (d, c, b, a), and each stored pair still lands on
  // its own column's name; unselected columns are unchecked with empty cells.
  const std::vector<std::vector<std::string>> expected = {
      {"0", "d", "", ""}, {"1", "c", "x", "NA"}, {"0", "b", "", ""}, {"1", "a", "y", "-"}};
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    // Reads include, source, target and NULLIF, skipping the date format column.
    const std::vector<std::string> cells = {grid.Cell(0, row), grid.Cell(1, row), grid.Cell(2, row), grid.Cell(4, row)};
    EXPECT_EQ(cells, expected[static_cast<std::size_t>(row)]);
  }
}

} // namespace
