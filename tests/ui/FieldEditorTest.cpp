/*
 * Drives the field editor forms, a text memo page and a date picker page, over rows shown from
 * SQLite and MySQL the way the SQL window holds them. Each editor is bound to the data source and
 * a field, set on a row, and opened. The test then moves, types, saves or loads through the form,
 * and a scripted prompter answers its questions. An update counter on each table proves when a
 * move or close wrote nothing, and reading the column back proves what a save stored.
 */
#include "ui/data/FieldEditor.h"

#include "DataViewFixture.h"
#include "base/AppConfigUtils.h"
#include "db/ResultRows.h"
#include "db/RowEditor.h"
#include "db/dialects/DBHelper.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Files.h"
#include "support/MysqlSchema.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "ui/forms/ByteTextEdit.h"
#include "ui/data/CommonFieldEditForm.h"
#include "ui/data/DBViewFormSelector.h"
#include "ui/data/DataSource.h"
#include "ui/data/DateDBViewForm.h"
#include "ui/data/FieldDataLink.h"
#include "ui/data/MemoDBViewForm.h"
#include "ui/data/QueryTableModel.h"
#include "ui_CommonFieldEditForm.h"
#include "ui_DateDBViewForm.h"
#include "ui_MemoDBViewForm.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using uitest::ShownRows;

class FieldEditor : public testing::Test {
protected:
  /// An editor of the field on the rows, at the row, its form open.
  template <typename Editor>
  Editor& OpenEditor(ShownRows& shown, const std::string& field, int row) {
    // The fixture owns each editor in editors, so the returned reference stays valid until the
    // test ends.
    auto editor = std::make_unique<Editor>();
    Editor& result = *editor;
    editors.push_back(std::move(editor));
    result.SetDataSource(shown.source.get());
    result.SetDataField(field);
    // The data source and field are set first and the row is chosen before Open, so the form opens
    // on that row's value.
    shown.source->SetRow(row);
    EXPECT_TRUE(result.EditForm().Open());
    result.EditForm().show();
    return result;
  }

  static TMemoDBViewForm& Memo(TFieldEditor& editor) {
    auto& tabs = *static_cast<TCommonFieldEditForm&>(editor.EditForm()).Controls().pgcData;
    // The open page of pgcData is taken to be the memo page. Memo only suits string editors, and
    // Date only date editors.
    return *static_cast<TMemoDBViewForm*>(tabs.currentWidget());
  }

  static TDateDBViewForm& Date(TFieldEditor& editor) {
    auto& tabs = *static_cast<TCommonFieldEditForm&>(editor.EditForm()).Controls().pgcData;
    return *static_cast<TDateDBViewForm*>(tabs.currentWidget());
  }

  /// Types text at the end of the memo, as a user does.
  static void AppendTyped(TFieldEditor& editor, const QString& text) {
    QWidget& memo = Memo(editor).Controls().DBMemo->Editor();
    // Ctrl+End puts the cursor at the end, so the keys append to the value instead of going in at
    // the start.
    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&memo, text);
  }

  /// Closes the form as the user does; the form runs the save question.
  static void Close(TFieldEditor& editor) {
    editor.EditForm().close();
    // Finish runs only once the close went through. A save that fails keeps the form visible, and
    // Finish is then skipped.
    if (!editor.EditForm().isVisible()) editor.EditForm().Finish();
  }

  testsupport::TempDir dir;
  testsupport::ScriptedPrompter prompter;
  std::vector<std::unique_ptr<TFieldEditor>> editors;
};

/// Both databases, each with the hard-values table and an update counter on it.
struct Sides {
  explicit Sides(const testsupport::TempDir& dir)
      : sqlite(uitest::SqliteSide(dir.File("edit.db"))), mysql(uitest::MysqlSide(schema)) {
    for (TDBObjectFactory* side : {sqlite.get(), mysql.get()}) {
      // Each side gets the hard table and a trigger-style counter, so any row update shows in
      // UpdateCount.
      uitest::CreateHardTable(side->GetConnection());
      uitest::CountUpdates(side->GetConnection(), "hard");
    }
  }
  testsupport::MysqlSchema schema;
  std::unique_ptr<TDBObjectFactory> sqlite;
  std::unique_ptr<TDBObjectFactory> mysql;
};

