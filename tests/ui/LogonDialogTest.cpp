/*
 * Exercises the two-sided logon dialog as a user would. The tests cover its default layout, the
 * rule that OK needs both sides connected, the question when both sides name the same database,
 * recent-logon lists and their order, where typed keys land, the help buttons, and a recent list
 * that cannot be written. Each test opens a dialog with Open, some of them more than once to stand
 * for a restart. The recent lists carry over between opens through files in the settings folder. A
 * last test, without a dialog, checks the global store's difference rule over null, equal and
 * distinct factories.
 */
#include "LogonDialogFixture.h"

#include "base/AppConfigUtils.h"
#include "db/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "platform/rtl/Files.h"
#include "support/MysqlSchema.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "ui/forms/WebAddress.h"
#include "ui/logon/DBLogonForm.h"
#include "ui/logon/DBToDBLogonForm.h"
#include "ui/logon/MysqlLogonForm.h"
#include "ui/published/DBGlobalStore.h"
#include "ui_DBToDBLogonForm.h"
#include "ui_MysqlLogonForm.h"
#include "ui_SqliteLogonForm.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include <filesystem>
#include <vector>

namespace uitest {
namespace {

// Connecting to a missing SQLite file creates it, so the returned path names a real, empty
// database.
std::string NewSqliteFile(const testsupport::TempDir& dir, const std::string& name) {
  dbtest::ConnectSqliteFile(dir, name);
  return dir.File(name);
}

std::vector<std::string> Items(const QComboBox& combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo.count(); ++i) items.push_back(combo.itemText(i).toStdString());
  return items;
}

// On failure, the ASSERT returns only from this helper and prints the prompts shown.
void ConnectSqlite(LogonDialogTest& test, Side side, const std::string& fileName) {
  LogonDialogTest::Type(*test.Sqlite(side).edtSqliteFile, fileName);
  test.ConnectSide(side);
  ASSERT_EQ(test.StatusText(side), "Connected.") << testing::PrintToString(test.prompter.Shown);
}

using LogonDialog = LogonDialogTest;

TEST_F(LogonDialog, FirstStartShowsTheDesignedDialog) {
  Open();
  EXPECT_EQ(Dialog().windowTitle().toStdString(), "Lithomere Logon");
  // Only lower bounds are checked, so the dialog may be larger than its designed size.
  EXPECT_GE(Dialog().width(), 428);
  EXPECT_GE(Dialog().height(), 444);
  EXPECT_EQ(Dialog().Controls().pgcDB->tabText(0).toStdString(), "SQLite (Source)");
  EXPECT_EQ(Dialog().Controls().pgcDB->tabText(1).toStdString(), "MySQL (Target)");
  Ui::TMysqlLogonForm& mysql = Mysql();
  EXPECT_EQ(mysql.edUsername->text().toStdString(), "root");
  EXPECT_EQ(mysql.edServer->text().toStdString(), "localhost");
  EXPECT_EQ(mysql.edPort->text().toStdString(), "3306");
  EXPECT_TRUE(mysql.chkUseUnicode->isChecked());
  for (QLineEdit* password : {mysql.edPassword, mysql.edSSHPassword, Sqlite().edtPassword})
    EXPECT_EQ(password->echoMode(), QLineEdit::Password) << password->objectName().toStdString();
  // The SSH fields stay disabled until Use SSH is ticked, which the next lines check.
  EXPECT_FALSE(mysql.edSSHHost->isEnabled());
  Check(*mysql.chkUseSSH, true);
  for (QWidget* control : std::initializer_list<QWidget*>{mysql.edSSHHost, mysql.seSSHPort, mysql.edSSHUserName,
                                                          mysql.edSSHPassword, mysql.chkSSHSavePassword})
    EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
  EXPECT_EQ(mysql.seSSHPort->value(), 22);
  EXPECT_EQ(StatusText(Side::Source), "Not Connected.");
  EXPECT_EQ(StatusText(Side::Target), "Not Connected.");
}

TEST_F(LogonDialog, OkNeedsBothSidesConnected) {
  testsupport::TempDir dir;
  testsupport::MysqlSchema schema;
  Open();
  Dialog().Controls().pgcDB->setCurrentWidget(Dialog().Controls().tsDest);
  // btConnect acts as the dialog's OK button. With neither side connected, the source is asked for
  // first, and the source page is brought to front even though the target page was showing.
  Click(*Dialog().Controls().btConnect);
  EXPECT_EQ(prompter.Shown, std::vector<std::string>{"Please log on to source SQLite"});
  EXPECT_EQ(Dialog().Controls().pgcDB->currentWidget(), Dialog().Controls().tsSource);
  ConnectSqlite(*this, Side::Source, NewSqliteFile(dir, "source.db"));
  prompter.Clear();

  Click(*Dialog().Controls().btConnect);
  EXPECT_EQ(prompter.Shown, std::vector<std::string>{"Please log on to target MySQL"});
  EXPECT_EQ(Dialog().Controls().pgcDB->currentWidget(), Dialog().Controls().tsDest);
  EXPECT_TRUE(Dialog().isVisible());

  FillMysql(testsupport::MysqlUser(), schema.Name(), false);
  ConnectSide(Side::Target);
  ASSERT_EQ(StatusText(Side::Target), "Connected.");
  // Execute runs a modal loop and blocks, so the OK click is queued with a zero-delay timer to
  // fire inside that loop.
  QTimer::singleShot(0, &Dialog(), [this] { Click(*Dialog().Controls().btConnect); });
  EXPECT_TRUE(Dialog().Execute());
  EXPECT_FALSE(Dialog().isVisible());
}

TEST_F(LogonDialog, SameDatabaseOnBothSidesIsQuestioned) {
  testsupport::MysqlSchema schema;
  Open(DBTypeMysql, DBTypeMysql);
  for (const Side side : {Side::Source, Side::Target}) {
    FillMysql(testsupport::MysqlUser(), schema.Name(), false, side);
    ConnectSide(side);
    ASSERT_EQ(StatusText(side), "Connected.");
  }
  // The answer must be planned before the click that asks the question. A "no" keeps the dialog
  // open.
  prompter.PlanAnswer(false);
  Click(*Dialog().Controls().btConnect);
  EXPECT_EQ(prompter.Questions,
            std::vector<std::string>{"It seems like Source DB and Target DB are the same. Continue?"});
  EXPECT_TRUE(Dialog().isVisible());

  prompter.PlanAnswer(true);
  Click(*Dialog().Controls().btConnect);
  EXPECT_FALSE(Dialog().isVisible());
  EXPECT_EQ(Dialog().result(), QDialog::Accepted);
}

TEST_F(LogonDialog, NewDialogListsRecentLogonsNewestFirst) {
  testsupport::MysqlSchema saved;
  testsupport::MysqlSchema unsaved;
  const auto server = testsupport::MysqlUser();
  // For example, "user@host:3306:schema", the form in which the recent list shows a MySQL logon.
  const auto nameOf = [&](const testsupport::MysqlSchema& schema) {
    return server.user + "@" + server.host + ":" + std::to_string(server.port) + ":" + schema.Name();
  };
  Open();
  // The first logon saves its password and the second does not. After the reopen, the one
  // connected last heads the list and is preselected.
  FillMysql(server, saved.Name(), true);
  ConnectSide(Side::Target);
  FillMysql(server, unsaved.Name(), false);
  ConnectSide(Side::Target);
  ASSERT_EQ(StatusText(Side::Target), "Connected.");

  Open();
  QComboBox& recent = *MysqlFrame().findChild<QComboBox*>("cbbRecentDatabases");
  EXPECT_EQ(Items(recent), (std::vector<std::string>{nameOf(unsaved), nameOf(saved)}));
  EXPECT_EQ(recent.currentIndex(), 0);
  EXPECT_EQ(Mysql().cbbDatabase->currentText().toStdString(), unsaved.Name());
  EXPECT_EQ(Mysql().edPassword->text().toStdString(), "");

  // The older logon kept its password: picking it is enough, and it comes first at once.
  QTest::keyClick(&recent, Qt::Key_Down);
  EXPECT_EQ(Mysql().cbbDatabase->currentText().toStdString(), saved.Name());
  ConnectSide(Side::Target);
  EXPECT_EQ(StatusText(Side::Target), "Connected.") << testing::PrintToString(prompter.Shown);
  // Connecting through an older entry moves it to the top at once.
  EXPECT_EQ(Items(recent), (std::vector<std::string>{nameOf(saved), nameOf(unsaved)}));

  // The newer one did not: its password is typed again.
  QTest::keyClick(&recent, Qt::Key_Down);
  EXPECT_EQ(Mysql().cbbDatabase->currentText().toStdString(), unsaved.Name());
  EXPECT_EQ(Mysql().edPassword->text().toStdString(), "");
  Type(*Mysql().edPassword, server.password);
  ConnectSide(Side::Target);
  EXPECT_EQ(StatusText(Side::Target), "Connected.") << testing::PrintToString(prompter.Shown);
}

TEST_F(LogonDialog, RecentListKeepsItsOwnFilesOnly) {
  testsupport::TempDir dir;
  testsupport::TempDir outside;
  const std::string victim = outside.File("victim.ini");
  rtl::WriteFileAtomically(victim, "keep me");
  // Two of the names differ only in case, and two contain '=' and '~', so each must keep an entry
  // of its own.
  const std::vector<std::string> files = {NewSqliteFile(dir, "db"), NewSqliteFile(dir, "DB"), NewSqliteFile(dir, "a=b"),
                                          NewSqliteFile(dir, "a~b")};
  // A hand-edited list: malformed lines, and an entry of the first file's name naming a file elsewhere.
  rtl::ForceDirectories(AppFolder());
  // The list lines are separated by CRLF. Fields are split on '|', with the logon file as the
  // second field and the shown name as the third. Only the well-formed third line survives, and
  // the outside file it names must stay unchanged.
  rtl::WriteFileAtomically(AppFolder() + "recent_source_sqlite_list.txt",
                           "\r\nonly|two\r\n2024-01-01 00:00:00|" + victim + "|" + files[0] + "\r\nnone\r\n");
  Open();
  QComboBox* recent = Frame(Side::Source).findChild<QComboBox*>("cbbRecentDatabases");
  EXPECT_EQ(Items(*recent), std::vector<std::string>{files[0]});

  // Connecting in order puts files[3] first after the reopen, since the newest logon heads the
  // list.
  for (const std::string& fileName : files) ConnectSqlite(*this, Side::Source, fileName);

  Open();
  recent = Frame(Side::Source).findChild<QComboBox*>("cbbRecentDatabases");
  EXPECT_EQ(Items(*recent), (std::vector<std::string>{files[3], files[2], files[1], files[0]}));
  for (int i = 0; i < recent->count(); ++i) {
    recent->setCurrentIndex(i);
    // setCurrentIndex alone does not emit activated, so the signal a user's pick sends is emitted
    // by hand.
    emit recent->activated(i);
    EXPECT_EQ(Sqlite().edtSqliteFile->text(), recent->itemText(i));
  }
  EXPECT_EQ(rtl::ReadFileBytes(victim), "keep me");
  // front() is evaluated only when the expectation fails, and then Shown is not empty.
  EXPECT_TRUE(prompter.Shown.empty()) << prompter.Shown.front();
}

TEST_F(LogonDialog, TypingGoesIntoTheFirstEmptyFieldOfThePageShown) {
  testsupport::TempDir dir;
  const std::string fileName = NewSqliteFile(dir, "typed.db");
  Open();
  // The source page: the file name is the first field, and empty.
  QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(fileName));
  EXPECT_EQ(Sqlite().edtSqliteFile->text().toStdString(), fileName);

