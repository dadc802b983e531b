/*
 * Drives the preview and simple summary pages over a table-to-table session that copies the SQLite
 * table "src" into the target table "dst". Enter shows a page the way the wizard does, and Next
 * clicks its Next button. The fixture builds the session with every source column selected and all
 * destination fields auto-detected. Each test then loads or changes that session and checks the
 * controls the page fills from it. It also checks what Next stores back, what the prompter showed,
 * and whether the page's OnNext ran, which nexts_ counts.
 */
#include "../convert/MysqlTargetSide.h"
#include "../convert/SqliteSourceSide.h"
#include "../convert/TaskSides.h"
#include "PublishedSides.h"
#include "base/log/LogUtils.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/options/ConvertMiscOptions.h"
#include "convert/options/ConvertRowsSelectOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "support/FakeClock.h"
#include "support/PublishedTestClock.h"
#include "support/ScriptedPrompter.h"
#include "ui/pages/PreviewSummaryDlg.h"
#include "ui/pages/SimpleSummaryDlg.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace uitest {
namespace {

using Lines = std::vector<std::string>;

/// The summary pages on a table-to-table task from a SQLite file into the private MariaDB.
class SummaryPagesTest : public testing::Test {
protected:
  SummaryPagesTest() {
    // The doubled quote makes the column name na"me] (with a bracket). The second row's
    // 700-character text and the blob are read later by the preview checks.
    source_.Exec("create table src (id integer, \"na\"\"me]\" text, note blob)");
    source_.Exec("insert into src values (1, 'one', x'00ff10'), (2, '" + std::string(700, 'x') + "', null)");
    target_.Exec("create table dst (id int, name text, note blob)");
    session_ = PublishedSessionObjectFactory().NewSession(std::make_unique<TConvertTypeOptions>("TableToTable"));
    auto& source = dynamic_cast<TTableSourceOptions&>(*session_->SourceSetOptions->SourceOptions);
    source.SetTableName("src");
    source.Refresh();
    source.SelectAllColumns();
    auto& dest = dynamic_cast<TTableDestOptions&>(*session_->DestSetOptions->DestOptions);
    dest.SetTableName("dst");
    dest.SetLoadType(TLoadType::Append);
    dest.Refresh();
    dest.AddAllFieldsAutoDetect();
  }

  /// Shows page going forward as the wizard does.
  void Enter(TWizardDlg& page, bool fromSession) {
    // The page keeps this raw pointer, so session_ must outlive any page shown with it. A test
    // that replaces session_ enters the page again afterwards.
    page.Session = session_.get();
    // OnNext runs only when the page accepts Next, so a refused Next leaves nexts_ unchanged.
    page.OnNext = [this](TWizardDlg&) { ++nexts_; };
    // With fromSession true the page shows the values the session holds. With false it shows what
    // it proposes for a new task, such as a dated log file name.
    page.ShowPage(false, fromSession, other_);
  }
  // A real mouse click on btnNext, so the page runs its own checks, messages and focus changes as
  // it does for a user.
  static void Next(TWizardDlg& page) { QTest::mouseClick(page.findChild<QPushButton*>("btnNext"), Qt::LeftButton); }
  /// The shown titles of the preview's data columns, "-" for a hidden one.
  static Lines Titles(TWizardDlg& page) {
    auto* grid = page.findChild<QTableWidget*>("grdPreview");
    Lines titles;
    // The loop starts at 1 because grid column 0 holds no source column. Grid column i shows
    // source column i-1, so titles[0] belongs to the first source column.
    for (int i = 1; i < grid->columnCount(); ++i)
      titles.push_back(grid->isColumnHidden(i) ? "-" : grid->horizontalHeaderItem(i)->text().toStdString());
    return titles;
  }

