/*
 * Tests of the SQL window driven through its keys, actions and a scripted prompter, on an SQLite
 * file in a temporary folder or on a MariaDB schema. They cover exact cell values and the status
 * count and time of a select, which text F5 and Ctrl+Enter run, the save question on close, script
 * progress and stopping between statements, defines and & macros, bytes kept through load and
 * save, and MariaDB scripts using DELIMITER. The fixture keeps one window in form: TypeAndRun
 * creates and shows it on first use and reuses it afterwards, InsertScript replaces it with an
 * unshown one, and tests reset it when they need a fresh window.
 */
#include "ui/sql/SqlForm.h"

#include "DataViewFixture.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Files.h"
#include "support/MysqlSchema.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "ui/forms/ByteTextEdit.h"
#include "ui/data/DataGridView.h"
#include "ui/data/QueryTableModel.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class SqlForm : public testing::Test {
protected:
  /// A shown window on the side with sql typed into its editor and F8 pressed.
  TSqlForm& TypeAndRun(TDBObjectFactory& side, const std::string& sql) {
    // Only the first call binds the window to a side; later calls reuse the window, so the side
    // they pass is not applied.
    if (!form) {
      form = std::make_unique<TSqlForm>();
      form->SetHelper(side);
      form->show();
      form->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Empties the editor so that the typed text replaces the previous run's text rather than
    // adding to it.
    form->edtSql().SetBytes({});
    QWidget* editor = &form->edtSql().Editor();
    editor->setFocus();
    // Types each line and presses Return between lines. Because the loop runs while start <= size,
    // a trailing newline leaves a final empty piece. For "a\nb\n" the pieces are "a", "b" and "",
    // with two Returns between them. find gives npos on the last piece, and min clamps it to the
    // size.
    for (std::size_t start = 0; start <= sql.size();) {
      const std::size_t end = std::min(sql.find('\n', start), sql.size());
      if (start > 0) QTest::keyClick(editor, Qt::Key_Return);
      QTest::keyClicks(editor, QString::fromStdString(sql.substr(start, end - start)));
      start = end + 1;
    }
    // Checks that the keystrokes produced exactly sql before it is run, so that a later failure
    // points at the run and not at the typing.
    EXPECT_EQ(form->edtSql().Bytes(), sql);
    QTest::keyClick(editor, Qt::Key_F8);
    return *form;
  }
  /// A window on the side (not shown) and a script of that many single-row inserts into a new table t.
  std::string InsertScript(TDBObjectFactory& side, int statements) {
    // This runs straight on the side's connection and is SQLite only. Turning synchronous off
    // speeds up the thousands of single-row inserts.
    side.GetConnection().ExecSQL("pragma synchronous = off");
    side.GetConnection().ExecSQL("create table t (i integer)");
    std::string script;
    for (int i = 0; i < statements; ++i) script += "insert into t values (" + std::to_string(i) + ");\n";
    // Replaces any earlier window; the tests using it trigger actRunSql instead of pressing keys,
    // so it is never shown.
    form = std::make_unique<TSqlForm>();
    form->SetHelper(side);
    return script;
  }
  std::string Info() const { return form->memInfo().toPlainText().toStdString(); }
  std::string Status() const { return form->SqlStatusBar().currentMessage().toStdString(); }
  bool InfoIsRed() const { return form->memInfo().palette().color(QPalette::Text) == QColor(Qt::red); }

  testsupport::TempDir dir;
  testsupport::ScriptedPrompter prompter;
  // Declared last, so it is destroyed before the prompter and the temporary folder.
  std::unique_ptr<TSqlForm> form;
};

TEST_F(SqlForm, ASelectShowsItsRowsExactlyWithCountAndSeconds) {
  auto side = uitest::SqliteSide(dir.File("q.db"));
  // The table name holds a doubled double quote, a single quote and a backquote, so the window's
  // quoting of names is exercised.
  side->GetConnection().ExecSQL("create table \"a\"\"b'`c\" (id integer primary key, v text, b blob)");
  side->GetConnection().ExecSQL("insert into \"a\"\"b'`c\" values (1, NULL, x'00FF'), (2, '', NULL), "
                                "(3, '''\"`<b>', NULL), (4, '" +
                                std::string(300, 'W') + "', NULL)");
  // Leading spaces and mixed case must still be taken as a plain select, which gets a record count
  // in the status bar.
  TSqlForm& window = TypeAndRun(*side, "  SELECT * from \"a\"\"b'`c\" order by id");
  ASSERT_TRUE(window.GridShown()) << Info();
  const QueryTableModel& model = *window.Model();
  ASSERT_EQ(model.rowCount(), 4);
  // A NULL cell comes back as nullopt, kept apart from the empty string checked two lines below.
  EXPECT_EQ(model.Value(0, 1), std::nullopt);
  // The blob keeps its zero byte: both bytes, length 2.
  EXPECT_EQ(model.Value(0, 2), std::string("\0\xFF", 2));
  EXPECT_EQ(model.Value(1, 1), "");
  EXPECT_EQ(model.Value(2, 1), "'\"`<b>");
  // rfind from position 0 equals 0 only when the status starts with the text.
  EXPECT_EQ(Status().rfind("4 record(s), ", 0), 0u) << Status();
  EXPECT_TRUE(Status().ends_with(" second(s)")) << Status();
  // The 300-character value must not widen its column beyond 200.
  EXPECT_LE(window.SqlGrid().columnWidth(1), 200);
  EXPECT_TRUE(window.actRunSql().isEnabled());
  EXPECT_FALSE(window.actPause().isEnabled());
}

