/*
 * Logs on to a real MySQL-protocol server through TDBLogon, both from a session ini section
 * written by TMysqlDBLogonOption and from command-line keys. It checks the description, the
 * current database and logoff, and the form of the error when a logon is refused. A fixture gives
 * each test a fresh config home, a temporary directory for the session file, and its own schema.
 * The tests also check that the password never reaches the log or an error message, and that an
 * option read back from a live logon matches the connection.
 */
#include "db/logon/DBLogon.h"

#include "base/log/Log.h"
#include "base/log/MemoryLogAppender.h"
#include "db/logon/MysqlDBLogonOption.h"
#include "db/logon/SSHConnection.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "support/ConfigHome.h"
#include "support/ErrorText.h"
#include "support/MysqlSchema.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Takes column 1 when the result has more than one column, so SHOW VARIABLES gives its value
// column and not the variable name; a one-column select uses column 0. Only the first row is read.
std::string QueryValue(dac::Connection& connection, const std::string& sql) {
  dac::Query query(connection);
  query.SetSQL(sql);
  query.Open();
  std::string value = query.AsString(1 < query.Fields().size() ? 1 : 0);
  query.Close();
  return value;
}

class MysqlLogon : public ::testing::Test {
protected:
  // Saves a complete MySQL section named TargetDB into the session file, with the password stored,
  // so LogonFromIni finds everything it needs there.
  void WriteSection(const std::string& password) {
    TMysqlDBLogonOption option;
    option.SavePassword = true;
    option.Password = password;
    option.Server = server.host;
    option.Port = std::to_string(server.port);
    option.Username = server.user;
    option.Database = schema.Name();
    option.UseUnicode = "True";
    option.SaveToIni(sessionFile, "TargetDB");
  }

  std::string Description() const {
    return server.user + "@" + server.host + ":" + std::to_string(server.port) + ":" + schema.Name();
  }

  testsupport::ConfigHome home;
  testsupport::TempDir dir;
  testsupport::MysqlSchema schema;
  testsupport::MysqlServer server = testsupport::MysqlUser();
  // Initialised from dir, which is declared earlier and so is already built.
  std::string sessionFile = dir.File("task.uld");
  TDBLogon logon{"MySQL"};
};

TEST_F(MysqlLogon, LogsOnFromASessionSectionAndAsksForLargePacketsWithoutFailing) {
  WriteSection(server.password);
  TMemoryLogAppender log;
  // The appender is attached only around the logon, so the log text holds only that logon's lines.
  TLog::GetDefaultLogger().AddAppender(log);
  logon.LogonFromIni(sessionFile, "TargetDB");
  TLog::GetDefaultLogger().RemoveAppender(log);

  ASSERT_TRUE(logon.IsConnected());
  EXPECT_EQ(logon.GetDescription(), Description());
  EXPECT_EQ(QueryValue(logon.GetConnection(), "select database()"), schema.Name());
  // The test account may not set globals: the logon goes on, and the log says why the value stayed.
  const long long packet =
      rtl::StrToInt64(QueryValue(logon.GetConnection(), "SHOW VARIABLES LIKE 'max_allowed_packet'"));
  // Only when the server's value is below the wanted size must the log show both the value found
  // and the failed attempt to raise it.
  if (packet < TMysqlDBLogonOption::kWantedMaxAllowedPacket) {
    EXPECT_NE(log.GetText().find("max_allowed_packet system value: " + std::to_string(packet)), std::string::npos);
    EXPECT_NE(log.GetText().find("max_allowed_packet set exception: "), std::string::npos);
  }
  // The password from the section must appear nowhere in the log.
  EXPECT_EQ(log.GetText().find(server.password), std::string::npos);

  logon.Logoff();
  EXPECT_FALSE(logon.IsConnected());
}