  converttest::SqliteSourceSide source_;
  converttest::MysqlTargetSide target_;
  // It is built from source_ and target_, so it must stay declared after them. All members exist
  // before the constructor body makes the session.
  uitest::PublishedSessionFactory sessionFactory_{converttest::SidesOf(source_, target_)};
  testsupport::ScriptedPrompter prompter_;
  std::unique_ptr<TConvertSession> session_;
  QWidget other_;
  // Reset by hand where one test enters a second page, so each page's count starts at zero.
  int nexts_ = 0;
};

// Both summary pages must show the run options stored in a session file. A Next that changes
// nothing must leave the session unmodified, and switching to "All" must drop only the row count.
TEST_F(SummaryPagesTest, StoredRunOptionsShowAndSaveBackUnchanged) {
  const std::string file = source_.File("task.uld");
  session_->RowsSelectOptions->LoadRowsType = "Part";
  session_->RowsSelectOptions->LoadRows = 250;
  session_->RowsSelectOptions->SkipRows = 100000;
  // 2147483647 is the largest 32-bit int. The spin box can show it unchanged only if its maximum
  // reaches that far.
  session_->MiscOptions->ErrorsToAllow = 2147483647;
  // A log name with bytes beyond ASCII must survive saving, loading and the line edit unchanged.
  session_->MiscOptions->LogFile = source_.File("run log \xF0\x9F\x98\x80.log");
  session_->SaveToFile(file);
  // Both page types run the same checks.
  for (const auto& make :
       {std::function<std::unique_ptr<TWizardDlg>()>([] { return std::make_unique<TPreviewSummaryDlg>(); }),
        std::function<std::unique_ptr<TWizardDlg>()>([] { return std::make_unique<TSimpleSummaryDlg>(); })}) {
    auto page = make();
    SCOPED_TRACE(page->metaObject()->className());
    // The session is reloaded from the file for each page because the "All" step below changes
    // LoadRows in the session the previous page used.
    session_ = PublishedSessionObjectFactory().NewSessionFromFile(file);
    Enter(*page, true);
    EXPECT_EQ(page->findChild<QComboBox*>("cbbConvertRows")->currentText(), "Part");
    // The count box is visible only while "Part" is chosen. The "All" step below checks that it
    // hides.
    EXPECT_TRUE(page->findChild<QSpinBox*>("edtConvertRows")->isVisible());
    EXPECT_EQ(page->findChild<QSpinBox*>("edtConvertRows")->value(), 250);
    EXPECT_EQ(page->findChild<QSpinBox*>("edtSkipRows")->value(), 100000);
    EXPECT_EQ(page->findChild<QSpinBox*>("edtErrorsToAllow")->value(), 2147483647);
    EXPECT_EQ(page->findChild<QLineEdit*>("edtLogFile")->text().toStdString(), session_->MiscOptions->LogFile);
    Next(*page);
    // A refused Next would show a message through the prompter, so the list must stay empty.
    EXPECT_TRUE(prompter_.Shown.empty()) << prompter_.Shown.front();
    // Storing back the same values must not mark the session modified.
    EXPECT_FALSE(session_->IsModified());

    // "All" stores no row count but keeps the rows skipped.
    page->findChild<QComboBox*>("cbbConvertRows")->setCurrentText("All");
    EXPECT_FALSE(page->findChild<QSpinBox*>("edtConvertRows")->isVisible());
    Next(*page);
    // "All" stores 0 as the row count, while the 100000 skipped rows stay.
    EXPECT_EQ(session_->RowsSelectOptions->LoadRows, 0);
    EXPECT_EQ(session_->RowsSelectOptions->SkipRows, 100000);
  }
}

// A new task's proposed log file is named by the clock's date when the page is made, and it lies
// in the settings folder.
TEST_F(SummaryPagesTest, NewTaskProposesTodaysLogFileInTheSettingsFolder) {
  // The fraction added to the day keeps the time within Dec 31, as the expected name 20261231.log
  // shows.
  testsupport::FakeClock clock(rtl::EncodeDate(2026, 12, 31) + 0.99);
  testsupport::PublishedTestClock published(clock);
  TSimpleSummaryDlg page;
  Enter(page, false);
  EXPECT_EQ(page.findChild<QLineEdit*>("edtLogFile")->text().toStdString(), GetAppConfigFolder() + "20261231.log");
  // The name is the date the page is made on.
  clock.SetNow(rtl::EncodeDate(2027, 1, 1));
  // Made after SetNow, so this page reads the new date.
  TPreviewSummaryDlg next;
  Enter(next, false);
  EXPECT_EQ(next.findChild<QLineEdit*>("edtLogFile")->text().toStdString(), GetAppConfigFolder() + "20270101.log");
  std::string description = session_->GetDescription();
  // Every '\r' is removed so that CRLF line ends in the description compare equal to the box's
  // plain text.
  std::erase(description, '\r');
  EXPECT_EQ(page.findChild<QPlainTextEdit*>("memSummary")->toPlainText().toStdString(), description);
}

// Each log path below names a file the task reads or writes, given directly, through a symlink or
// relative to the working folder. Each must be refused with its message, with the focus back in
// the edit and every file's bytes unchanged.
TEST_F(SummaryPagesTest, LogFilesThatHoldOtherDataAreRefusedAndLeftAlone) {
  const std::string database = source_.File("source.db");
  const std::string sessionFile = source_.File("task.uld");
  session_->SaveToFile(sessionFile);
  // The destination as a SQLite database and as a SQL file the task writes.
  converttest::SqliteSourceSide sqliteTarget(converttest::SqliteSourceSide::Role::Target);
  const uitest::PublishedSides published{converttest::TargetSideOf(sqliteTarget)};
  sqliteTarget.Exec("create table kept (id integer)");
  const std::string targetDatabase = sqliteTarget.File("target.db");
  const std::string sqlFile = source_.File("script.sql");
  rtl::WriteFileAtomically(sqlFile, "insert into `dst` values (1);\n");
  auto& dest = dynamic_cast<TTableDestOptions&>(*session_->DestSetOptions->DestOptions);
  // With SaveTo set to SqlFile, the script path counts as destination data, as the cases for
  // sqlFile expect.
  dest.TableOptions.SaveTo = TSaveTo::SqlFile;
  dest.TableOptions.SaveToSqlFile = sqlFile;
  std::filesystem::create_symlink(database, source_.File("link.db"));
  std::filesystem::create_symlink(targetDatabase, source_.File("target-link.db"));
  // The working folder is saved so it can be restored after the relative "./" cases. Those cases
  // resolve inside the test folder only while it is current.
  const std::string cwd = std::filesystem::current_path();
  std::filesystem::current_path(source_.File(""));
  struct Case {
    std::string logFile;
    std::string message;
  };
  const Case cases[] = {
      {database, "Log file can not same as source data file."},
      {source_.File("link.db"), "Log file can not same as source data file."},
      {"./source.db", "Log file can not same as source data file."},
      {targetDatabase, "Log file can not same as dest data file."},
      {source_.File("target-link.db"), "Log file can not same as dest data file."},
      {sqlFile, "Log file can not same as dest data file."},
      {"./script.sql", "Log file can not same as dest data file."},
      {sessionFile, "Log file can not same as session file."},
      {source_.File("no/such/folder/run.log"),
       "Can not write log file " + source_.File("no/such/folder/run.log") + ": No such file or directory"},
  };
  // Bytes are read before any Next, so the end of the test can show that no refused Next wrote
  // into these files.
  const std::map<std::string, std::string> kept = {{database, rtl::ReadFileBytes(database)},
                                                   {sessionFile, rtl::ReadFileBytes(sessionFile)},
                                                   {targetDatabase, rtl::ReadFileBytes(targetDatabase)},
                                                   {sqlFile, rtl::ReadFileBytes(sqlFile)}};
  for (const auto& make :
       {std::function<std::unique_ptr<TWizardDlg>()>([] { return std::make_unique<TPreviewSummaryDlg>(); }),
        std::function<std::unique_ptr<TWizardDlg>()>([] { return std::make_unique<TSimpleSummaryDlg>(); })}) {
    auto page = make();
    Enter(*page, false);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.logFile);
      // Cleared for each case, so Shown must hold exactly this case's one message.
      prompter_.Clear();
      QLineEdit& edit = *page->findChild<QLineEdit*>("edtLogFile");
      edit.setText(QString::fromStdString(c.logFile));
      Next(*page);
      EXPECT_EQ(prompter_.Shown, Lines{c.message});
      // After a refusal the log edit must have the focus.
      EXPECT_EQ(page->focusWidget(), &edit);
    }
    // Every case was refused, so OnNext never ran.
    EXPECT_EQ(nexts_, 0);
    page->findChild<QLineEdit*>("edtLogFile")->setText("plain.log");
    Next(*page);
    EXPECT_EQ(nexts_, 1);
    // A bare file name is accepted and stored under the settings folder.
    EXPECT_EQ(session_->MiscOptions->LogFile, GetAppConfigFolder() + "plain.log");
    nexts_ = 0;
  }
  // Restored before the file checks, which use absolute paths.
  std::filesystem::current_path(cwd);
  for (const auto& [file, bytes] : kept) EXPECT_TRUE(rtl::ReadFileBytes(file) == bytes) << file;
  // The refused path under "no/such/folder" must not have created the folder "no".
  EXPECT_FALSE(std::filesystem::exists(source_.File("no")));
}

