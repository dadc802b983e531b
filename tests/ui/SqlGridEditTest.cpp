/*
 * Drives a shown SQL window through its result grid and checks that typing with F2, copy and
 * paste, the Edit Cell dialog and the navigator's Post each store exactly the value given, on both
 * SQLite and MySQL. ShowSelect must run first, since the other helpers reach the grid through the
 * form it stores; EditInPlace and EditCell then act on one cell at a time. Further tests check
 * several things: a unique-key clash leaves rows and grid as they were; joins and values a line
 * editor cannot give back stay uneditable; each column type opens its own editor; and the popup
 * menu and font choice work.
 */
#include "ui/sql/SqlGridController.h"

#include "DataViewFixture.h"
#include "ModalDialog.h"
#include "platform/dac/Connection.h"
#include "support/MysqlSchema.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "ui/forms/ByteTextEdit.h"
#include "ui/data/CommonFieldEditForm.h"
#include "ui/data/DataGridView.h"
#include "ui/data/DateDBViewForm.h"
#include "ui/data/MemoDBViewForm.h"
#include "ui/data/NavigatorBar.h"
#include "ui/data/QueryTableModel.h"
#include "ui/forms/TextViewerForm.h"
#include "ui/sql/SqlForm.h"
#include "ui_CommonFieldEditForm.h"
#include "ui_DateDBViewForm.h"
#include "ui_MemoDBViewForm.h"
#include "ui_TextViewerForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Fixture owning the window under test in form, so a test has one window at a time; dir holds each
// test's database files and prompter records the messages and questions raised and takes planned
// answers.
class SqlGridEdit : public testing::Test {
protected:
  /// A shown window on the side whose grid holds the rows of sql, run with F8.
  TSqlForm& ShowSelect(TDBObjectFactory& side, const std::string& sql) {
    // The earlier window, if any, is destroyed once the new one is assigned.
    form = std::make_unique<TSqlForm>();
    form->SetHelper(side);
    form->resize(900, 600);
    form->show();
    // Key clicks reach only the active window, so F8 below must wait until this one is active; the
    // wait fails instead of hanging when it never is.
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->SetSql(sql);
    QTest::keyClick(&form->edtSql().Editor(), Qt::Key_F8);
    // The information pane is streamed on failure so the run's error text shows in the test log.
    EXPECT_TRUE(form->GridShown()) << Info();
    return *form;
  }

  /// Opens the cell's editor with F2, puts text in it and ends the edit with end (Return when null).
  void EditInPlace(int row, int column, const std::string& text, QAction* end = nullptr) {
    DataGridView& grid = form->SqlGrid();
    // F2 edits the grid's current cell, so the cell is made current first.
    grid.setCurrentIndex(form->Model()->index(row, column));
    QTest::keyClick(&grid, Qt::Key_F2);
    QLineEdit* line = OpenCellEditor();
    // ASSERT in a void helper returns only from the helper; the calling test carries on with its
    // own checks.
    ASSERT_NE(line, nullptr) << "no cell editor opened";
    line->setText(QString::fromStdString(text));
    // With an action such as the navigator's Post, that action commits the edit instead of the
    // key.
    if (end)
      end->trigger();
    else
      QTest::keyClick(line, Qt::Key_Return);
    // Return ends the edit from the event loop.
    QApplication::processEvents();
  }

  /// The grid's open cell editor (closed ones wait hidden for their deletion).
  QLineEdit* OpenCellEditor() const {
    // Scans every QLineEdit below the viewport and returns the first visible one; nullptr means F2
    // opened nothing.
    for (QLineEdit* line : form->SqlGrid().viewport()->findChildren<QLineEdit*>())
      if (line->isVisible()) return line;
    return nullptr;
  }