TEST_F(SqlForm, F5RunsTheTextAndCtrlEnterTheStatementUnderTheCursor) {
  auto side = uitest::SqliteSide(dir.File("keys.db"));
  TypeAndRun(*side, "select 1 as one;\nselect 2 as two;\n");
  QWidget* editor = &form->edtSql().Editor();
  struct Case {
    const char* name;
    Qt::Key move;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* column;
  };
  // F5 runs the whole text: as a script, it shows the last statement's rows.
  for (const Case& c :
       {Case{"F5", Qt::Key_Home, Qt::Key_F5, Qt::NoModifier, "two"},
        Case{"Ctrl+Enter on the first line", Qt::Key_Home, Qt::Key_Return, Qt::ControlModifier, "one"},
        Case{"Ctrl+Enter on the second line", Qt::Key_Down, Qt::Key_Return, Qt::ControlModifier, "two"},
        Case{"Ctrl+Enter of the keypad", Qt::Key_Up, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, "one"}}) {
    SCOPED_TRACE(c.name);
    // Home moves with Ctrl to the start of the text. Down and Up move one line from where the
    // previous case left the cursor, so the order of the cases matters.
    QTest::keyClick(editor, c.move, c.move == Qt::Key_Home ? Qt::ControlModifier : Qt::NoModifier);
    QTest::keyClick(editor, c.key, c.modifiers);
    ASSERT_TRUE(form->GridShown()) << Info();
    EXPECT_EQ(form->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), c.column);
    EXPECT_EQ(form->Model()->rowCount(), 1);
  }
  // The keys leave the text as it was.
  EXPECT_EQ(form->edtSql().Bytes(), "select 1 as one;\nselect 2 as two;\n");
}

