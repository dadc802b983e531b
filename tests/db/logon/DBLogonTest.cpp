/*
 * Exercises TDBLogon with SQLite databases: creation without connecting, logging on from a session
 * section and from command-line keys, and the wording of failed logons. A fixture builds a fresh
 * database file in a temporary folder before each test. It writes session sections with
 * TSqliteDBLogonOption::SaveToIni, which LogonFromIni then reads back. Two more tests cover a
 * database kind with no logon option and a MySQL section whose SSH server cannot be reached.
 */
#include "db/logon/DBLogon.h"

#include "db/logon/DBLogonOption.h"
#include "db/logon/SSHConnection.h"
#include "db/logon/SqliteDBLogonOption.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"
#include "support/ConfigHome.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

/// A SQLite database file with one table, made through a connection that may create it.
void CreateDatabase(const std::string& fileName) {
  // The driver is told to create the file here, because a logon on a missing file is expected to
  // fail without creating it.
  dac::Connection connection("SQLite");
  connection.SetDatabase(fileName);
  connection.SetSpecificOption("ForceCreateDatabase", "True");
  connection.Connect();
  connection.ExecSQL("create table t (id integer)");
  connection.Disconnect();
}

class SqliteLogon : public ::testing::Test {
protected:
  // Each test starts from an existing database that holds the empty table t.
  void SetUp() override { CreateDatabase(database); }

  // An empty password writes the section with SavePassword off, so the password-free cases read no
  // password back.
  void WriteSection(const std::string& section, const std::string& fileName, const std::string& password = "") {
    TSqliteDBLogonOption option;
    option.Database = fileName;
    option.SavePassword = !password.empty();
    option.Password = password;
    option.SaveToIni(sessionFile, section);
  }

  // Members are built in declaration order, so home and dir exist before database and sessionFile
  // take paths inside dir.
  testsupport::ConfigHome home;
  testsupport::TempDir dir;
  std::string database = dir.File("source.db");
  std::string sessionFile = dir.File("task.uld");
  // The logon object is created but not connected; each test chooses how to log on.
  TDBLogon logon{"SQLite"};
};

TEST_F(SqliteLogon, CreationOpensNothingAndFixesTheProviderOptions) {
  EXPECT_FALSE(logon.IsConnected());
  EXPECT_FALSE(logon.SSHConnection->IsConnected());
  EXPECT_EQ(logon.Connection->ProviderName(), "SQLite");
  // Creation already sets SQLite provider options, such as the normal locking mode.
  EXPECT_EQ(logon.Connection->SpecificOption("LockingMode"), "lmNormal");
  // Logoff on a logon that never connected must not throw.
  EXPECT_NO_THROW(logon.Logoff());
}

TEST_F(SqliteLogon, LogsOnFromASessionSection) {
  WriteSection("SourceDB", database);
  logon.LogonFromIni(sessionFile, "SourceDB");
  ASSERT_TRUE(logon.IsConnected());
  EXPECT_EQ(logon.GetDescription(), database);

  dac::Query query(logon.GetConnection());
  query.SetSQL("select count(*) from t");
  query.Open();
  EXPECT_EQ(query.AsString(0), "0");
  query.Close();

  // Changing the database while connected leaves the open connection on its original file.
  logon.SetDatabase(dir.File("other.db"));
  EXPECT_EQ(logon.Connection->Database(), database);
  logon.Logoff();
  EXPECT_FALSE(logon.IsConnected());
}

TEST_F(SqliteLogon, LogsOnFromCommandLineKeysWithTheirFallback) {
  // The prefixed key and the bare key both reach the same file, and the blanks around the value
  // are trimmed.
  for (const std::string key : {"sqlite_database", "database"}) {
    SCOPED_TRACE(key);
    logon.LogonFromParams(rtl::StringList({"session=x.uld", key + "= " + database + " "}));
    ASSERT_TRUE(logon.IsConnected());
    EXPECT_EQ(logon.Connection->Database(), database);
    logon.Logoff();
  }
}