TEST_F(FieldEditor, MovingThroughEveryHardValueAsksAndWritesNothing) {
  Sides sides(dir);
  for (TDBObjectFactory* side : {sides.sqlite.get(), sides.mysql.get()}) {
    SCOPED_TRACE(side->GetDBType());
    ShownRows shown(*side, "select * from hard order by id");
    for (const char* field : {"t", "b"}) {
      TStringEditor& editor = OpenEditor<TStringEditor>(shown, field, 0);
      int moves = 0;
      // Eof turns true on the last row, so moving from row 0 takes rowCount - 1 steps.
      while (!shown.source->Eof()) {
        editor.EditForm().GoNext();
        ++moves;
      }
      EXPECT_EQ(moves, shown.model->rowCount() - 1);
      while (!shown.source->Bof()) editor.EditForm().GoPrior();
      Close(editor);
      EXPECT_FALSE(editor.EditForm().isVisible());
    }
    // A move or close that changes nothing must neither ask to save nor update a row, as the "0"
    // below proves.
    EXPECT_TRUE(prompter.Shown.empty()) << prompter.Shown.front();
    EXPECT_EQ(uitest::UpdateCount(side->GetConnection()), "0");
  }
}

TEST_F(FieldEditor, OneCharacterTypedStoresTheOldBytesAndItSaveAndLoadMoveBytesUnchanged) {
  Sides sides(dir);
  for (TDBObjectFactory* side : {sides.sqlite.get(), sides.mysql.get()}) {
    SCOPED_TRACE(side->GetDBType());
    const auto values = uitest::HardValues(side->GetDBType() == "MySQL");
    ShownRows shown(*side, "select * from hard order by id");
    int updates = 0;
    for (std::size_t row = 0; row < values.size(); ++row) {
      // Only rows of column t with known bytes are edited. The row index plus one is the id, since
      // ids count from 1 and the rows are ordered by id.
      if (values[row].column != "t" || !values[row].bytes) continue;
      SCOPED_TRACE("row " + std::to_string(row + 1));
      const std::string id = std::to_string(row + 1);
      TStringEditor& editor = OpenEditor<TStringEditor>(shown, "t", static_cast<int>(row));

      // Save and Load: the file holds the value's bytes, and loading it back changes nothing.
      const std::string file = dir.File("value" + id + ".txt");
      prompter.PlanFile(file);
      Memo(editor).SaveToFile();
      EXPECT_EQ(rtl::ReadFileBytes(file), *values[row].bytes);
      prompter.PlanFile(file);
      Memo(editor).LoadFromFile();
      // Loading the saved file back leaves the value equal to the original bytes, so the value is
      // not marked as changed.
      EXPECT_EQ(editor.DataLink().Value(), values[row].bytes);
      EXPECT_EQ(Memo(editor).Controls().DBMemo->Bytes(), *values[row].bytes);

      AppendTyped(editor, "!");
      // The "yes" answer goes to the Save Changes? question that the close raises.
      prompter.PlanAnswer(true);
      Close(editor);
      ASSERT_FALSE(editor.EditForm().isVisible()) << (prompter.Messages.empty() ? "" : prompter.Messages.back().second);
      EXPECT_EQ(uitest::SelectValue(side->GetConnection(), "select t from hard where id = " + id),
                *values[row].bytes + "!");
      // The shown model follows the save too: column 1 of that row holds the new text.
      EXPECT_EQ(shown.model->Value(static_cast<int>(row), 1), *values[row].bytes + "!");
      // Each saved row adds exactly one update, so after the nth save the counter reads n.
      EXPECT_EQ(uitest::UpdateCount(side->GetConnection()), std::to_string(++updates));
    }
    EXPECT_EQ(prompter.Captions.back(), "Save");
    EXPECT_EQ(prompter.Questions.back(), "Save Changes?");
  }
}

TEST_F(FieldEditor, ADateTimeWithItsDayChangedKeepsItsSixFractionDigits) {
  testsupport::MysqlSchema schema;
  auto side = uitest::MysqlSide(schema);
  uitest::CreateHardTable(side->GetConnection());
  const auto values = uitest::HardValues(true);
  int row = 0;
  while (values[static_cast<std::size_t>(row)].column != "dt") ++row;
  ShownRows shown(*side, "select id, dt from hard order by id");
  TDateEditor& editor = OpenEditor<TDateEditor>(shown, "dt", row);
  QDateTimeEdit& picker = *Date(editor).Controls().DateTimePicker;
  EXPECT_TRUE(picker.isVisibleTo(&editor.EditForm()));
  // The picker's time holds at most milliseconds, yet after a one-day move the stored value keeps
  // all six fraction digits.
  picker.setDate(picker.date().addDays(1));
  prompter.PlanAnswer(true);
  Close(editor);
  EXPECT_EQ(uitest::SelectValue(side->GetConnection(), "select dt from hard where id = " + std::to_string(row + 1)),
            "2021-03-06 14:07:09.123456");
}

