/*
 * Tests the logon options. Each saved recent logon goes to its own ini file named after the time,
 * and a list file records time, file and name, newest first, under a config home. Settings are
 * also moved between an option, a connection and an SSH tunnel. A fake clock fixes the time used
 * in file names, so tests can predict the names and can make several saves fall in one second.
 * Further tests cover the description text and the fixed SQLite provider options.
 */
#include "db/logon/DBLogonOption.h"

#include "base/mru/StoreInfoDesc.h"
#include "db/logon/MysqlDBLogonOption.h"
#include "db/logon/SSHConnection.h"
#include "db/logon/SSHConnectionOption.h"
#include "db/logon/SqliteDBLogonOption.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "support/ConfigHome.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

// A time on one fixed day, used for the fake clock and the file names it produces.
rtl::TDateTime At(int hour, int minute, int second) {
  return rtl::EncodeDate(2024, 3, 3) + rtl::EncodeTime(hour, minute, second, 0);
}

class RecentLogons : public ::testing::Test {
protected:
  testsupport::ConfigHome home;
  // Starts at 14:05:09, the time that appears in the first test's file name and list line.
  testsupport::FakeClock clock{At(14, 5, 9)};
};

TEST_F(RecentLogons, SavedLogonGoesToATimeNamedFileAndOnTopOfThePrefixedList) {
  TMysqlDBLogonOption option;
  option.InitRecentList("Dest");
  option.Server = "srv";
  option.SavePassword = true;
  option.Password = "s3cret";
  // The list name given to InitRecentList, Dest, and the kind both appear in lower case in the
  // list file's name.
  option.SaveToRecent("joe@srv:3306:shop", clock);

  const std::string file = home.AppFolder() + "Mysql_2024_03_03_14_05_09.ini";
  ASSERT_TRUE(rtl::FileExists(file));
  struct stat info {};
  stat(file.c_str(), &info);
  // The settings file, which holds the saved password, can be read and written by its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // One list line: save time, settings file and logon name, ended by CRLF.
  EXPECT_EQ(rtl::ReadFileBytes(home.AppFolder() + "recent_dest_mysql_list.txt"),
            "2024-03-03 14:05:09|" + file + "|joe@srv:3306:shop\r\n");

  TMysqlDBLogonOption loaded;
  loaded.InitRecentList("Dest");
  // Loading by name reads the file back, password included.
  loaded.LoadFromRecent("joe@srv:3306:shop");
  EXPECT_EQ(loaded.Server, "srv");
  EXPECT_EQ(loaded.Password, "s3cret");
}

TEST_F(RecentLogons, ListKeepsTheNewestTwentyAndDeletesTheFilesOfThoseItPushesOut) {
  TSqliteDBLogonOption option;
  option.InitRecentList("");
  std::vector<std::string> files;
  // With a list of twenty, 22 saves one second apart push out saves 0 and 1. The list then runs
  // from 21 down to 2, and only the first two files are deleted.
  for (int i = 0; i < TDBLogonOption::kRecentLogonCount + 2; ++i) {
    clock.SetNow(At(14, 5, i));
    option.Database = "/data/" + std::to_string(i) + ".db";
    option.SaveToRecent(option.Database, clock);
    files.push_back(option.StoreInfo->FileName);
  }

  rtl::StringList names;
  option.FillRecentList(names);
  ASSERT_EQ(names.Count(), TDBLogonOption::kRecentLogonCount);
  EXPECT_EQ(names[0], "/data/21.db");
  EXPECT_EQ(names[names.Count() - 1], "/data/2.db");
  EXPECT_FALSE(rtl::FileExists(files[0]));
  EXPECT_FALSE(rtl::FileExists(files[1]));
  for (std::size_t i = 2; i < files.size(); ++i) EXPECT_TRUE(rtl::FileExists(files[i])) << files[i];
  // The first save's file is named after second 0, which shows that names follow the clock.
  EXPECT_EQ(files[0], home.AppFolder() + "Sqlite_2024_03_03_14_05_00.ini");
  // An empty list name leaves only the kind in the list file's name.
  EXPECT_TRUE(rtl::FileExists(home.AppFolder() + "recent_sqlite_list.txt"));
}

TEST_F(RecentLogons, SavingUnderAListedNameReplacesItAndDeletesItsOldFile) {
  TSqliteDBLogonOption option;
  option.InitRecentList("Source");
  option.Database = "/data/old.db";
  option.SaveToRecent("mine", clock);
  const std::string oldFile = option.StoreInfo->FileName;
  clock.SetNow(At(14, 6, 0));
  option.Database = "/data/new.db";
  // A second save under the same name, a minute later, replaces the entry instead of adding one.
  option.SaveToRecent("mine", clock);

  rtl::StringList names;
  option.FillRecentList(names);
  EXPECT_EQ(names, rtl::StringList({"mine"}));
  // The replaced entry's settings file is deleted along with it.
  EXPECT_FALSE(rtl::FileExists(oldFile));
  TSqliteDBLogonOption loaded;
  loaded.InitRecentList("Source");
  loaded.LoadFromRecent("mine");
  EXPECT_EQ(loaded.Database, "/data/new.db");
}

