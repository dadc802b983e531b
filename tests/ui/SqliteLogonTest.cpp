/*
 * Drives the logon dialog's SQLite page on each side: typing or choosing a file, connecting, and
 * what a connect writes to the application folder. Each test opens the dialog through the shared
 * fixture, fills the file edit, connects one side, then checks the status, data read through that
 * side's connection and the prompter. A fake clock published to the code fixes the times that name
 * the saved ini files and head the recent list.
 */
#include "LogonDialogFixture.h"

#include "db/logon/DBLogon.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "support/FakeClock.h"
#include "support/PublishedTestClock.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "ui/forms/FileNameEdit.h"
#include "ui/logon/DBLogonForm.h"
#include "ui_SqliteLogonForm.h"

#include <QAction>
#include <QLabel>

#include <sys/stat.h>

#include <filesystem>

namespace uitest {
namespace {

using SqliteLogonTest = LogonDialogTest;

/// A database file with a table "fruit" holding one name.
std::string MakeDatabase(const testsupport::TempDir& dir, const std::string& name, const std::string& fruit) {
  // Builds the file through its own connection, so the dialog opens a database with known
  // contents; fruit goes into the SQL unquoted, so callers pass plain words.
  dac::Connection connection = dbtest::ConnectSqliteFile(dir, name);
  connection.ExecSQL("create table fruit (name text)");
  connection.ExecSQL("insert into fruit values ('" + fruit + "')");
  return dir.File(name);
}

std::string ReadFruit(dac::Connection& connection) {
  dac::Query query(connection);
  query.SetSQL("select name from fruit");
  query.Open();
  return query.AsString(0);
}

// Permission bits of a file, or 0 when stat fails, so a missing file cannot pass a mode check.
unsigned ModeOf(const std::string& fileName) {
  struct stat status {};
  if (stat(fileName.c_str(), &status) != 0) return 0;
  return status.st_mode & 0777;
}

// Every test time falls on one fixed day; only the time of day varies between connects.
rtl::TDateTime At(int hour, int minute, int second) {
  return rtl::EncodeDate(2024, 3, 3) + rtl::EncodeTime(hour, minute, second, 0);
}

// Connects to one file and then another, checking the data read, the saved ini and a recent list
// with the newest entry first.
TEST_F(SqliteLogonTest, ConnectedFileIsReadAndRemembered) {
  testsupport::TempDir dir;
  const std::string first = MakeDatabase(dir, "first.db", "apple");
  const std::string second = MakeDatabase(dir, "second.db", "pear");
  // The published clock makes the saved names follow it: 14:05:09 gives
  // Sqlite_2024_03_03_14_05_09.ini.
  testsupport::FakeClock clock(At(14, 5, 9));
  testsupport::PublishedTestClock published(clock);
  Open();

  Type(*Sqlite().edtSqliteFile, first);
  ConnectSide(Side::Source);

  EXPECT_EQ(StatusText(Side::Source), "Connected.");
  EXPECT_EQ(Status(Side::Source).palette().color(QPalette::WindowText), TDBLogonForm::ConnectedColor());
  EXPECT_EQ(ReadFruit(Logon(Side::Source).GetConnection()), "apple");
  // front() is read only on failure, when Shown is not empty, since gtest evaluates the streamed
  // part only then.
  EXPECT_TRUE(prompter.Shown.empty()) << prompter.Shown.front();
  const std::string firstIni = AppFolder() + "Sqlite_2024_03_03_14_05_09.ini";
  // Each recent entry is time, ini file and database joined by |, ended by CR LF.
  EXPECT_EQ(rtl::ReadFileBytes(AppFolder() + "recent_source_sqlite_list.txt"),
            "2024-03-03 14:05:09|" + firstIni + "|" + first + "\r\n");
  EXPECT_EQ(rtl::ReadFileBytes(firstIni), "[Sqlite]\n"
                                          "SavePassword=0\n"
                                          "PasswordEncrypted=0\n"
                                          "Password=\n"
                                          "UseUnicode=1\n"
                                          "UseSSH=0\n"
                                          "DBType=SQLite\n"
                                          "Database=" +
                                              first + "\n");
  // The ini is readable and writable by its owner only.
  EXPECT_EQ(ModeOf(firstIni), 0600u);

  // The side is open on the first file; connecting with another one reads that one.
  clock.SetNow(At(14, 6, 0));
  Type(*Sqlite().edtSqliteFile, second);
  ConnectSide(Side::Source);
  EXPECT_EQ(StatusText(Side::Source), "Connected.");
  EXPECT_EQ(ReadFruit(Logon(Side::Source).GetConnection()), "pear");
  // The newer connect goes first; the earlier entry stays below it.
  EXPECT_EQ(rtl::ReadFileBytes(AppFolder() + "recent_source_sqlite_list.txt"),
            "2024-03-03 14:06:00|" + AppFolder() + "Sqlite_2024_03_03_14_06_00.ini|" + second + "\r\n" +
                "2024-03-03 14:05:09|" + firstIni + "|" + first + "\r\n");
}

// The source must choose an existing file starting in the documents folder; the target may name a
// new one and starts in the folder of its current text.
TEST_F(SqliteLogonTest, FileButtonChoosesThroughThePrompter) {
  testsupport::TempDir dir;
  Open(DBTypeSqlite, DBTypeSqlite);
  const std::string chosen = dir.File("chosen.db");

  prompter.PlanFile(chosen);
  Sqlite(Side::Source).edtSqliteFile->ChooseAction()->trigger();
  // nullopt plans a cancelled choice, which must leave the typed name in place.
  prompter.PlanFile(std::nullopt);
  Type(*Sqlite(Side::Target).edtSqliteFile, chosen);
  Sqlite(Side::Target).edtSqliteFile->ChooseAction()->trigger();

  ASSERT_EQ(prompter.FileChoices.size(), 2u);
  EXPECT_EQ(Sqlite(Side::Source).edtSqliteFile->text().toStdString(), chosen);
  EXPECT_EQ(prompter.FileChoices[0].Folder, rtl::DocumentsFolder());
  EXPECT_EQ(prompter.FileChoices[0].Filter, "SQLite DB Files (*.db,*.db3,*.sqlite)|*.db;*.db3;*.sqlite");
  EXPECT_TRUE(prompter.FileChoices[0].MustExist);
  // The target's file may be a new one; the choice starts where the current name points.
  EXPECT_EQ(prompter.FileChoices[1].Folder, rtl::ExtractFilePath(chosen));
  EXPECT_FALSE(prompter.FileChoices[1].MustExist);
  EXPECT_EQ(Sqlite(Side::Target).edtSqliteFile->text().toStdString(), chosen);
}

// Connecting a target to a name that does not exist creates the file as a usable database, with
// nothing shown.
TEST_F(SqliteLogonTest, NewTargetFileIsCreatedOnConnect) {
  testsupport::TempDir dir;
  Open(DBTypeSqlite, DBTypeSqlite);
  const std::string fileName = dir.File("new.db");

  Type(*Sqlite(Side::Target).edtSqliteFile, fileName);
  ConnectSide(Side::Target);

  EXPECT_EQ(StatusText(Side::Target), "Connected.");
  EXPECT_TRUE(std::filesystem::exists(fileName));
  Logon(Side::Target).GetConnection().ExecSQL("create table t (a int)");
  EXPECT_TRUE(prompter.Shown.empty());
}

} // namespace
} // namespace uitest