  // The target page: the user is filled in ("root"), the password is not.
  ShowSide(Side::Target);
  QTest::keyClicks(QApplication::focusWidget(), "secret");
  EXPECT_EQ(Mysql().edPassword->text().toStdString(), "secret");
  EXPECT_EQ(Mysql().edUsername->text().toStdString(), "root");
}

TEST_F(LogonDialog, ALogonIsListedAmongTheRecentOnesAsSoonAsItSucceeds) {
  testsupport::TempDir dir;
  const std::string fileName = NewSqliteFile(dir, "first.db");
  Open();
  QComboBox& recent = *Frame(Side::Source).findChild<QComboBox*>("cbbRecentDatabases");
  ASSERT_EQ(recent.count(), 0);
  ConnectSqlite(*this, Side::Source, fileName);
  EXPECT_EQ(Items(recent), std::vector<std::string>{fileName});
  EXPECT_EQ(recent.currentIndex(), 0);
}

TEST_F(LogonDialog, FailureToRememberTheLogonLeavesTheSideConnected) {
  testsupport::TempDir dir;
  // A folder where the list file belongs: the list cannot be written.
  std::filesystem::create_directories(AppFolder() + "recent_source_sqlite_list.txt");
  Open();
  Type(*Sqlite().edtSqliteFile, NewSqliteFile(dir, "source.db"));
  ConnectSide(Side::Source);

  EXPECT_EQ(StatusText(Side::Source), "Connected.");
  EXPECT_TRUE(Logon(Side::Source).IsConnected());
  // Exactly one error is reported, and it names the list file.
  ASSERT_EQ(prompter.Messages.size(), 1u);
  EXPECT_EQ(prompter.Messages[0].first, TMessageKind::Error);
  EXPECT_THAT(prompter.Messages[0].second, testing::HasSubstr("recent_source_sqlite_list.txt"));
}

