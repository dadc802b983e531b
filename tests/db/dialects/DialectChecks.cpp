/*
 * Shared checks that run one dialect helper's generated SQL against a live connection and report
 * mismatches through gtest assertions. Each check creates its own tables under the given schema
 * and works on them through the helper's quoting, escaping, upsert or limit text. It then drops
 * them before returning, so several checks can run one after another on one connection. The name
 * checks also keep a bystander table and read it at the end, so a name that escapes its quotes and
 * runs a second statement shows up as a lost or changed row. QueryColumn is the common reader: it
 * turns the first column of a result into strings for comparison.
 */
#include "DialectChecks.h"

#include "platform/dac/Query.h"
#include "platform/rtl/Convert.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dialectchecks {
namespace {

// Name of the table that the injection attempts among the hostile names try to drop;
// CheckHostileNames creates it and checks that its row survives.
constexpr std::string_view kBystander = "bystander";

struct NameCase {
  std::string name;
  std::string created; ///< the name the engine must report for the table and the column
};

std::vector<NameCase> HostileNames(const TDBHelper& helper) {
  std::vector<NameCase> cases;
  for (const std::string name :
       {"it's", "say \"hi\"", "[a][b]", "a]b", "]", "[x", "a`b", "`a`b`", "my table", "db.table", "a\\b",
        "Gr\xC3\xB6\xC3\x9F"
        "e \xE2\x82\xAC",
        "x]; drop table bystander; --", "x`; drop table bystander; --", "x\"; drop table bystander; --",
        "x'); drop table bystander; --"}) {
    // A plain hostile name must be reported by the engine exactly as given.
    cases.push_back({name, name});
  }
  // A name that QuoteName has already wrapped must still create the unwrapped name, so quoting it
  // again must not add a second layer.
  cases.push_back({helper.QuoteName("already quoted"), "already quoted"});
  return cases;
}

// The std::string literals with the s suffix keep their embedded NUL bytes; a plain literal would
// stop at the first NUL and turn "a\0b" into "a". The list also covers backslash and quote pairs,
// line controls, LIKE wildcards, text that looks like parameter markers, and the empty string.
std::vector<std::string> HostileValues() {
  using namespace std::string_literals;
  return {"it's",
          "\\",
          "\\'",
          "'\\",
          "x\\",
          "\"",
          "''",
          "a\0b"s,
          "\0"s,
          "\0\0'\0"s,
          "\r\n",
          "\n\r\t",
          "\\0\\n\\r",
          "%_",
          "\x1A",
          "Gr\xC3\xB6\xC3\x9F"
          "e \xE2\x82\xAC",
          "'; drop table bystander; --",
          ":p_a_0 ::x",
          "",
          " lead and trail "};
}

// Runs one statement and attaches its text to any gtest failure recorded while it runs.
void Exec(dac::Connection& connection, const std::string& sql) {
  SCOPED_TRACE(sql);
  connection.ExecSQL(sql);
}

} // namespace

// Opens sql and collects column 0 of each row as text, in the order the engine returns the rows; a
// result with no rows gives an empty vector.
std::vector<std::string> QueryColumn(dac::Connection& connection, const std::string& sql) {
  dac::Query query(connection);
  query.SetSQL(sql);
  query.Open();
  std::vector<std::string> values;
  for (; !query.Eof(); query.Next()) values.push_back(query.AsString(std::size_t{0}));
  return values;
}

