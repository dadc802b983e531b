#include "db/sql/ReadOnlyQueryCheck.h"

#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/dac/StatementCheck.h"
#include "platform/rtl/Exception.h"
#include "support/JoinedRows.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the whole file in binary so that the database file can be compared byte for byte before
// and after the refusals.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ReadOnlyQueryCheck : public testing::Test {
protected:
  // The dir member is declared before connection, so the temporary directory exists when the file
  // is connected. The trace is installed only after the setup statements, so `ran` starts empty.
  ReadOnlyQueryCheck() : connection(dbtest::ConnectSqliteFile(dir, "source.db")) {
    connection.ExecSQL("create table t (a integer, b text)");
    connection.ExecSQL("insert into t values (1, 'x'), (2, 'y')");
    dac::SetStatementTrace(connection, [this](const std::string& sql) { ran.push_back(sql); });
  }

  /// The refusal or engine message of the check; empty when the text passes.
  std::string Answer(const std::string& sql) {
    // Refusals and engine errors both arrive as rtl::Exception, so one catch turns either into the
    // text the cases compare.
    try {
      CheckReadOnlyQuery(connection, sql);
      return {};
    } catch (const rtl::Exception& e) {
      return e.what();
    }
  }

  testsupport::TempDir dir;
  dac::Connection connection;
  std::vector<std::string> ran;
};

TEST_F(ReadOnlyQueryCheck, RefusesEveryTextThatIsNotOneReadingStatementAndRunsNothing) {
  const std::string prefix = "The source query must be one statement that only reads rows: ";
  const std::string changes = prefix + "it changes the database.";
  const std::string several = prefix + "it holds more than one statement.";
  const std::string noColumns = prefix + "it returns no result columns.";
  const std::string pragma = prefix + "PRAGMA statements are not run.";
  // The attach case names this path, and the test later checks that no file was made there.
  const std::string attached = dir.File("other.db");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"delete from t", changes},
      {"with d as (select 1) delete from t", changes},
      {"insert into t values (3, 'z')", changes},
      {"drop table t", changes},
      {"create temp table x as select 1", changes},
      {"update t set b = 'q' returning a", changes},
      {"select 1; delete from t", several},
      {"select 1;\n-- c\nselect 2", several},
      {"pragma user_version=5", pragma},
      {"PRAGMA journal_mode=wal", pragma},
      {"/* lead */ pragma table_info(t)", pragma},
      {"attach '" + attached + "' as other", noColumns},
      {"begin", noColumns},
      {"-- only a comment", noColumns},
  };
  // Taken before any case runs, so any write a refused text made would show as a changed file.
  const std::string before = FileBytes(dir.File("source.db"));
  for (const auto& [sql, message] : cases) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(Answer(sql), message);
  }
  // The trace saw no statement, so the check prepared each text without running it.
  EXPECT_TRUE(ran.empty());
  // The file is compared only after the connection is closed.
  connection.Disconnect();
  EXPECT_EQ(FileBytes(dir.File("source.db")), before);
  EXPECT_FALSE(std::filesystem::exists(attached));
  EXPECT_FALSE(std::filesystem::exists(dir.File("source.db-wal")));
}

TEST_F(ReadOnlyQueryCheck, PassesOneReadingStatementWithTrailingSemicolonOrComment) {
  // A trailing semicolon, comment or whitespace still counts as one statement, and a bare VALUES
  // list passes as a reading statement.
  for (const std::string sql :
       {"select * from t", "select * from t;", "select * from t; -- done", "select a from t /* end */ ;  ",
        "with d as (select 1 as n) select n from d", "-- lead\nselect b from t", "values (1, 2)"}) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(Answer(sql), "");
  }
  EXPECT_TRUE(ran.empty());
}

TEST_F(ReadOnlyQueryCheck, ATextThatDoesNotPrepareGivesTheEngineMessage) {
  // The engine's message comes back unchanged, with no refusal prefix added.
  EXPECT_EQ(Answer("select * from missing"), "no such table: missing");
}

// The check's prepared statement is kept for the run that follows; the run must still read what
// its own text says.
TEST_F(ReadOnlyQueryCheck, TheRunAfterACheckReadsWhatItsOwnTextSays) {
  struct Case {
    std::string label;
    std::string checked;
    std::string between;
    std::string run;
    std::vector<std::string> rows;
  };
  // Each case checks one text, may run something else, then runs a text. The last case adds column
  // c, and the run must return it, so the rows can't come from a statement prepared before the
  // change.
  const std::vector<Case> cases = {
      {"the checked text", "select a, b from t", "", "select a, b from t", {"1|x", "2|y"}},
      {"another text", "select a, b from t", "", "select b, a from t", {"x|1", "y|2"}},
      {"another text in between", "select a from t", "select b from t", "select a from t", {"1", "2"}},
      {"the table changed in between",
       "select * from t",
       "alter table t add column c text default 'c'",
       "select * from t",
       {"1|x|c", "2|y|c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(Answer(c.checked), "");
    if (!c.between.empty()) connection.ExecSQL(c.between);
    EXPECT_EQ(testsupport::JoinedRows(connection, c.run), c.rows);
  }
  // After a refused several-statement text, opening that same text through a Query raises, and t
  // still holds both rows, so the delete never ran.
  const std::string several = "select 1; delete from t";
  EXPECT_NE(Answer(several), "");
  dac::Query query(connection);
  query.SetSQL(several);
  EXPECT_THROW(query.Open(), rtl::EDatabaseError);
  EXPECT_EQ(testsupport::JoinedRows(connection, "select count(*) from t"), std::vector<std::string>{"2"});
}

// Shows that the trace does record a statement that runs, so an empty `ran` in the other tests
// means nothing ran.
TEST_F(ReadOnlyQueryCheck, TheTraceShowsEachStatementThatRuns) {
  dac::Query query(connection);
  query.SetSQL("select a from t");
  query.Open();
  EXPECT_EQ(ran, std::vector<std::string>{"select a from t"});
}

} // namespace