TEST_F(LogonDialog, HelpIsOfferedOnlyWithAHelpAddressAndOpensOnlyWebPages) {
  std::vector<std::string> opened;
  // For this scope, web addresses go to the lambda instead of being opened.
  const TScopedUrlOpener opener([&](const std::string& address) { opened.push_back(address); });
  Open();
  EXPECT_TRUE(Dialog().Controls().btnHelp->isHidden());
  EXPECT_TRUE(Frame(Side::Source).findChild<QAbstractButton*>("btnHelp")->isHidden());

  // With a help address set, each press opens the base address plus the page of the side shown,
  // whether from a frame's own button or the dialog's.
  WriteAppSetting("HelpUrl", "https://help.example/logon/");
  Open();
  ASSERT_FALSE(Dialog().Controls().btnHelp->isHidden());
  Dialog().Controls().pgcDB->setCurrentWidget(Dialog().Controls().tsDest);
  Click(*Frame(Side::Target).findChild<QAbstractButton*>("btnHelp"));
  Click(*Dialog().Controls().btnHelp);
  Dialog().Controls().pgcDB->setCurrentWidget(Dialog().Controls().tsSource);
  Click(*Dialog().Controls().btnHelp);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://help.example/logon/mysql_logon.html",
                                              "https://help.example/logon/mysql_logon.html",
                                              "https://help.example/logon/sqlite_logon.html"}));

  opened.clear();
  // A base address that is not a web address opens nothing.
  WriteAppSetting("HelpUrl", "file:///etc/");
  Open();
  Click(*Dialog().Controls().btnHelp);
  EXPECT_TRUE(opened.empty());
}

TEST(DBGlobalStore, SourceAndTargetDifferOnlyWhenBothAreSetAndDistinct) {
  TDBObjectFactory source("SQLite");
  TDBObjectFactory target("MySQL");
  struct Case {
    TDBObjectFactory* source;
    TDBObjectFactory* target;
    bool different;
  };
  // Only the last case has both factories set and distinct, and only it counts as different.
  const std::vector<Case> cases = {{nullptr, nullptr, false},
                                   {&source, nullptr, false},
                                   {nullptr, &target, false},
                                   {&source, &source, false},
                                   {&source, &target, true}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    TDBGlobalStore::SourceDBObjectFactory = cases[i].source;
    TDBGlobalStore::TargetDBObjectFactory = cases[i].target;
    EXPECT_EQ(TDBGlobalStore::IsSourceDestDifferent(), cases[i].different);
  }
  // The store is cleared because the factories are locals, and later tests must not see pointers
  // to them.
  TDBGlobalStore::SourceDBObjectFactory = nullptr;
  TDBGlobalStore::TargetDBObjectFactory = nullptr;
}

} // namespace
} // namespace uitest