void CheckHostileNames(dac::Connection& connection, const TDBHelper& helper, const std::string& schema,
                       const std::string& listTablesSql) {
  // The bystander is created and filled before any hostile name runs, so the read at the end shows
  // whether any statement touched it.
  const std::string bystander = helper.GetQualifiedTableName(schema, kBystander);
  Exec(connection, "CREATE TABLE " + bystander + " (v int)");
  Exec(connection, "INSERT INTO " + bystander + " (v) VALUES (7)");

  for (const auto& [name, created] : HostileNames(helper)) {
    SCOPED_TRACE("name: " + name);
    const std::string table = helper.GetQualifiedTableName(schema, name);
    const std::string column = helper.QuoteName(name);
    // The column has the same hostile name as its table, so a quoting mistake in either place
    // makes the CREATE fail.
    Exec(connection, "CREATE TABLE " + table + " (" + column + " varchar(60), k int)");

    dac::Query insert(connection);
    insert.SetSQL("INSERT INTO " + table + " (" + column + ",k) VALUES (:v,1)");
    // The name goes in as a bound value, not as SQL text, so the read-back below compares exactly
    // the bytes the test chose.
    insert.ParamByName("v").SetString(name);
    insert.Execute();

    dac::Query select(connection);
    select.SetSQL("SELECT " + column + " FROM " + table);
    select.Open();
    ASSERT_FALSE(select.Eof());
    // The result header must carry the created name, not a quoted or altered form of it.
    EXPECT_EQ(select.Fields().at(0).Name, created);
    EXPECT_EQ(select.AsString(std::size_t{0}), name);
    select.Close();

    // Both lists are sorted because the catalogue gives no order. Exactly two entries are
    // expected, so the DROP at the end of each pass is needed; without it the next pass would see
    // a leftover table.
    std::vector<std::string> tables = QueryColumn(connection, listTablesSql);
    std::sort(tables.begin(), tables.end());
    std::vector<std::string> expected{std::string(kBystander), created};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tables, expected);

    Exec(connection, "DROP TABLE " + table);
  }
  // A single 7 still present proves that no injection attempt dropped or rewrote the bystander.
  EXPECT_EQ(QueryColumn(connection, "SELECT v FROM " + bystander), std::vector<std::string>{"7"});
  Exec(connection, "DROP TABLE " + bystander);
}

void CheckRawNames(dac::Connection& connection, const TDBHelper& helper, const std::string& schema,
                   const std::vector<std::string>& names, const std::string& listTablesSql) {
  // The raw bystander is named t and has a column t, the same name as every test table's second
  // column, so a name that collapses to t would reach the bystander or the wrong column.
  const std::string bystander = helper.GetRawQualifiedTableName(schema, "t");
  Exec(connection, "CREATE TABLE " + bystander + " (t varchar(60))");
  Exec(connection, "INSERT INTO " + bystander + " VALUES ('bystander')");
  for (const std::string& name : names) {
    SCOPED_TRACE("name: " + name);
    const std::string table = helper.GetRawQualifiedTableName(schema, name);
    const std::string column = helper.QuoteRawName(name);
    Exec(connection, "CREATE TABLE " + table + " (" + column + " varchar(60), t varchar(60))");
    dac::Query insert(connection);
    // There is no column list, so values go in table order: the name into the hostile column and
    // 'own' into t.
    insert.SetSQL("INSERT INTO " + table + " VALUES (:v, 'own')");
    insert.ParamByName("v").SetString(name);
    insert.Execute();

    dac::Query select(connection);
    // The hostile column is selected beside t through QuoteRawNames. t must read 'own', which
    // shows the statement reached this table and not the bystander.
    select.SetSQL("SELECT " + helper.QuoteRawNames({name, "t"}) + " FROM " + table);
    select.Open();
    ASSERT_FALSE(select.Eof());
    EXPECT_EQ(select.Fields().at(0).Name, name);
    EXPECT_EQ(select.AsString(std::size_t{0}), name);
    EXPECT_EQ(select.AsString(std::size_t{1}), "own");
    select.Close();

    std::vector<std::string> tables = QueryColumn(connection, listTablesSql);
    std::sort(tables.begin(), tables.end());
    // The expected catalogue is the bystander t plus this name, unchanged by any quoting.
    std::vector<std::string> expected{"t", name};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tables, expected);
    Exec(connection, "DROP TABLE " + table);
  }
  // The bystander must still hold its single original row.
  EXPECT_EQ(QueryColumn(connection, "SELECT t FROM " + bystander), std::vector<std::string>{"bystander"});
  Exec(connection, "DROP TABLE " + bystander);
}

void CheckLiteralRoundTrip(dac::Connection& connection, const TDBHelper& helper, const std::string& schema) {
  const std::string table = helper.GetQualifiedTableName(schema, "literals");
  Exec(connection, "CREATE TABLE " + table + " (id int, v text)");
  const std::vector<std::string> values = HostileValues();
  // Each value goes into the SQL text itself through EscapeStringLiteral, not as a parameter, with
  // its index as id.
  for (std::size_t i = 0; i < values.size(); ++i) {
    Exec(connection, "INSERT INTO " + table + " (id, v) VALUES (" + rtl::IntToStr(static_cast<std::int64_t>(i)) +
                         ", '" + helper.EscapeStringLiteral(values[i]) + "')");
  }
  // Ordering by id lines the rows up with values, so one comparison catches a changed byte, a
  // value cut short at a NUL, or a quote that ended the literal early.
  EXPECT_EQ(QueryColumn(connection, "SELECT v FROM " + table + " ORDER BY id"), values);
  Exec(connection, "DROP TABLE " + table);
}