// Two saves within one second must not share a file: the later would overwrite the earlier
// logon's settings, or delete them when both carry the same name.
TEST_F(RecentLogons, SavesWithinOneSecondKeepTheirOwnFiles) {
  TSqliteDBLogonOption option;
  option.InitRecentList("");
  // The clock is not moved, so all three saves fall in the same second, and the second b replaces
  // the first.
  for (const char* name : {"a", "b", "b"}) {
    option.Database = std::string("/data/") + name + ".db";
    option.SaveToRecent(name, clock);
  }
  TSqliteDBLogonOption loaded;
  loaded.InitRecentList("");
  rtl::StringList names;
  loaded.FillRecentList(names);
  // b was saved last, so it comes first.
  EXPECT_EQ(names, rtl::StringList({"b", "a"}));
  for (const char* name : {"a", "b"}) {
    loaded.LoadFromRecent(name);
    EXPECT_EQ(loaded.Database, std::string("/data/") + name + ".db");
  }
}

TEST(DBLogonOption, MysqlSettingsGoToTheConnectionAndBack) {
  TMysqlDBLogonOption option;
  option.Server = "srv";
  option.Port = "port";
  option.Username = "joe";
  option.Password = "pw";
  option.Database = "shop";
  option.UseUnicode = "True";
  dac::Connection connection("MySQL");
  option.ApplyToConnection(connection);
  // A port that is not a number ends up as 3306 on the connection.
  EXPECT_EQ(connection.Port(), 3306);
  EXPECT_EQ(connection.SpecificOption("UseUnicode"), "True");

  TMysqlDBLogonOption read;
  read.LoadFromConnection(connection);
  // Every field, the password included, is read back from the connection.
  EXPECT_EQ(read.Server, "srv");
  EXPECT_EQ(read.Port, "3306");
  EXPECT_EQ(read.Username, "joe");
  EXPECT_EQ(read.Password, "pw");
  EXPECT_EQ(read.Database, "shop");
  EXPECT_EQ(read.UseUnicode, "True");
}

TEST(DBLogonOption, LogonSettingsCarryTheTunnelButNotWhetherItIsUsed) {
  TMysqlDBLogonOption option;
  option.UseSSH = true;
  option.SSHOption->SSHHost = "gate";
  option.SSHOption->SSHPort = 2222;
  option.SSHOption->SSHUserName = "tunnel";
  option.SSHOption->SSHPassword = "sshpw";
  option.Port = "3310";
  dac::Connection connection("MySQL");
  TSSHConnection ssh;
  // Applying puts the tunnel settings on the SSH object and the database port on the connection.
  option.ApplyToLogon(connection, ssh);
  EXPECT_EQ(ssh.Host, "gate");
  EXPECT_EQ(ssh.Port, 2222);
  EXPECT_EQ(connection.Port(), 3310);

  TMysqlDBLogonOption read;
  read.UseSSH = true;
  // UseSSH is set beforehand to show that reading overwrites it, while the tunnel's user and
  // password come back.
  read.LoadFromLogon(connection, ssh);
  EXPECT_FALSE(read.UseSSH); // the tunnel is closed
  EXPECT_EQ(read.SSHOption->SSHUserName, "tunnel");
  EXPECT_EQ(read.SSHOption->SSHPassword, "sshpw");
  EXPECT_EQ(read.Port, "3310");
}

TEST(DBLogonOption, DescriptionIsTheConnectionTextOrTheTunnelForm) {
  struct Case {
    const char* name;
    std::string user, server;
    int port;
    std::string database, expected;
  };
  // Without a tunnel the description is the connection text, with the port and database left out
  // when they are unset.
  const std::vector<Case> cases{
      {"all parts", "joe", "srv", 3306, "shop", "joe@srv:3306:shop"},
      {"no port and no database", "joe", "srv", 0, "", "joe@srv"},
      {"database only", "", "", 0, "/data/a.db", "/data/a.db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dac::Connection connection("MySQL");
    connection.SetUsername(c.user);
    connection.SetServer(c.server);
    connection.SetPort(c.port);
    connection.SetDatabase(c.database);
    EXPECT_EQ(TMysqlDBLogonOption().GetDescription(connection), c.expected);
  }

  TMysqlDBLogonOption option;
  option.UseSSH = true;
  option.Username = "joe";
  option.Port = "3306";
  option.Database = "shop";
  option.SSHOption->SSHHost = "gate";
  // With UseSSH the description is read from the option, not from the empty connection: SSH, then
  // the user at the tunnel host, the port and the database.
  EXPECT_EQ(option.GetDescription(dac::Connection("MySQL")), "SSH joe@gate:3306:shop");
}

TEST(DBLogonOption, SqliteFixesItsProviderOptions) {
  dac::Connection connection("SQLite");
  // These three options are set on whatever connection is passed in.
  TSqliteDBLogonOption().SetSpecificOptions(connection);
  EXPECT_EQ(connection.SpecificOption("Direct"), "True");
  EXPECT_EQ(connection.SpecificOption("NativeDate"), "False");
  EXPECT_EQ(connection.SpecificOption("LockingMode"), "lmNormal");
}

} // namespace