TEST_F(SqliteLogon, FailuresNameTheWayTheDatabaseAndTheReasonButNoPassword) {
  const std::string missing = dir.File("missing.db");
  struct Case {
    const char* name;
    std::function<void()> logon;
    std::string prefix;
  };
  // Each case gives the expected start of the error: the way the logon was made (ini or cmd), the
  // database, and for password cases the reason.
  const std::vector<Case> cases{
      {"missing file from a section",
       [&] {
         WriteSection("SourceDB", missing);
         logon.LogonFromIni(sessionFile, "SourceDB");
       },
       "Can not via ini login database " + missing + ". "},
      {"missing file from the command line",
       [&] { logon.LogonFromParams(rtl::StringList({"sqlite_database=" + missing})); },
       "Can not via cmd login database " + missing + ". "},
      {"password from a section",
       [&] {
         WriteSection("SourceDB", database, "s3cret");
         logon.LogonFromIni(sessionFile, "SourceDB");
       },
       "Can not via ini login database " + database + ". Encrypted SQLite databases are not supported"},
      {"password from the command line",
       [&] {
         logon.LogonFromParams(rtl::StringList({"sqlite_database=" + database, "password=s3cret"}));
       },
       "Can not via cmd login database " + database + ". Encrypted SQLite databases are not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = ErrorOf(c.logon);
    // Only the prefix is fixed; the rest of the message must just be non-empty.
    EXPECT_EQ(message.substr(0, c.prefix.size()), c.prefix) << message;
    EXPECT_GT(message.size(), c.prefix.size());
    // The password must not leak into the error text.
    EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
    EXPECT_FALSE(logon.IsConnected());
  }
  // A failed logon must not create the missing database file.
  EXPECT_FALSE(rtl::FileExists(missing));
}

TEST(DBLogon, KindWithoutALogonOptionIsRefused) {
  // Kinds are matched by exact spelling: MySQL works elsewhere, but lower-case mysql has no logon
  // option.
  EXPECT_EQ(ErrorOf([] { TDBLogon logon("mysql"); }), "TDBObjectFactory.CreateLogonOption Error DBType: mysql");
}

// A port on which nothing listens: the SSH connect fails before any database is reached.
TEST(DBLogon, UnreachableSshServerFailsTheSectionLogonAndKeepsTheSectionsServer) {
  testsupport::ConfigHome home;
  testsupport::TempDir dir;
  const std::string sessionFile = dir.File("task.uld");
  rtl::IniFile ini(sessionFile);
  for (const auto& [key, value] : std::initializer_list<std::pair<const char*, const char*>>{{"UseSSH", "1"},
                                                                                             {"SSHHost", "127.0.0.1"},
                                                                                             {"SSHPort", "1"},
                                                                                             {"SSHUserName", "nobody"},
                                                                                             {"SSHPassword", ""},
                                                                                             {"Server", "db.internal"},
                                                                                             {"Port", "3310"},
                                                                                             {"Database", "shop"}})
    ini.WriteString("TargetDB", key, value);

  TDBLogon logon("MySQL");
  const std::string message = ErrorOf([&] { logon.LogonFromIni(sessionFile, "TargetDB"); });
  // The message names the section's Database, and its reason starts with the SSH stage.
  const std::string prefix = "Can not via ini login database shop. At SSH connect: ";
  EXPECT_EQ(message.substr(0, prefix.size()), prefix) << message;
  EXPECT_GT(message.size(), prefix.size());
  // Because the tunnel failed, the connection keeps the section's own Server and Port instead of
  // being pointed at a local forwarded port.
  EXPECT_EQ(logon.Connection->Server(), "db.internal");
  EXPECT_EQ(logon.Connection->Port(), 3310);
  EXPECT_FALSE(logon.IsConnected());
}

} // namespace
