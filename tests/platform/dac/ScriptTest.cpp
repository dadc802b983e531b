/*
 * Tests of scripts of several statements on every engine. They check how a failing statement
 * reaches OnError and how the ScriptErrorAction it returns decides whether Execute raises, stops
 * quietly or goes on. They also cover AfterExecute's rows affected, the reading of the last
 * result, and the closing of earlier results so that later statements run.
 */
#include "SharedSuites.h"

#include "platform/dac/Query.h"
#include "platform/dac/Script.h"
#include "platform/rtl/Exception.h"

namespace dactest {

TEST_P(ScriptSuite, FailingStatementIsReportedAndTheErrorActionDecidesTheRest) {
  struct Case {
    const char* name;
    dac::ScriptErrorAction action;
    bool raises;
    // Rows left in s: 1 when the script stops at the failing insert, 2 when it continues to the
    // last one.
    std::int64_t rows;
  } cases[] = {{"fail", dac::ScriptErrorAction::Fail, true, 1},
               {"abort", dac::ScriptErrorAction::Abort, false, 1},
               {"continue", dac::ScriptErrorAction::Continue, false, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case drops s first, because the script's first statement creates it.
    connection.ExecSQL("drop table if exists s");
    dac::Script script(connection);
    // The third statement fails on a table that does not exist; the fourth runs only when the
    // action is Continue.
    script.SetSQL("create table s (v int);\ninsert into s values (1);\ninsert into missing_table values (2);\n"
                  "insert into s values (3);");
    std::vector<std::string> failed;
    // The statement handed to OnError has no trailing semicolon. Its return value is the action
    // the script takes.
    script.OnError = [&](const std::string& statement, const rtl::EDatabaseError&) {
      failed.push_back(statement);
      return c.action;
    };
    try {
      script.Execute();
      EXPECT_FALSE(c.raises);
    } catch (const rtl::EDatabaseError& e) {
      EXPECT_TRUE(c.raises);
      // With Fail the raised error carries the failing statement, and its message names the
      // missing table.
      EXPECT_EQ(e.Statement(), "insert into missing_table values (2)");
      EXPECT_NE(e.Message().find("missing_table"), std::string::npos) << e.Message();
    }
    // Every action still reports the failure to OnError exactly once.
    EXPECT_EQ(failed, std::vector<std::string>{"insert into missing_table values (2)"});
    EXPECT_EQ(Count("s"), c.rows);
  }
}

TEST_P(ScriptSuite, StatementsReportRowsAffectedAndTheLastResultCanBeRead) {
  dac::Script script(connection);
  script.SetSQL("create table r (v int, t varchar(10));\n"
                "insert into r values (1, 'a;b'), (2, '-- x');  -- a comment; with a semicolon\n"
                "/* block; comment */ update r set v = v + 10;\n"
                "select v, t from r order by v;\n");
  std::vector<std::int64_t> affected;
  script.AfterExecute = [&](const std::string&, std::int64_t rows) { affected.push_back(rows); };
  script.Execute();
  ASSERT_EQ(affected.size(), 4u);
  // Entries 1 and 2 are the insert and the update, each touching two rows.
  EXPECT_EQ(affected[1], 2);
  EXPECT_EQ(affected[2], 2);
  // DataSet holds the result of the last statement, the select, still open for reading.
  auto& result = script.DataSet();
  ASSERT_TRUE(result.Active());
  std::string rows;
  for (; !result.Eof(); result.Next()) rows += result.AsString(0) + "=" + result.AsString(1) + " ";
  // The update added 10 to each v, and the texts with ; and -- came through intact.
  EXPECT_EQ(rows, "11=a;b 12=-- x ");
}

TEST_P(ScriptSuite, EarlierResultsAreClosedSoLaterStatementsRun) {
  dac::Query external(connection);
  dac::Script script(connection);
  // The script runs its select into external, which must be closed again before the last insert
  // can run.
  script.SetDataSet(&external);
  script.SetSQL("create table e (v int); insert into e values (1); select v from e; insert into e values (2);");
  script.Execute();
  // After Execute the external result is closed, and both inserts took effect.
  EXPECT_FALSE(external.Active());
  EXPECT_EQ(Count("e"), 2);
}

} // namespace dactest
