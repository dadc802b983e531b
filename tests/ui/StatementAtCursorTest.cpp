/*
 * Checks which statement StatementAtCursor returns for a cursor position. The statement runs up to
 * a semicolon that is outside quotes and outside a line comment, and the cases use the SQLite and
 * MySQL syntaxes.
 */
#include "ui/sql/StatementAtCursor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StatementAtCursor, TheStatementThatHoldsTheCursorWithSemicolonsInQuotesAndCommentsIgnored) {
  // The ';' inside quotes and the one after "--" must not end the second statement, so it runs
  // from "select ';'" to the ';' after "2". "select 3" has no closing semicolon.
  const std::string script = "select 1;\nselect ';' as x -- ;\n, 2;\n\n  select 3";
  struct Case {
    const char* name;
    std::size_t position;
    const char* statement;
  };
  // Position 9 is just past the first ';' and still yields the first statement. Positions at or
  // past the end yield the last statement.
  const Case cases[] = {
      {"start", 0, "select 1;"},
      {"right after the first ;", 9, "select 1;"},
      {"start of the second line", 10, "select ';' as x -- ;\n, 2;"},
      {"inside the quoted ;", script.find("';'") + 1, "select ';' as x -- ;\n, 2;"},
      {"the empty line", script.find("\n\n") + 1, "select 3"},
      {"blanks before the last", script.find("  select 3") + 1, "select 3"},
      {"end", script.size(), "select 3"},
      {"beyond the end", script.size() + 5, "select 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StatementAtCursor(script, c.position, dac::SqlSyntax::Sqlite), c.statement);
  }
  EXPECT_EQ(StatementAtCursor("select 1;\n", 10, dac::SqlSyntax::Mysql), "select 1;");
  // Only blanks and a comment remain, so no statement holds the cursor and the result is empty.
  EXPECT_EQ(StatementAtCursor("  \n-- only a comment", 3, dac::SqlSyntax::Mysql), "");
  // Position 10 is the 's' of the second select, one character past the blank that follows the
  // first ';'.
  EXPECT_EQ(StatementAtCursor("select 1; select 2;", 10, dac::SqlSyntax::Mysql), "select 2;");
}

} // namespace
