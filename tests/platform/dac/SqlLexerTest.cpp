/*
 * Tests the SQL lexer on its own, with no database. ParseParams rewrites named parameters to ?
 * marks for each dialect. FindValuesGroup locates the VALUES tuple of a single-row insert, and
 * SplitMysqlScript cuts a MySQL script into statements. Each test walks a table of cases, with
 * SCOPED_TRACE naming the input that failed.
 */
#include "platform/dac/SqlLexer.h"

#include <gtest/gtest.h>

namespace {

using dac::SqlSyntax;

// names lists each distinct parameter once, in order of first use. placeholders maps each ? of
// native, in order, to its index in names.
struct ParamCase {
  const char* sql;
  SqlSyntax syntax;
  const char* native;
  std::vector<std::string> names;
  std::vector<std::size_t> placeholders;
};

TEST(SqlLexer, ParamsAreFoundOutsideLiteralsIdentifiersAndComments) {
  // The cases cover repeated names and a colon inside a literal, as in MySQL's %H:%i. They cover
  // doubled quotes, and backslash escapes that Mysql honours while Sqlite and
  // MysqlNoBackslashEscapes do not. Sqlite brackets are identifiers, and # starts no comment
  // there, so the :no after it is a parameter. :: casts and := assignments are not parameters.
  // Names match in any case, keeping the first spelling, Name_1.
  const ParamCase cases[] = {
      {"select * from t where a=:a and b=:b",
       SqlSyntax::Sqlite,
       "select * from t where a=? and b=?",
       {"a", "b"},
       {0, 1}},
      {"update t set x=:v where y=:v or z=:w",
       SqlSyntax::Mysql,
       "update t set x=? where y=? or z=?",
       {"v", "w"},
       {0, 0, 1}},
      {"select date_format(d, '%H:%i:%s') from t where k=:k",
       SqlSyntax::Mysql,
       "select date_format(d, '%H:%i:%s') from t where k=?",
       {"k"},
       {0}},
      {"select 'it''s :no', \":no\", `:no` from t -- :no\nwhere a=:yes",
       SqlSyntax::Mysql,
       "select 'it''s :no', \":no\", `:no` from t -- :no\nwhere a=?",
       {"yes"},
       {0}},
      {"select 'a\\':no' , :p", SqlSyntax::Mysql, "select 'a\\':no' , ?", {"p"}, {0}},
      {"select 'a\\', :p", SqlSyntax::Sqlite, "select 'a\\', ?", {"p"}, {0}},
      {"select 'a\\', :p, \"b\\\"", SqlSyntax::MysqlNoBackslashEscapes, "select 'a\\', ?, \"b\\\"", {"p"}, {0}},
      {"select [:no] /* :no */, :p # :no", SqlSyntax::Sqlite, "select [:no] /* :no */, ? # ?", {"p", "no"}, {0, 1}},
      {"select x::int, @v:=1, :p", SqlSyntax::Mysql, "select x::int, @v:=1, ?", {"p"}, {0}},
      {"insert into t values (:Name_1, :name_1)", SqlSyntax::Sqlite, "insert into t values (?, ?)", {"Name_1"}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    const auto parsed = dac::ParseParams(c.sql, c.syntax);
    EXPECT_EQ(parsed.native, c.native);
    EXPECT_EQ(parsed.names, c.names);
    EXPECT_EQ(parsed.placeholders, c.placeholders);
  }
}

TEST(SqlLexer, ValuesGroupOnlyForSingleRowInsertWithAllPlaceholdersInside) {
  struct Case {
    const char* sql;
    bool found;
    // How many ? marks lie between the group's parentheses.
    std::size_t inside;
  } cases[] = {
      {"insert into t (a,b) values (?, ?)", true, 2},
      {"INSERT INTO `values` (`value`) VALUES\r\n(?, concat(?, ')'))", true, 2},
      {"insert into t (value) value (?)", true, 1},
      {"insert into t (a) values (?), (?)", false, 0},
      {"insert into t (a,b) values (?, ?) on duplicate key update b=?", false, 0},
      {"insert into t select ?", false, 0},
      {"update t set a=?", false, 0},
  };
  // A group is found past backquoted names spelling values and value, across CR LF, with a ')'
  // inside a literal, and after the MySQL keyword VALUE. No group is reported for several rows,
  // for a ? outside the group as in ON DUPLICATE KEY UPDATE, for INSERT ... SELECT, or for UPDATE.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    const auto group = dac::FindValuesGroup(c.sql, SqlSyntax::Mysql);
    ASSERT_EQ(group.has_value(), c.found);
    if (!c.found) continue;
    // begin points at the opening parenthesis and end is one past the closing one.
    EXPECT_EQ(std::string(c.sql).substr(group->begin, 1), "(");
    EXPECT_EQ(std::string(c.sql)[group->end - 1], ')');
    EXPECT_EQ(group->placeholdersInside, c.inside);
  }
}

TEST(SqlLexer, MysqlScriptSplitsAtDelimitersOutsideQuotesAndComments) {
  struct Case {
    const char* script;
    std::vector<std::string> statements;
  } cases[] = {
      {"select 1; select 2;", {"select 1", "select 2"}},
      {"insert into t values ('a;b', \"c;d\", `e;f`); -- x; y\nselect 3 # z;\n;",
       {"insert into t values ('a;b', \"c;d\", `e;f`)", "-- x; y\nselect 3 # z;"}},
      {"select 'it\\'s;' ; /* a; b */ select 4", {"select 'it\\'s;'", "/* a; b */ select 4"}},
      {"DELIMITER //\ncreate procedure p() begin select 1; select 2; end//\nDELIMITER ;\ncall p();",
       {"create procedure p() begin select 1; select 2; end", "call p()"}},
      {"select 5;\n-- only a comment\n", {"select 5"}},
      {"select 1 --not a comment in MySQL;\n", {"select 1 --not a comment in MySQL"}},
  };
  // The cases check several splitting rules. Quoted semicolons and those in --, # and block
  // comments do not split, and comments before a statement stay part of it. DELIMITER lines switch
  // the delimiter and are dropped, and a trailing comment makes no statement. With no space after
  // it, -- is not a comment in MySQL, so the ; after it still splits.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(dac::SplitMysqlScript(c.script), c.statements);
  }
}

} // namespace