// Each case closes a freshly run window with unsaved text and checks that exactly one question was
// asked and that the text survives.
TEST_F(SqlForm, ClosingWithChangedTextAsksToSaveAndCancelKeepsTheWindow) {
  auto side = uitest::SqliteSide(dir.File("save.db"));
  const std::string text = "select 42";
  struct Case {
    const char* name;
    TAnswer answer;
    /// The file the save dialog gives; nothing cancels it.
    std::optional<std::string> file;
    bool closes;
  };
  const Case cases[] = {
      {"Cancel", TAnswer::Cancel, std::nullopt, false},
      {"Yes, save dialog cancelled", TAnswer::Yes, std::nullopt, false},
      {"No", TAnswer::No, std::nullopt, true},
      {"Yes", TAnswer::Yes, dir.File("kept"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.reset();
    TypeAndRun(*side, text);
    prompter.Clear();
    prompter.PlanChoice(c.answer);
    // Only Yes opens the save dialog, so a file answer is planned only for Yes; nullopt stands for
    // the dialog being cancelled.
    if (c.answer == TAnswer::Yes) prompter.PlanFile(c.file);
    EXPECT_EQ(form->close(), c.closes);
    EXPECT_EQ(prompter.Questions, std::vector<std::string>{TSqlForm::kSaveChangedSql});
    EXPECT_EQ(form->isVisible(), !c.closes);
    EXPECT_EQ(form->edtSql().Bytes(), text);
  }
  // The name "kept" was given without an extension, and the file is saved as kept.sql.
  EXPECT_EQ(rtl::ReadFileBytes(dir.File("kept.sql")), text);

  // Text as loaded, as given or as saved closes without a question.
  form.reset();
  TypeAndRun(*side, text);
  // SetSql counts as given text, so closing afterwards asks nothing.
  form->SetSql("select 7");
  prompter.Clear();
  EXPECT_TRUE(form->close());
  EXPECT_TRUE(prompter.Questions.empty());
}

TEST_F(SqlForm, AWithTextRunsAsAScriptAndShowsItsRowsWithoutACount) {
  auto side = uitest::SqliteSide(dir.File("w.db"));
  TSqlForm& window = TypeAndRun(*side, "with n(i) as (select 1 union all select 2) select i from n");
  ASSERT_TRUE(window.GridShown()) << Info();
  EXPECT_EQ(window.Model()->rowCount(), 2);
  EXPECT_EQ(Status().find("record(s)"), std::string::npos) << Status();
  EXPECT_TRUE(Status().ends_with(" second(s)")) << Status();
}

TEST_F(SqlForm, AScriptShowsItsProgressByThousandsAndItsAffectedTotal) {
  auto side = uitest::SqliteSide(dir.File("p.db"));
  const std::string script = InsertScript(*side, 2500);
  std::vector<std::string> progress;
  // Records each distinct info text seen after a statement. With 2500 statements the count never
  // reaches 3000, so the last progress text recorded is 2000. The final total is set after the
  // run.
  form->AfterStatement = [&](std::int64_t) {
    if (progress.empty() || progress.back() != Info()) progress.push_back(Info());
  };
  form->SetSql(script);
  form->actRunSql().trigger();
  EXPECT_EQ(progress,
            (std::vector<std::string>{"Executing...", "Executing... 1000 Affected", "Executing... 2000 Affected"}));
  EXPECT_EQ(Info().rfind("2500 Affected\n", 0), 0u) << Info();
  EXPECT_TRUE(Info().ends_with(" seconds. ")) << Info();
  EXPECT_FALSE(form->GridShown());
}

TEST_F(SqlForm, StopBetweenStatementsKeepsExactlyTheStatementsRun) {
  auto side = uitest::SqliteSide(dir.File("s.db"));
  const std::string script = InsertScript(*side, 10000);
  form->SetSql(script);
  bool checked = false;
  // At statement 5000 the window must refuse to close and report this through the prompter.
  // Stopping then must keep exactly 5000 rows: no statement after it runs, and none before it is
  // undone.
  form->AfterStatement = [&](std::int64_t statement) {
    if (statement != 5000) return;
    EXPECT_FALSE(form->actRunSql().isEnabled());
    EXPECT_TRUE(form->actPause().isEnabled());
    EXPECT_FALSE(form->close());
    form->actPause().trigger();
    checked = true;
  };
  form->actRunSql().trigger();
  EXPECT_TRUE(checked);
  EXPECT_EQ(uitest::SelectValue(side->GetConnection(), "select count(*) from t"), "5000");
  EXPECT_TRUE(Info().ends_with("Stopped")) << Info();
  EXPECT_EQ(prompter.Shown, (std::vector<std::string>{TSqlForm::kRunningRefusal}));
  EXPECT_TRUE(form->actRunSql().isEnabled());
  EXPECT_FALSE(form->actPause().isEnabled());
}

TEST_F(SqlForm, DefinesAndMacrosAreFilledInBeforeTheRun) {
  auto side = uitest::SqliteSide(dir.File("m.db"));
  side->GetConnection().ExecSQL("create table orders (id integer, note text)");
  side->GetConnection().ExecSQL("insert into orders values (1, 'AT&T'), (2, 'x')");
  prompter.PlanInput("1");
  // &&t takes its value from DEFINE. &id is asked once and &ID reuses the answer, since only one
  // question is expected. The &x inside the comment is never asked for.
  TSqlForm& window = TypeAndRun(*side, "DEFINE t = orders\nselect * from &&t where id = &id or id = &ID -- &x");
  // The DEFINE line runs as an empty line, so the rest is one select with a count.
  ASSERT_TRUE(window.GridShown()) << Info();
  EXPECT_EQ(window.Model()->rowCount(), 1);
  EXPECT_EQ(prompter.Questions, (std::vector<std::string>{"Enter value for \"id\""}));

  prompter.Clear();
  // Neither the & inside a quoted string nor the & followed by a space is taken as a macro, so no
  // question is asked.
  TypeAndRun(*side, "select note from orders where note = 'AT&T' and id & 1");
  EXPECT_TRUE(prompter.Questions.empty());
  ASSERT_TRUE(window.GridShown()) << Info();
  EXPECT_EQ(window.Model()->rowCount(), 1);

  // A cancelled input stops the run, so the delete never executes and both rows remain.
  prompter.PlanInput(std::nullopt);
  TypeAndRun(*side, "delete from orders &cond");
  EXPECT_EQ(uitest::SelectValue(side->GetConnection(), "select count(*) from orders"), "2");
}

TEST_F(SqlForm, FilesKeepTheirBytesThroughLoadAndSave) {
  auto side = uitest::SqliteSide(dir.File("f.db"));
  form = std::make_unique<TSqlForm>();
  form->SetHelper(*side);
  form->tbSave().trigger(); // an empty editor asks for no file

  const std::string text = "select '\xF0\x9F\x98\x80'\r\nfrom t;\r\n";
  // The byte order mark is dropped on load, while the CRLF line ends and the 4-byte UTF-8
  // character are kept as they are.
  rtl::WriteFileAtomically(dir.File("in.sql"), "\xEF\xBB\xBF" + text);
  prompter.PlanFile(dir.File("in.sql"));
  form->tbLoad().trigger();
  EXPECT_EQ(form->edtSql().Bytes(), text);
  // The name "out" gets .sql appended, as the following checks expect.
  prompter.PlanFile(dir.File("out"));
  form->tbSave().trigger();
  EXPECT_EQ(rtl::ReadFileBytes(dir.File("out.sql")), text);
  EXPECT_EQ(prompter.Messages.back().second, "Sql File \"" + dir.File("out.sql") + "\" Saved");

  // A file that is not valid UTF-8 is converted to UTF-8 on load, with the byte values given in
  // the expected text.
  rtl::WriteFileAtomically(dir.File("ansi.sql"), "select 'caf\xE9 \x80'");
  form->LoadSqlFile(dir.File("ansi.sql"));
  EXPECT_EQ(form->edtSql().Bytes(), "select 'caf\xC3\xA9 \xE2\x82\xAC'");
  // Both the loaded file and the saved file are recorded in the list under the app data folder.
  const std::string list = rtl::ReadFileBytes(rtl::AppDataFolder() + "sql_file_list.txt");
  EXPECT_NE(list.find(dir.File("in.sql")), std::string::npos) << list;
  EXPECT_NE(list.find(dir.File("out.sql")), std::string::npos) << list;
}

TEST_F(SqlForm, MariadbScriptsRunWholeAndStopAtTheFailingStatement) {
  testsupport::MysqlSchema schema;
  auto side = uitest::MysqlSide(schema);
  // DELIMITER // lets the procedure body, with its inner semicolons, run as one statement. The ';'
  // inside quoted strings must not split statements either.
  TSqlForm& window = TypeAndRun(*side, "create table t (id int primary key, s text);\n"
                                       "DELIMITER //\n"
                                       "create procedure p() begin insert into t values (1, 'a;b'); "
                                       "select s from t; end//\n"
                                       "DELIMITER ;\n"
                                       "call p();\n"
                                       "insert into t values (2, ';');\n"
                                       "select id, s from t order by id");
  ASSERT_TRUE(window.GridShown()) << Info();
  ASSERT_EQ(window.Model()->rowCount(), 2);
  EXPECT_EQ(window.Model()->Value(0, 1), "a;b");
  EXPECT_EQ(window.Model()->Value(1, 1), ";");

  // The second insert fails. The first stays committed, the third never runs, and the red info
  // shows the error text and the first statement's 1 Affected.
  TypeAndRun(*side, "insert into t values (3, 'x');\ninsert into t values (<b>);\ninsert into t values (4, 'y')");
  EXPECT_FALSE(window.GridShown());
  EXPECT_TRUE(InfoIsRed());
  EXPECT_NE(Info().find("<b>"), std::string::npos) << Info();
  EXPECT_NE(Info().find("\n1 Affected\n"), std::string::npos) << Info();
  EXPECT_EQ(uitest::SelectValue(side->GetConnection(), "select group_concat(id order by id) from t"), "1,2,3");
}

TEST_F(SqlForm, AMariadbSelectWhoseCountFailsShowsItsRowsAndAsksOnce) {
  testsupport::MysqlSchema schema;
  auto side = uitest::MysqlSide(schema);
  side->GetConnection().ExecSQL("create table t (id int primary key, n int)");
  side->GetConnection().ExecSQL("insert into t values (1, 10), (2, 20), (3, 30)");
  prompter.PlanInput("1");
  // The duplicate column name n is what makes the count fail. The rows still show without a record
  // count, and the &lo value is asked for only once.
  TSqlForm& window = TypeAndRun(*side, "select n, n from t where id > &lo");
  ASSERT_TRUE(window.GridShown()) << Info();
  EXPECT_EQ(window.Model()->rowCount(), 2);
  EXPECT_EQ(prompter.Questions.size(), 1u);
  EXPECT_EQ(Status().find("record(s)"), std::string::npos) << Status();
}

} // namespace