// Preview titles pair the k-th selected source column with the k-th destination field. Columns
// that are not selected are hidden, and Titles reports them as "-".
TEST_F(SummaryPagesTest, PreviewTitlesTheColumnsThatGoToAFieldAndHidesTheOthers) {
  auto& source = *session_->SourceSetOptions->SourceOptions;
  auto& dest = *session_->DestSetOptions->DestOptions;
  struct Case {
    std::string name;
    std::function<void()> select;
    Lines fields;
    Lines titles;
  };
  // In the last case the selection order is na"me] first, then id. So na"me] takes field 0,
  // "<b>x</b>", and id takes field 1, "id". Field "z" has no column, and note is hidden. The title
  // "<b>x</b>" must appear literally, not as markup.
  const Case cases[] = {
      {"all", [&] { source.SelectAllColumns(); }, {"id", "name", "note"}, {"id", "name", "note"}},
      {"some, fewer fields",
       [&] {
         source.ClearSelectedColumns();
         source.AddSelectedColumn(0, "id");
         source.AddSelectedColumn(2, "note");
       },
       {"id", "note"},
       {"id", "-", "note"}},
      {"equal counts, one unselected",
       [&] {
         source.ClearSelectedColumns();
         source.AddSelectedColumn(1, "na\"me]");
         source.AddSelectedColumn(0, "id");
       },
       {"<b>x</b>", "id", "z"},
       {"id", "<b>x</b>", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.select();
    // Each case replaces the field list and then builds a new page, so no titles carry over from
    // an earlier case.
    dest.DestFieldNames.Clear();
    for (const std::string& field : c.fields) dest.DestFieldNames.Add(field);
    TPreviewSummaryDlg page;
    Enter(page, false);
    EXPECT_EQ(Titles(page), c.titles);
  }
  // Cells render as the data views do: bytes that are no text in hex, long text cut.
  source.SelectAllColumns();
  TPreviewSummaryDlg page;
  Enter(page, false);
  auto* grid = page.findChild<QTableWidget*>("grdPreview");
  // The fixture inserted two rows.
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->item(0, 0)->text(), "1");
  EXPECT_EQ(grid->item(0, 2)->text(), "one");
  // The blob x'00ff10' is shown as upper-case hex.
  EXPECT_THAT(grid->item(0, 3)->text().toStdString(), testing::HasSubstr("00FF10"));
  EXPECT_LT(grid->item(1, 2)->text().size(), 700);
  // Column 2 shows the 700-character text, but its width stays at 300 or less instead of growing
  // to fit.
  EXPECT_LE(grid->columnWidth(2), 300);
}

// In the preview, NULL, empty text and the text 'NULL' must stay distinguishable.
TEST_F(SummaryPagesTest, PreviewShowsNullApartFromEmptyTextAndTheTextNull) {
  source_.Exec("create table gaps (id integer, t text)");
  source_.Exec("insert into gaps values (1, null), (2, ''), (3, 'NULL')");
  auto& source = dynamic_cast<TTableSourceOptions&>(*session_->SourceSetOptions->SourceOptions);
  source.SetTableName("gaps");
  source.Refresh();
  source.SelectAllColumns();
  auto& dest = *session_->DestSetOptions->DestOptions;
  dest.DestFieldNames.Clear();
  for (const char* field : {"id", "t"}) dest.DestFieldNames.Add(field);
  TPreviewSummaryDlg page;
  Enter(page, false);
  auto* grid = page.findChild<QTableWidget*>("grdPreview");
  ASSERT_EQ(grid->rowCount(), 3);
  struct Shown {
    std::string text;
    bool apart;
  };
  // Row 1's NULL and row 3's text 'NULL' show the same text. Only the grey italic style marks the
  // real NULL, and the empty string has neither text nor style.
  const std::vector<Shown> expected = {{"NULL", true}, {"", false}, {"NULL", false}};
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    // Grid column 2 shows source column t.
    const QTableWidgetItem& cell = *grid->item(row, 2);
    EXPECT_EQ(cell.text().toStdString(), expected[static_cast<std::size_t>(row)].text);
    // Drawn as the data grid draws NULL: grey and in italics.
    const bool apart = cell.font().italic() && cell.foreground().color() == QColor(Qt::gray);
    EXPECT_EQ(apart, expected[static_cast<std::size_t>(row)].apart);
  }
}

} // namespace
} // namespace uitest