  /// Edit Cell on the cell; act works on the field editor's form, which then closes.
  void EditCell(int row, int column, const std::function<void(TCommonFieldEditForm&)>& act) {
    form->SqlGrid().setCurrentIndex(form->Model()->index(row, column));
    // The handler is set up before the trigger because the dialog appears during it; the cast
    // takes the dialog to be the field editor.
    uitest::OnModalDialog onDialog([&](QDialog& dialog) { act(static_cast<TCommonFieldEditForm&>(dialog)); });
    form->GridEdit().mniEditCell().trigger();
    // Fails the test when Edit Cell opened no dialog, in which case act would never have run.
    EXPECT_TRUE(onDialog.Seen());
  }

  // Empty while no window exists, so failure messages can stream it at any point.
  std::string Info() const { return form ? form->memInfo().toPlainText().toStdString() : std::string(); }
  // Empty when the grid is editable, otherwise the label's sentence, e.g. the one checked for
  // joins.
  std::string ReadOnlyReason() const { return form->GridEdit().ReadOnlyLabel().text().toStdString(); }

  testsupport::TempDir dir;
  testsupport::ScriptedPrompter prompter;
  std::unique_ptr<TSqlForm> form;
};

/// A side with a table of hostile name and a hostile column: id (key), the unique text "v"'x",
/// w, d (a date-time); two rows.
struct EditSide {
  // The factory used both by the window and by the direct SELECT checks.
  std::unique_ptr<TDBObjectFactory> side;
  std::string table;   ///< quoted
  std::string v;       ///< the unique column, quoted
  std::string clashes; ///< what the message of a UNIQUE clash holds
};

// Both identifiers are double-quoted with inner double quotes doubled, so the table name holds a
// double quote, a single quote, a backquote and escaped high bytes, and the v column a double and
// a single quote; UNIQUE is what SQLite's unique-constraint error contains.
EditSide SqliteEditSide(const testsupport::TempDir& dir) {
  EditSide s{uitest::SqliteSide(dir.File("edit.db")), "\"q\"\"t'`b\xF0\x9F\x98\x80\"", "\"v\"\"'x\"", "UNIQUE"};
  s.side->GetConnection().ExecSQL("create table " + s.table +
                                  " (id integer primary key, \"v\"\"'x\" text unique, w text, d datetime)");
  return s;
}

// The same table for MySQL with backquoted identifiers, where an inner backquote is doubled;
// utf8mb4 lets the columns take the escaped bytes of the value written later, and a MySQL
// duplicate-key error contains "Duplicate entry".
EditSide MysqlEditSide(testsupport::MysqlSchema& schema) {
  EditSide s{uitest::MysqlSide(schema), "`q\"t'``b`", "`v\"'x`", "Duplicate entry"};
  s.side->GetConnection().ExecSQL("create table " + s.table +
                                  " (id int primary key, `v\"'x` varchar(40) unique, w text, d datetime) "
                                  "character set utf8mb4");
  return s;
}