void CheckUpsert(dac::Connection& connection, const TDBHelper& helper, const std::string& schema) {
  // The column names contain an apostrophe, a blank, a backquote, a bracket and a double quote, so
  // the upsert text must quote each of them.
  const rtl::StringList columns{"key's", "a b", "c`]\""};
  // Parameter markers for the three columns, in the same order; ParamByName below names them
  // without the colon.
  const rtl::StringList values{":p_key_s_0", ":p_a_b_0", ":p_c____0"};
  const std::string table = helper.GetQualifiedTableName(schema, "up sert");
  Exec(connection, "CREATE TABLE " + table + " (" + helper.QuoteName(columns[0]) + " int PRIMARY KEY, " +
                       helper.QuoteName(columns[1]) + " varchar(20), " + helper.QuoteName(columns[2]) +
                       " varchar(20))");

  dac::Query upsert(connection);
  upsert.SetSQL(helper.GetUpsertSql(schema, "up sert", columns[0], columns, values));
  // Binds all three parameters and executes the same prepared statement again.
  const auto run = [&](int key, const std::string& a, const std::string& c) {
    upsert.ParamByName("p_key_s_0").SetInt64(key);
    upsert.ParamByName("p_a_b_0").SetString(a);
    upsert.ParamByName("p_c____0").SetString(c);
    upsert.Execute();
  };
  // Key 1 is inserted, then key 2. The repeated key 1 must update the first row in place rather
  // than add a third row or fail on the primary key, which gives the expected rows below.
  run(1, "first", "one");
  run(2, "second", "two");
  run(1, "updated", "uno");

  // ORDER BY 1 sorts on the key column, giving row 1 and then row 2.
  const std::string select = "SELECT " + helper.QuoteNames(columns) + " FROM " + table + " ORDER BY 1";
  dac::Query query(connection);
  query.SetSQL(select);
  query.Open();
  std::vector<std::string> rows;
  for (; !query.Eof(); query.Next()) {
    rows.push_back(query.AsString(std::size_t{0}) + "|" + query.AsString(std::size_t{1}) + "|" +
                   query.AsString(std::size_t{2}));
  }
  query.Close();
  EXPECT_EQ(rows, (std::vector<std::string>{"1|updated|uno", "2|second|two"}));
  Exec(connection, "DROP TABLE " + table);
}

void CheckUpsertOfKeyOnlyTable(dac::Connection& connection, const TDBHelper& helper, const std::string& schema) {
  const rtl::StringList columns{"id"};
  const rtl::StringList values{":p_id_0"};
  const std::string table = helper.GetQualifiedTableName(schema, "key only");
  // The table has only its key column, so on a repeated key the upsert has no other column to
  // update.
  Exec(connection, "CREATE TABLE " + table + " (id int PRIMARY KEY)");
  dac::Query upsert(connection);
  upsert.SetSQL(helper.GetUpsertSql(schema, "key only", "id", columns, values));
  // For keys 1, 2, 1, the third run must neither raise a duplicate-key error nor add a row, which
  // leaves 1 and 2.
  for (const int key : {1, 2, 1}) {
    upsert.ParamByName("p_id_0").SetInt64(key);
    upsert.Execute();
  }
  EXPECT_EQ(QueryColumn(connection, "SELECT id FROM " + table + " ORDER BY id"), (std::vector<std::string>{"1", "2"}));
  Exec(connection, "DROP TABLE " + table);
}

void CheckLimit(dac::Connection& connection, const TDBHelper& helper) {
  // The table name is unqualified, so the table lands in the connection's current database.
  Exec(connection, "CREATE TABLE limited (v int)");
  Exec(connection, "INSERT INTO limited VALUES (1),(2),(3)");
  // The inner query orders by v, so a limit of 2 keeps 1 and 2 out of the three rows.
  EXPECT_EQ(QueryColumn(connection, helper.GetLimitRowsSql("select v from limited order by v", 2)),
            (std::vector<std::string>{"1", "2"}));
  Exec(connection, "DROP TABLE limited");
}

} // namespace dialectchecks