TEST_F(MysqlLogon, LogsOnFromCommandLineKeysWithTheirFallbacks) {
  const std::string port = std::to_string(server.port);
  // Case 1 uses mysql_-prefixed keys and case 2 uses plain keys. Case 3 mixes them: a blank
  // mysql_server and an empty mysql_database must fall back to the plain server and database keys.
  const std::vector<std::vector<std::string>> cases{
      {"mysql_server=" + server.host, "mysql_port=" + port, "mysql_username=" + server.user,
       "mysql_password=" + server.password, "mysql_database=" + schema.Name(), "mysql_unicode=TRUE"},
      {"server=" + server.host, "port=" + port, "username=" + server.user, "password=" + server.password,
       "database=" + schema.Name()},
      {"mysql_server= ", "server=" + server.host, "mysql_port=" + port, "username=" + server.user,
       "mysql_password=" + server.password, "database=" + schema.Name(), "mysql_database="},
  };
  for (const auto& params : cases) {
    SCOPED_TRACE(params.front());
    rtl::StringList list;
    for (const std::string& param : params) list.Add(param);
    logon.LogonFromParams(list);
    ASSERT_TRUE(logon.IsConnected());
    EXPECT_EQ(logon.GetDescription(), Description());
    EXPECT_EQ(QueryValue(logon.GetConnection(), "select 1"), "1");
    // Logs off before the next case, so each case starts unconnected.
    logon.Logoff();
  }
}

TEST_F(MysqlLogon, WrongPasswordGivesTheWayAndTheDatabaseButNoPassword) {
  const std::string wrong = "not-the-" + server.password;
  WriteSection(wrong);
  // The same wrong password is tried through the ini section and through command-line keys.
  const std::string fromIni = ErrorOf([&] { logon.LogonFromIni(sessionFile, "TargetDB"); });
  rtl::StringList params({"server=" + server.host, "port=" + std::to_string(server.port), "username=" + server.user,
                          "password=" + wrong, "database=" + schema.Name()});
  const std::string fromCmd = ErrorOf([&] { logon.LogonFromParams(params); });

  for (const auto& [message, way] : {std::pair{fromIni, "ini"}, std::pair{fromCmd, "cmd"}}) {
    SCOPED_TRACE(message);
    const std::string prefix = std::string("Can not via ") + way + " login database " + schema.Name() + ". ";
    // The message must start with the way and the database name, then carry the server's refusal
    // text, and never contain the password.
    EXPECT_EQ(message.substr(0, prefix.size()), prefix);
    EXPECT_NE(message.find("Access denied"), std::string::npos);
    EXPECT_EQ(message.find(wrong), std::string::npos);
  }
  EXPECT_FALSE(logon.IsConnected());
}

TEST_F(MysqlLogon, ARefusedLogonIsTheServersErrorWithItsCodeAndSqlState) {
  const std::string wrong = "not-the-" + server.password;
  WriteSection(wrong);
  const rtl::StringList params({"server=" + server.host, "port=" + std::to_string(server.port),
                                "username=" + server.user, "password=" + wrong, "database=" + schema.Name()});
  const std::vector<std::pair<const char*, std::function<void()>>> ways{
      {"ini", [&] { logon.LogonFromIni(sessionFile, "TargetDB"); }},
      {"cmd", [&] { logon.LogonFromParams(params); }},
  };
  // Each way must throw EDatabaseError with the server's code, its SQL state and the shared
  // message prefix; no exception at all counts as a failure.
  for (const auto& [way, logOn] : ways) {
    SCOPED_TRACE(way);
    try {
      logOn();
      ADD_FAILURE() << "logged on with a wrong password";
    } catch (const rtl::EDatabaseError& e) {
      EXPECT_EQ(e.ErrorCode(), 1045);
      EXPECT_EQ(e.SqlState(), "28000");
      EXPECT_EQ(e.Message().rfind(std::string("Can not via ") + way + " login database ", 0), 0u) << e.Message();
    }
  }
}

TEST_F(MysqlLogon, SetDatabaseSwitchesTheSchemaAndTheOptionReadsTheConnectionBack) {
  testsupport::MysqlSchema other;
  WriteSection(server.password);
  logon.LogonFromIni(sessionFile, "TargetDB");
  ASSERT_TRUE(logon.IsConnected());
  // Switches the schema on the open connection; the option read back must then report the new
  // schema.
  logon.SetDatabase(other.Name());
  EXPECT_EQ(QueryValue(logon.GetConnection(), "select database()"), other.Name());

  TMysqlDBLogonOption read;
  // No tunnel is open, so UseSSH reads back as false.
  read.LoadFromLogon(logon.GetConnection(), *logon.SSHConnection);
  EXPECT_FALSE(read.UseSSH);
  EXPECT_EQ(read.Port, std::to_string(server.port));
  EXPECT_EQ(read.Database, other.Name());
  EXPECT_EQ(read.UseUnicode, "True");
}

} // namespace