// Runs one sequence per side: each edit path changes only row 1 and is checked in the database,
// then a unique clash must fail without touching either row or closing the grid.
TEST_F(SqlGridEdit, EveryEditPathStoresExactlyAndAClashLeavesRowsAndGrid) {
  testsupport::MysqlSchema schema;
  EditSide sides[] = {SqliteEditSide(dir), MysqlEditSide(schema)};
  for (EditSide& s : sides) {
    dac::Connection& connection = s.side->GetConnection();
    SCOPED_TRACE(connection.ProviderName());
    // Row 2's w holds a tab, a single quote (doubled in the SQL literal) and a double quote, so
    // the copy below shows whether the clipboard gets the raw value.
    connection.ExecSQL("insert into " + s.table +
                       " values (1, 'one', 'w1', '2021-03-05 14:07:09'), (2, 'two', 'a\tb''\"', "
                       "'2022-01-01 00:00:00')");
    // Each check selects straight from the database by id, apart from what the grid shows.
    const std::string row = " from " + s.table + " where id = ";
    // Both quote kinds, a backquote, markup and escaped high bytes, which must come back byte for
    // byte.
    const std::string hostile = "'\"`<b>\xF0\x9F\x98\x80";
    TSqlForm& window = ShowSelect(*s.side, "select * from " + s.table + " order by id");
    // An empty reason means the single-table select is editable.
    EXPECT_EQ(ReadOnlyReason(), "");

    // Typed in the cell, ended with Return.
    EditInPlace(0, 1, hostile);
    // Column 1 is the unique column, selected by its quoted name.
    EXPECT_EQ(uitest::SelectValue(connection, "select " + s.v + row + "1"), hostile);

    // Copied from the bystander row, pasted into the first.
    window.SqlGrid().setCurrentIndex(window.Model()->index(1, 2));
    window.GridEdit().mniCopy().trigger();
    // The clipboard holds the stored value itself: no quoting, and the tab is not escaped.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "a\tb'\"");
    window.SqlGrid().setCurrentIndex(window.Model()->index(0, 2));
    window.GridEdit().mniPaste().trigger();
    EXPECT_EQ(uitest::SelectValue(connection, "select w" + row + "1"), "a\tb'\"");

    // The date editor, a day on.
    prompter.PlanAnswer(true);
    EditCell(0, 3, [](TCommonFieldEditForm& editor) {
      auto& page = *static_cast<TDateDBViewForm*>(editor.Controls().pgcData->currentWidget());
      // addDays(1) keeps the picker's time, so 2021-03-05 14:07:09 must be stored as 2021-03-06
      // 14:07:09.
      page.Controls().DateTimePicker->setDate(page.Controls().DateTimePicker->date().addDays(1));
    });
    EXPECT_EQ(uitest::SelectValue(connection, "select d" + row + "1"), "2021-03-06 14:07:09");
    // The model still holds all three edits of row 1 after the dialog's store.
    EXPECT_EQ(window.Model()->Value(0, 1), hostile);
    EXPECT_EQ(window.Model()->Value(0, 2), "a\tb'\"");
    EXPECT_EQ(window.Model()->Value(0, 3), "2021-03-06 14:07:09");

    // The bystander's value typed into the first row's unique column, ended with the navigator's Post.
    prompter.Clear();
    // "two" already belongs to row 2, so posting it into row 1's unique column must be refused by
    // the database.
    EditInPlace(0, 1, "two", window.dbnvgr1().Post());
    // The refusal is reported once as an error, and its text carries the database's own wording
    // from clashes.
    ASSERT_EQ(prompter.Messages.size(), 1u);
    EXPECT_EQ(prompter.Messages[0].first, TMessageKind::Error);
    EXPECT_NE(prompter.Messages[0].second.find(s.clashes), std::string::npos) << prompter.Messages[0].second;
    EXPECT_NE(Info().find(s.clashes), std::string::npos) << Info();
    // The information pane shows the error in red text.
    EXPECT_EQ(window.memInfo().palette().color(QPalette::Text), QColor(Qt::red));
    // After the refusal the grid stays shown, and both the model and the stored row keep the
    // hostile value from the first edit.
    EXPECT_TRUE(window.GridShown());
    EXPECT_EQ(window.Model()->Value(0, 1), hostile);
    EXPECT_EQ(uitest::SelectValue(connection, "select " + s.v + row + "1"), hostile);

    // The bystander row is as it was inserted.
    EXPECT_EQ(uitest::SelectValue(connection, "select " + s.v + row + "2"), "two");
    EXPECT_EQ(uitest::SelectValue(connection, "select w" + row + "2"), "a\tb'\"");
    EXPECT_EQ(uitest::SelectValue(connection, "select d" + row + "2"), "2022-01-01 00:00:00");
    // Closes this side's window before the next pass builds one on the other side.
    form.reset();
  }
}