TEST_F(FieldEditor, NextAfterAnEditAsksAndNoDiscardsTheEdit) {
  auto side = uitest::SqliteSide(dir.File("next.db"));
  side->GetConnection().ExecSQL("create table t (id integer primary key, v text)");
  side->GetConnection().ExecSQL("insert into t values (1, 'a'), (2, 'b')");
  uitest::CountUpdates(side->GetConnection(), "t");
  ShownRows shown(*side, "select * from t order by id");
  TStringEditor& editor = OpenEditor<TStringEditor>(shown, "v", 0);
  AppendTyped(editor, "!");
  // Answering No to the question raised by GoNext drops the edit but still moves to row 2. Closing
  // after that writes nothing.
  prompter.PlanAnswer(false);
  editor.EditForm().GoNext();
  EXPECT_EQ(prompter.Questions, std::vector<std::string>{"Save Changes?"});
  EXPECT_EQ(editor.EditForm().RecNo(), 2);
  EXPECT_EQ(Memo(editor).Controls().DBMemo->Bytes(), "b");
  EXPECT_FALSE(editor.DataLink().Editing());
  Close(editor);
  EXPECT_EQ(uitest::UpdateCount(side->GetConnection()), "0");
  EXPECT_EQ(uitest::SelectValue(side->GetConnection(), "select v from t where id = 1"), "a");
}

TEST_F(FieldEditor, TheDatePageHoldsEarlyYearsAndShowsWhatItCannotHoldAsReadOnlyText) {
  auto side = uitest::SqliteSide(dir.File("dates.db"));
  side->GetConnection().ExecSQL("create table d (id integer primary key, v datetime)");
  side->GetConnection().ExecSQL("insert into d values (1, '0100-01-02 03:04:05.5'), (2, '0000-00-00 00:00:00'), "
                                "(3, '2021-03-05T14:07:09'), (4, null)");
  uitest::CountUpdates(side->GetConnection(), "d");
  ShownRows shown(*side, "select * from d order by id");
  TDateEditor& editor = OpenEditor<TDateEditor>(shown, "v", 0);
  auto& page = Date(editor).Controls();
  EXPECT_TRUE(page.DateTimePicker->isVisibleTo(&editor.EditForm()));
  // Year 100 is held by the picker, and the .5 fraction becomes 500 ms.
  EXPECT_EQ(page.DateTimePicker->date(), QDate(100, 1, 2));
  EXPECT_EQ(page.DateTimePicker->time(), QTime(3, 4, 5, 500));
  // A zero date and the "T"-separated form cannot be held by the picker. They are shown as
  // read-only text in their original spelling.
  for (const char* text : {"0000-00-00 00:00:00", "2021-03-05T14:07:09"}) {
    editor.EditForm().GoNext();
    EXPECT_FALSE(page.DateTimePicker->isVisibleTo(&editor.EditForm()));
    EXPECT_TRUE(page.edtValueText->isReadOnly());
    EXPECT_EQ(page.edtValueText->text().toStdString(), text);
  }
  // The NULL on row 4 brings the picker back, and closing leaves the value NULL.
  editor.EditForm().GoNext();
  EXPECT_TRUE(page.DateTimePicker->isVisibleTo(&editor.EditForm()));
  Close(editor);
  EXPECT_EQ(uitest::UpdateCount(side->GetConnection()), "0");
  EXPECT_EQ(uitest::SelectValue(side->GetConnection(), "select v from d where id = 4"), std::nullopt);
}

