/*
 * Runs SQL script files through the program and checks the rows, the log and the exit code.
 * dest_sql runs against the MariaDB schema, and source_sql or sql against the SQLite file. Each
 * run gets its logons on the command line through WithLogon.
 */
#include "CliFixture.h"
#include "QueryRows.h"
#include "platform/rtl/Files.h"
#include "support/SqliteFile.h"

#include <gmock/gmock.h>

#include <fstream>

// SQL script files run through the program on either side.

namespace clitest {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Optional;

class CliSqlTest : public CliTest {
protected:
  CliSqlTest() { dbtest::ConnectSqliteFile(dir_, "source.db").ExecSQL("create table s (id integer, t text)"); }

  std::string Sqlite() const { return File("source.db"); }
};

TEST_F(CliSqlTest, DestScriptWithDelimiterProcedureCallAndSemicolonsInStrings) {
  // Semicolons inside single- and double-quoted strings, a doubled single quote, a
  // backslash-escaped double quote and a procedure body behind DELIMITER // must not split
  // statements.
  rtl::WriteFileAtomically(File("dest.sql"), "create table t (id int, s varchar(40));\n"
                                             "insert into t values (1, 'a;b');\n"
                                             "DELIMITER //\n"
                                             "create procedure p() begin select id, s from t; end//\n"
                                             "DELIMITER ;\n"
                                             "call p();\n"
                                             "insert into t values (2, 'c;''d');\n"
                                             "insert into t values (3, \"e;\\\"f\");\n");
  const CliResult result = Run(WithLogon(Sqlite(), {"dest_sql=" + File("dest.sql"), "logfile=" + LogFile()}));

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  dac::Connection check = schema_.Connect();
  // 'c;''d' reads back as c;'d, and "e;\"f" as e;"f.
  EXPECT_THAT(QueryRows(check, "select id, s from t order by id"),
              ElementsAre(ElementsAre(Optional(std::string("1")), Optional(std::string("a;b"))),
                          ElementsAre(Optional(std::string("2")), Optional(std::string("c;'d"))),
                          ElementsAre(Optional(std::string("3")), Optional(std::string("e;\"f")))));
  const std::vector<std::string> log = LogLines(LogFile());
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "[info]\tstart execute sql.");
  // Each statement is logged as it runs, the first right after the start line.
  EXPECT_EQ(log[1], "[info]\tcreate table t (id int, s varchar(40));");
  EXPECT_EQ(log.back(), "[info]\tend execute sql.");
}

TEST_F(CliSqlTest, ScriptsRunByteForByte) {
  // Values of string literals spanning lines keep their own line ends; only a leading byte-order
  // mark is dropped.
  const struct {
    const char* Name;
    std::string Mark;
    std::string LineEnd;
  } cases[] = {{"LF", "", "\n"}, {"CR LF with a byte-order mark", "\xEF\xBB\xBF", "\r\n"}};
  dac::Connection check = schema_.Connect();
  // varbinary, so the value comes back with its bytes unchanged instead of being converted as
  // text.
  check.ExecSQL("create table t (id int, s varbinary(100))");
  int id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ++id;
    // LF, CR LF and a lone CR inside the literal, then the case's own line end; all must reach the
    // server as written.
    const std::string value = "one\ntwo\r\nthree\rfour \xF0\x9F\x98\x80" + c.LineEnd + "end";
    // The script starts with a delete, so after each case t holds only that case's row. id is 1
    // for the first case and 2 for the second.
    rtl::WriteFileAtomically(File("dest.sql"), c.Mark + "delete from t;" + c.LineEnd + "insert into t values (" +
                                                   std::to_string(id) + ", '" + value + "');" + c.LineEnd);
    const CliResult result = Run(WithLogon(Sqlite(), {"dest_sql=" + File("dest.sql")}));

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(QueryRows(check, "select id, s from t"),
                ElementsAre(ElementsAre(Optional(std::to_string(id)), Optional(value))));
  }
}

TEST_F(CliSqlTest, AScriptStopsAtItsFailingStatementAndTheRunFails) {
  schema_.Connect().ExecSQL("create table t (id int)");
  rtl::WriteFileAtomically(
      File("dest.sql"),
      "insert into t values (1);\ninsert into no_such_table values (2);\ninsert into t values (3);\n");
  const CliResult result = Run(WithLogon(Sqlite(), {"dest_sql=" + File("dest.sql"), "logfile=" + LogFile()}));

  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, HasSubstr("exception: "));
  EXPECT_THAT(result.err, HasSubstr("no_such_table"));
  dac::Connection check = schema_.Connect();
  // Only id 1 is in t: the statement before the failure stays, and the one after it never runs.
  EXPECT_THAT(QueryRows(check, "select id from t"), ElementsAre(ElementsAre(Optional(std::string("1")))));
  const std::vector<std::string> log = LogLines(LogFile());
  ASSERT_GE(log.size(), 2u);
  EXPECT_THAT(log[log.size() - 2], testing::StartsWith("[error]\texception: "));
  // The end line is still logged after a failure, right after the error line.
  EXPECT_EQ(log.back(), "[info]\tend execute sql.");
}

TEST_F(CliSqlTest, SourceSqlAndSqlRunOnTheSqliteDatabase) {
  for (const char* key : {"source_sql", "sql"}) {
    SCOPED_TRACE(key);
    rtl::WriteFileAtomically(File("source.sql"), std::string("insert into s values (1, '") + key + "');\n");
    const CliResult result = Run(WithLogon(Sqlite(), {std::string(key) + "=" + File("source.sql")}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
  }
  dac::Connection check = dbtest::ConnectSqliteFile(dir_, "source.db");
  // Ordered by t, source_sql comes before sql because o sorts before q. One row per key shows that
  // both ran on SQLite.
  EXPECT_THAT(QueryRows(check, "select t from s order by t"),
              ElementsAre(ElementsAre(Optional(std::string("source_sql"))), ElementsAre(Optional(std::string("sql")))));
}

TEST_F(CliSqlTest, AMissingScriptFailsTheRun) {
  const CliResult result = Run(WithLogon(Sqlite(), {"dest_sql=" + File("missing.sql"), "logfile=" + LogFile()}));
  // A missing script raises an exception and gives exit code 1, with its path in the message.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, HasSubstr("exception: "));
  EXPECT_THAT(result.err, HasSubstr(File("missing.sql")));
}

} // namespace
} // namespace clitest