// Checks which page the field editor shows per column type of row 1, and that emptying the null s
// cell writes nothing.
TEST_F(SqlGridEdit, EditCellOpensTheEditorOfTheTypeAndAnUnchangedNullWritesNothing) {
  auto side = uitest::SqliteSide(dir.File("types.db"));
  dac::Connection& connection = side->GetConnection();
  connection.ExecSQL("create table t (id integer primary key, n integer, s varchar(10), m text, d date, b blob)");
  connection.ExecSQL("insert into t values (1, 5, null, 'x', '2020-01-02', x'01')");
  // Starts the count of updates on t that UpdateCount reads at the end.
  uitest::CountUpdates(connection, "t");
  TSqlForm& window = ShowSelect(*side, "select * from t");
  const struct {
    int column;
    const char* page; ///< the page the editor shows, "" for none
  } cases[] = {{1, "TMemoDBViewForm"}, {2, "TMemoDBViewForm"}, {3, "TMemoDBViewForm"}, {4, "TDateDBViewForm"}, {5, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    std::string page;
    window.SqlGrid().setCurrentIndex(window.Model()->index(0, c.column));
    uitest::OnModalDialog onDialog([&](QDialog& dialog) {
      page = static_cast<TCommonFieldEditForm&>(dialog).Controls().pgcData->currentWidget()->metaObject()->className();
    });
    window.GridEdit().mniEditCell().trigger();
    EXPECT_EQ(page, c.page);
    // Each dialog must leave the grid enabled once it closes.
    EXPECT_TRUE(window.SqlGrid().isEnabled());
  }

  // s is null in row 1; typing nothing and pressing Return must neither store an empty string nor
  // send an update.
  EditInPlace(0, 2, "");
  EXPECT_EQ(uitest::SelectValue(connection, "select s from t"), std::nullopt);
  // No update reached t during the whole test, so neither the Edit Cell dialogs nor the empty edit
  // wrote.
  EXPECT_EQ(uitest::UpdateCount(connection), "0");
  EXPECT_TRUE(prompter.Shown.empty());
}

// Rows 1 to 3 hold CR LF, an embedded NUL and a blob cast to text, which a line edit cannot give
// back unchanged, so F2 may open an editor only on row 4's plain value.
TEST_F(SqlGridEdit, AValueALineCannotGiveBackOpensNoCellEditor) {
  auto side = uitest::SqliteSide(dir.File("lines.db"));
  dac::Connection& connection = side->GetConnection();
  connection.ExecSQL("create table t (id integer primary key, v varchar(20))");
  connection.ExecSQL("insert into t values (1, 'a' || char(13, 10) || 'b'), (2, 'a' || char(0) || 'b'), "
                     "(3, cast(x'FF41' as text)), (4, 'plain')");
  TSqlForm& window = ShowSelect(*side, "select * from t order by id");
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row + 1);
    window.SqlGrid().setCurrentIndex(window.Model()->index(row, 1));
    QTest::keyClick(&window.SqlGrid(), Qt::Key_F2);
    // Only the fourth row, index 3, may get an open editor.
    EXPECT_EQ(OpenCellEditor() != nullptr, row == 3);
  }
}