TEST_F(FieldEditor, AResultThatCannotBeChangedSaysWhyAndTakesNoChange) {
  auto side = uitest::SqliteSide(dir.File("ro.db"));
  side->GetConnection().ExecSQL("create table a (id integer primary key, v text)");
  side->GetConnection().ExecSQL("create table c (id integer primary key, w text)");
  side->GetConnection().ExecSQL("insert into a values (1, 'x')");
  side->GetConnection().ExecSQL("insert into c values (1, 'y')");
  // Columns from two tables make the result read-only. The title, the disabled Load action and the
  // status bar all say so.
  ShownRows shown(*side, "select a.v, c.w from a, c");
  TStringEditor& editor = OpenEditor<TStringEditor>(shown, "v", 0);
  auto& form = static_cast<TCommonFieldEditForm&>(editor.EditForm());
  EXPECT_EQ(form.windowTitle(), "Column: v  (ReadOnly)");
  EXPECT_FALSE(form.Controls().actLoad->isEnabled());
  EXPECT_EQ(form.Controls().stbMain->currentMessage(), "Read-only: the columns come from more than one table.");
  AppendTyped(editor, "!");
  EXPECT_EQ(Memo(editor).Controls().DBMemo->Bytes(), "x");
  // Typing leaves the memo unchanged, and setting the value directly throws.
  EXPECT_THROW(editor.DataLink().SetValue(std::string("y")), std::exception);
  Close(editor);
  EXPECT_EQ(uitest::SelectValue(side->GetConnection(), "select v from a"), "x");
}

TEST_F(FieldEditor, AFailedSaveKeepsTheFormOpenWithTheTextAndTheDatabaseUnchanged) {
  testsupport::MysqlSchema schema;
  auto side = uitest::MysqlSide(schema);
  dac::Connection& connection = side->GetConnection();
  connection.ExecSQL("create table t (id int primary key, `<b>x</b>` varchar(3))");
  connection.ExecSQL("insert into t values (1, 'abc')");
  // With the session's sql_mode emptied, saving four characters into varchar(3) must still fail
  // with "Data too long". The form stays open with the typed text, and both the row and the model
  // keep "abc".
  connection.ExecSQL("set session sql_mode = ''");
  ShownRows shown(*side, "select * from t");
  TStringEditor& editor = OpenEditor<TStringEditor>(shown, "<b>x</b>", 0);
  // The markup in the column name appears in the title as written.
  EXPECT_EQ(editor.EditForm().windowTitle(), "Column: <b>x</b>");
  AppendTyped(editor, "d");
  prompter.PlanAnswer(true);
  Close(editor);
  EXPECT_TRUE(editor.EditForm().isVisible());
  ASSERT_FALSE(prompter.Messages.empty());
  EXPECT_NE(prompter.Messages.back().second.find("Data too long"), std::string::npos)
      << prompter.Messages.back().second;
  EXPECT_EQ(Memo(editor).Controls().DBMemo->Bytes(), "abcd");
  EXPECT_EQ(uitest::SelectValue(connection, "select `<b>x</b>` from t"), "abc");
  EXPECT_EQ(shown.model->Value(0, 1), "abc");

  // Typed text that looks like SQL is stored as typed once it fits.
  editor.DataLink().SetValue(std::string("'; "));
  prompter.PlanAnswer(true);
  Close(editor);
  EXPECT_FALSE(editor.EditForm().isVisible());
  EXPECT_EQ(uitest::SelectValue(connection, "select `<b>x</b>` from t"), "'; ");
}

TEST_F(FieldEditor, AnUnreadableFontOpensTheEditorWithTheFixedFontAndLeavesTheSetting) {
  // The setting cannot be read, so building an editor shows one warning, falls back to the fixed
  // font and leaves the configuration file byte for byte.
  WriteAppSetting("Font", "1, \"Courier, broken");
  const std::string before = rtl::ReadFileBytes(GetConfFileName());
  TStringEditor editor;
  ASSERT_EQ(prompter.Messages.size(), 1u);
  EXPECT_EQ(prompter.Messages[0].first, TMessageKind::Warning);
  EXPECT_EQ(rtl::ReadFileBytes(GetConfFileName()), before);

  auto& tabs = *static_cast<TCommonFieldEditForm&>(editor.EditForm()).Controls().pgcData;
  auto& memo = *static_cast<TMemoDBViewForm*>(tabs.currentWidget());
  TFontSetting chosen;
  chosen.Name = "Mono, \"Sans\"";
  chosen.Size = 13;
  chosen.Bold = chosen.Strikeout = true;
  chosen.Color = "$00102030";
  memo.UseChosenFont(chosen);
  // Using a chosen font writes it back, with the name's quotes doubled inside the quoted name, the
  // styles in brackets and the colour as given.
  EXPECT_EQ(ReadAppSetting("Font"), "1, \"Mono, \"\"Sans\"\"\", 13, [Bold|Strikeout], [$00102030]");
}

} // namespace
