/*
 * Runs the engine-neutral check that a script executed by TUniSqlExecutor stops at its first
 * failing statement. It creates a table and runs three inserts, of which the second targets a
 * missing table. It then compares the raised text, reads back the rows, and finally shows that the
 * executor still runs statements.
 */
#include "SqlExecutorChecks.h"

#include "db/sql/UniSqlExecutor.h"
#include "platform/dac/Query.h"
#include "support/ErrorText.h"

#include <gtest/gtest.h>

#include <vector>

namespace executorchecks {

void CheckScriptStopsAtFirstError(dac::Connection& connection, const std::string& quotedTable,
                                  const std::string& missingTableMessage) {
  TUniSqlExecutor executor;
  executor.SetConnection(connection);
  EXPECT_TRUE(executor.Execute("create table " + quotedTable + " (v int)"));

  // The failing insert starts on the script's second line, so the expected text counts both
  // statements and lines from 1.
  const std::string script = "insert into " + quotedTable +
                             " values (1);\n"
                             "insert into no_such_table values (2);\n"
                             "insert into " +
                             quotedTable + " values (3);";
  // The message says which statement failed, where it starts, and which ran before it.
  EXPECT_EQ(ErrorOf([&] { executor.Execute(script); }),
            "statement 1 was applied; 2 failed: line 2: insert into no_such_table values (2): " + missingTableMessage);

  dac::Query query(connection);
  query.SetSQL("select v from " + quotedTable + " order by v");
  query.Open();
  std::vector<std::string> rows;
  for (; !query.Eof(); query.Next()) rows.push_back(query.AsString(0));
  // Only row 1 is present: the third insert never ran, and the first was not undone.
  EXPECT_EQ(rows, std::vector<std::string>{"1"});

  // After the failure the same executor still accepts and runs a statement.
  EXPECT_TRUE(executor.Execute("insert into " + quotedTable + " values (4)"));
}

} // namespace executorchecks