// On both sides a select over two joined tables must be read-only, say why, and ignore both F2 and
// Paste.
TEST_F(SqlGridEdit, AJoinIsReadOnlyAndSaysWhy) {
  testsupport::MysqlSchema schema;
  std::unique_ptr<TDBObjectFactory> sides[] = {uitest::SqliteSide(dir.File("join.db")), uitest::MysqlSide(schema)};
  for (auto& side : sides) {
    dac::Connection& connection = side->GetConnection();
    SCOPED_TRACE(connection.ProviderName());
    connection.ExecSQL("create table a (id int primary key, v varchar(10))");
    connection.ExecSQL("create table c (id int primary key, w varchar(10))");
    connection.ExecSQL("insert into a values (1, 'x')");
    connection.ExecSQL("insert into c values (1, 'y')");
    TSqlForm& window = ShowSelect(*side, "select a.v, c.w from a join c on a.id = c.id");
    EXPECT_EQ(ReadOnlyReason(), "Read-only: the columns come from more than one table.");
    // The model marks the cell not editable and the navigator hides Post.
    EXPECT_FALSE(window.Model()->index(0, 0).flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(window.dbnvgr1().Post()->isVisible());

    DataGridView& grid = window.SqlGrid();
    grid.setCurrentIndex(window.Model()->index(0, 0));
    QTest::keyClick(&grid, Qt::Key_F2);
    EXPECT_EQ(OpenCellEditor(), nullptr);
    // The clipboard gets z, so a paste that got through would show as a changed v.
    QApplication::clipboard()->setText("z");
    window.GridEdit().mniPaste().trigger();
    EXPECT_EQ(uitest::SelectValue(connection, "select v from a"), "x");
    EXPECT_EQ(window.Model()->Value(0, 0), "x");
    form.reset();
  }
}

// Clicking a cell opens a dialog: the text column opens the field editor's memo page, the
// varbinary column a text viewer with the bytes in upper-case hex.
TEST_F(SqlGridEdit, AMemoCellOpensTheStringEditorAndAVarbinaryCellShowsUpperCaseHex) {
  testsupport::MysqlSchema schema;
  auto side = uitest::MysqlSide(schema);
  side->GetConnection().ExecSQL("create table m (id int primary key, m text, b varbinary(8))");
  // The C++ '\\n' sends \n to MySQL, whose string escaping turns it into a newline, so the memo
  // holds two lines.
  side->GetConnection().ExecSQL("insert into m values (1, 'memo\\nline', x'00ABff10')");
  TSqlForm& window = ShowSelect(*side, "select * from m");
  DataGridView& grid = window.SqlGrid();
  const auto click = [&](int column, const std::function<void(QDialog&)>& act) {
    uitest::OnModalDialog onDialog(act);
    // The click lands on the centre of the cell's visual rectangle in row 0 of that column.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(window.Model()->index(0, column)).center());
    EXPECT_TRUE(onDialog.Seen()) << "column " << column;
  };

  std::string memo;
  click(1, [&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Column: m");
    auto& editor = static_cast<TCommonFieldEditForm&>(dialog);
    memo = static_cast<TMemoDBViewForm*>(editor.Controls().pgcData->currentWidget())->Controls().DBMemo->Bytes();
  });
  EXPECT_EQ(memo, "memo\nline");

  std::string hex;
  click(2, [&](QDialog& dialog) { hex = static_cast<TTextViewerForm&>(dialog).Controls().memLog->Bytes(); });
  // x'00ABff10' mixes cases; the viewer must show all four bytes in upper case, leading zero byte
  // included.
  EXPECT_EQ(hex, "00ABFF10");
  EXPECT_TRUE(grid.isEnabled());
}

// The popup lists its four items in order, separators skipped; Font opens a font dialog whose
// choice the grid takes.
TEST_F(SqlGridEdit, ThePopupMenuHoldsItsItemsAndTheGridTakesTheChosenFont) {
  auto side = uitest::SqliteSide(dir.File("font.db"));
  TSqlForm& window = ShowSelect(*side, "select 1 as n");
  QStringList items;
  for (QAction* action : window.GridEdit().pmGrid().actions())
    if (!action->isSeparator()) items << action->text();
  EXPECT_EQ(items, (QStringList{"Edit Cell", "Font", "&Copy", "&Paste"}));

  QFont chosen = window.SqlGrid().font();
  // Seven points larger, so the new size cannot equal the old one.
  chosen.setPointSize(chosen.pointSize() + 7);
  uitest::OnModalDialog onDialog([&](QDialog& dialog) {
    static_cast<QFontDialog&>(dialog).setCurrentFont(chosen);
    dialog.accept();
  });
  window.GridEdit().Font1().trigger();
  EXPECT_TRUE(onDialog.Seen());
  EXPECT_EQ(window.SqlGrid().font().pointSize(), chosen.pointSize());
}

} // namespace
