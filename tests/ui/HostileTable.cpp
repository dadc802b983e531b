/*
 * Builds a SQLite table whose name, column names and column defaults hold quotes, backslashes,
 * brackets, SQL-like text and multi-byte characters. The create statement is assembled by hand,
 * with one varchar column per HostileDefaults entry.
 */
#include "HostileTable.h"

#include "platform/dac/Connection.h"

namespace uitest {

const char* const kHostileTable = "Order's \"List\"";

std::vector<std::string> HostileDefaults() {
  return {"it's",
          "a\\b",
          "\\'",
          "'); drop table keep; --",
          "line\r\nnext\xE2\x80\xA8"
          "end",
          "no\xC2\xA0"
          "break",
          "clef \xF0\x9D\x84\x9E",
          "now()",
          "(none)"};
}

namespace {

std::string SqliteLiteral(const std::string& value) {
  std::string literal = "'";
  // Each single quote is doubled and nothing else is escaped, so "it's" becomes 'it''s' and
  // backslashes pass through as plain characters.
  for (const char c : value) literal += c == '\'' ? std::string("''") : std::string(1, c);
  return literal + "'";
}

} // namespace

void CreateHostileTable(dac::Connection& sqlite) {
  // Inside a double-quoted name each double quote is doubled, so the table name holds both an
  // apostrophe and double quotes.
  std::string sql = "create table \"Order's \"\"List\"\"\" (code text primary key, \"Order Date\" datetime, "
                    "\"Id\" integer, \"[id]\" integer, \"a=b\" integer, \"`x`\" integer, \"it's\" integer, "
                    "\"clef \xF0\x9D\x84\x9E\" integer";
  const auto defaults = HostileDefaults();
  for (std::size_t i = 0; i < defaults.size(); ++i)
    sql += ", d" + std::to_string(i + 1) + " varchar(40) default " + SqliteLiteral(defaults[i]);
  sql += ")";
  sqlite.ExecSQL(sql);
  sqlite.ExecSQL("create unique index \"ux ids\" on \"Order's \"\"List\"\"\" (\"Id\", \"[id]\")");
  sqlite.ExecSQL("create index ix_date on \"Order's \"\"List\"\"\" (\"Order Date\")");
}

} // namespace uitest
