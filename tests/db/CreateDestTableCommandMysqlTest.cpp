/*
 * Tests create tables on a private MySQL schema through TCreateDestTableCommand, mostly from
 * SQLite source tables, then read back from information_schema what the server built. Each test
 * gets a fresh SQLite file and schema, a strict session mode and a memory log appender. Tests then
 * check defaults, indexes and column types as the server reports them, and whether a column or
 * index left out was named in the log. CreateFromSourceTable makes the table with its primary key;
 * CreateIndexes, called after it, adds the other indexes the command can carry.
 */
#include "db/CreateDestTableCommand.h"

#include "base/log/Log.h"
#include "base/log/MemoryLogAppender.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"
#include "support/FactorySides.h"
#include "support/MysqlSchema.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

/// A SQLite source file and an empty MySQL schema in strict mode, the two sides.
class CreateDestTableCommandTest : public ::testing::Test {
protected:
  // Under strict mode the server turns a value that does not fit into an error rather than cutting
  // it, so a default the command passed on could not arrive quietly altered.
  CreateDestTableCommandTest() {
    mysql_.GetConnection().ExecSQL("SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION'");
    // The appender is added here and removed in the destructor, so Logged sees only the lines of
    // this test.
    TLog::GetDefaultLogger().AddAppender(log_);
  }

  ~CreateDestTableCommandTest() override { TLog::GetDefaultLogger().RemoveAppender(log_); }

  void Source(const std::string& sql) { sqlite_.GetConnection().ExecSQL(sql); }
  void Target(const std::string& sql) { mysql_.GetConnection().ExecSQL(sql); }

  // The SQLite side has no schema name and the target table keeps the source's name; the returned
  // string is the name the command reports it created.
  std::string Create(TCreateDestTableCommand& command, const std::string& table) {
    std::string created;
    command.CreateFromSourceTable(created, sqlite_, "SQLite", "", table, "MySQL", schema_.Name(), table);
    return created;
  }

  /// The rows of a query on the target, each value or "<null>".
  std::vector<std::vector<std::string>> Rows(const std::string& sql, const std::vector<std::string>& params = {}) {
    dac::Query query(mysql_.GetConnection());
    query.SetSQL(sql);
    // Parameters are bound by the name "p" plus their position, so a query must call them :p0, :p1
    // and so on in the order they are given.
    for (std::size_t i = 0; i < params.size(); ++i) query.ParamByName("p" + std::to_string(i)).SetString(params[i]);
    query.Open();
    std::vector<std::vector<std::string>> rows;
    for (; !query.Eof(); query.Next()) {
      std::vector<std::string> row;
      // NULL becomes "<null>" so it stays distinct from an empty string.
      for (std::size_t f = 0; f < query.Fields().size(); ++f)
        row.push_back(query.IsNull(f) ? "<null>" : query.AsString(f));
      rows.push_back(row);
    }
    return rows;
  }

  /// Column name => its default as the server reports it, its SQL quoting undone; "<none>" for
  /// no default.
  std::map<std::string, std::string> Defaults(const std::string& table) {
    std::map<std::string, std::string> defaults;
    for (const auto& row : Rows("select COLUMN_NAME, COLUMN_DEFAULT from information_schema.COLUMNS "
                                "where TABLE_SCHEMA = :p0 and TABLE_NAME = :p1",
                                {schema_.Name(), table})) {
      std::string value = row[1];
      // A NULL value and the word NULL both count as no default; a default holding the text "null"
      // comes back quoted, so it still passes through as "null".
      if (value == "<null>" || value == "NULL") {
        value = "<none>";
      } else if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
        std::string inner;
        for (std::size_t i = 1; i + 1 < value.size(); ++i) {
          inner += value[i];
          if (value[i] == '\'' || value[i] == '\\') ++i;
        }
        value = inner;
      }
      defaults[row[0]] = value;
    }
    return defaults;
  }

  /// Index name => its columns joined by "|", in key order.
  std::map<std::string, std::string> Indexes(const std::string& table) {
    std::map<std::string, std::string> indexes;
    for (const auto& row : Rows("select INDEX_NAME, COLUMN_NAME from information_schema.STATISTICS "
                                "where TABLE_SCHEMA = :p0 and TABLE_NAME = :p1 order by INDEX_NAME, SEQ_IN_INDEX",
                                {schema_.Name(), table})) {
      // The entry is created the first time its index is seen; rows come sorted by SEQ_IN_INDEX,
      // so a key over a then b joins as "a|b".
      auto& columns = indexes[row[0]];
      columns += (columns.empty() ? "" : "|") + row[1];
    }
    return indexes;
  }

  bool Logged(const std::string& part) const { return log_.GetText().find(part) != std::string::npos; }

  // Declaration order matters: dir_ and schema_ come before the factories built from them, so they
  // are constructed first and destroyed last, and the references below bind only after the
  // unique_ptrs are filled.
  testsupport::TempDir dir_;
  testsupport::MysqlSchema schema_;
  std::unique_ptr<TDBObjectFactory> sqliteSide_ = dbtest::SqliteSide(dir_.File("source.db"));
  std::unique_ptr<TDBObjectFactory> mysqlSide_ = dbtest::MysqlSide(schema_);
  TDBObjectFactory& sqlite_ = *sqliteSide_;
  TDBObjectFactory& mysql_ = *mysqlSide_;
  TMemoryLogAppender log_;
};

TEST_F(CreateDestTableCommandTest, DefaultsArriveAsTheValuesTheSourceGivesOrAreLeftOutLogged) {
  struct Case {
    std::string column, declaration, expected;
    bool logged = false;
  };
  const std::vector<Case> cases = {
      {"s_quote", "VARCHAR(20) DEFAULT 'it''s'", "it's"},
      {"s_dquote", "VARCHAR(20) DEFAULT \"say \"\"hi\"\"\"", "say \"hi\""},
      {"s_word", "VARCHAR(20) DEFAULT bare", "bare"},
      {"s_empty", "VARCHAR(20) DEFAULT ''", ""},
      {"s_n", "VARCHAR(20) DEFAULT 'N'", "N"},
      {"s_none", "VARCHAR(20) DEFAULT '(none)'", "(none)"},
      {"s_cast", "VARCHAR(20) DEFAULT 'a::b'", "a::b"},
      {"s_now", "VARCHAR(20) DEFAULT 'CURRENT_TIMESTAMP'", "CURRENT_TIMESTAMP"},
      {"s_null", "VARCHAR(20) DEFAULT NULL", "<none>"},
      {"s_null_text", "VARCHAR(20) DEFAULT 'null'", "null"},
      {"s_nothing", "VARCHAR(20)", "<none>"},
      {"s_long", "VARCHAR(3) DEFAULT 'toolong'", "<none>", true},
      {"i_minus", "INTEGER DEFAULT -5", "-5"},
      {"i_null", "INTEGER DEFAULT NULL", "<none>"},
      {"i_empty", "INTEGER DEFAULT ''", "<none>", true},
      {"i_word", "INTEGER DEFAULT 'abc'", "<none>", true},
      {"r_exp", "REAL DEFAULT +1.5e3", "1500"},
      {"n_fits", "DECIMAL(5,2) DEFAULT 1.5", "1.50"},
      {"n_scale", "DECIMAL(5,2) DEFAULT 1.234", "<none>", true},
      {"b_one", "BOOLEAN DEFAULT 1", "1"},
      {"b_true", "BOOLEAN DEFAULT 'true'", "1"},
      {"b_f", "BOOLEAN DEFAULT 'f'", "0"},
      {"b_word", "BOOLEAN DEFAULT TRUE", "1"},
      {"b_empty", "BOOLEAN DEFAULT ''", "<none>"},
      {"b_null", "BOOLEAN DEFAULT NULL", "<none>"},
      {"t_now", "DATETIME DEFAULT CURRENT_TIMESTAMP", "current_timestamp(6)"},
      {"t_call", "DATETIME DEFAULT (datetime('now'))", "current_timestamp(6)"},
      {"t_today", "DATE DEFAULT CURRENT_DATE", "curdate()"},
      {"t_text_now", "TEXT DEFAULT CURRENT_TIMESTAMP", "<none>", true},
      {"t_time_day", "TIME DEFAULT CURRENT_DATE", "<none>", true},
      {"x_call", "VARCHAR(20) DEFAULT (lower('X'))", "<none>", true},
      {"d_fits", "DATE DEFAULT '2020-02-03'", "2020-02-03"},
      {"d_word", "DATE DEFAULT 'soon'", "<none>", true},
      {"x_blob", "BLOB DEFAULT x'00'", "<none>", true},
  };
  std::string columns;
  // All cases go into one table, so a single create checks them all.
  for (const auto& c : cases) columns += (columns.empty() ? "" : ", ") + c.column + " " + c.declaration;
  Source("create table d (" + columns + ")");

  TCreateDestTableCommand command(mysql_);
  EXPECT_EQ(Create(command, "d"), "d");

  const auto defaults = Defaults("d");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column + " " + c.declaration);
    // ASSERT stops a case whose column is missing before at() would throw.
    ASSERT_EQ(defaults.count(c.column), 1u);
    EXPECT_EQ(defaults.at(c.column), c.expected);
    // The column name is searched in quotes, so a default left out with a log line is told apart
    // from one carried over or dropped silently.
    EXPECT_EQ(Logged("column \"" + c.column + "\""), c.logged) << log_.GetText();
  }
}

// The server reports a column without a default as the default NULL; a copy between two MySQL
// databases must not turn that into the text "NULL".
TEST_F(CreateDestTableCommandTest, MysqlColumnsWithoutDefaultsCopyWithoutDefaults) {
  // v and n have no default, which the server reports as NULL; only w should keep one.
  Target("create table src (v varchar(5), n int, w varchar(5) default 'w')");
  TCreateDestTableCommand command(mysql_);
  std::string created;
  // Source and target are the same schema, and the copy gets its own name.
  command.CreateFromSourceTable(created, mysql_, "MySQL", schema_.Name(), "src", "MySQL", schema_.Name(), "copy");
  EXPECT_EQ(Defaults("copy"), (std::map<std::string, std::string>{{"n", "<none>"}, {"v", "<none>"}, {"w", "w"}}));
}

TEST_F(CreateDestTableCommandTest, TextKeysStayKeysAndIndexesFollowTheRowsOverExactlyTheirColumns) {
  // k1's key is on a TEXT column, which the MySQL side cannot index whole without a length.
  Source("create table k1 (code TEXT PRIMARY KEY, v TEXT)");
  // k2 has a quoted column name containing a comma, a unique index over it, and three indexes of
  // other kinds: on a TEXT column, on an expression and a partial one. Only ux is expected to come
  // across; the other three must be logged by name.
  Source("create table k2 (a TEXT, b TEXT, \"a,b\" INTEGER, x INTEGER, t TEXT, e INTEGER, PRIMARY KEY (a, b))");
  Source("create unique index ux on k2 (\"a,b\", x)");
  Source("create index ix_text on k2 (t)");
  Source("create index ix_expr on k2 (e + 1)");
  Source("create unique index ux_part on k2 (x) where e > 0");

  TCreateDestTableCommand command(mysql_);
  Create(command, "k1");
  // After CreateFromSourceTable only the primary key exists; the other indexes wait for
  // CreateIndexes.
  EXPECT_EQ(Indexes("k1"), (std::map<std::string, std::string>{{"PRIMARY", "code"}}));
  Create(command, "k2");
  EXPECT_EQ(Indexes("k2"), (std::map<std::string, std::string>{{"PRIMARY", "a|b"}}));
  command.CreateIndexes();
  EXPECT_EQ(Indexes("k2"), (std::map<std::string, std::string>{{"PRIMARY", "a|b"}, {"ux", "a,b|x"}}));
  for (const char* index : {"\"ix_text\"", "\"ix_expr\"", "\"ux_part\""}) EXPECT_TRUE(Logged(index)) << index;

  // The two keys share their first 300 characters. If the key covered only 300 characters or
  // fewer, the second insert would be refused as a duplicate, so both counts of 2 show each text
  // key still tells the values apart.
  const std::string common(300, 'k');
  Target("insert into k1 (code) values ('" + common + "1'), ('" + common + "2')");
  Target("insert into k2 (a, b) values ('" + common + "1', 'b'), ('" + common + "2', 'b')");
  EXPECT_EQ(Rows("select count(*) from k1"), (std::vector<std::vector<std::string>>{{"2"}}));
  EXPECT_EQ(Rows("select count(*) from k2"), (std::vector<std::vector<std::string>>{{"2"}}));
}

TEST_F(CreateDestTableCommandTest, HostileNamesAreCreatedExactlyWithTheirOwnSettings) {
  // The names hold brackets, an equals sign and backquotes, each of which means quoting or syntax
  // in one SQL dialect or another.
  Source("create table \"[t]\" (\"a=b\" INTEGER DEFAULT 7, \"[c]\" TEXT, \"`d`\" VARCHAR(5) DEFAULT 'x', "
         "\"a\" VARCHAR(9))");
  Source("create index \"i=x\" on \"[t]\" (\"a=b\", \"`d`\")");
  Source("create table \"`x`\" (id INTEGER)");

  TCreateDestTableCommand command(mysql_);
  EXPECT_EQ(Create(command, "[t]"), "[t]");
  command.CreateIndexes();
  // The second table is created after CreateIndexes with the same command, which must still work
  // for it.
  EXPECT_EQ(Create(command, "`x`"), "`x`");

  EXPECT_EQ(
      Rows("select TABLE_NAME from information_schema.TABLES where TABLE_SCHEMA = :p0 order by 1", {schema_.Name()}),
      (std::vector<std::vector<std::string>>{{"[t]"}, {"`x`"}}));
  // INTEGER arrives as bigint(20) and TEXT as longtext, while VARCHAR keeps its declared length.
  EXPECT_EQ(Rows("select COLUMN_NAME, COLUMN_TYPE from information_schema.COLUMNS where TABLE_SCHEMA = :p0 and "
                 "TABLE_NAME = '[t]' order by ORDINAL_POSITION",
                 {schema_.Name()}),
            (std::vector<std::vector<std::string>>{
                {"a=b", "bigint(20)"}, {"[c]", "longtext"}, {"`d`", "varchar(5)"}, {"a", "varchar(9)"}}));
  const auto defaults = Defaults("[t]");
  EXPECT_EQ(defaults.at("a=b"), "7");
  EXPECT_EQ(defaults.at("`d`"), "x");
  EXPECT_EQ(defaults.at("a"), "<none>");
  EXPECT_EQ(Indexes("[t]"), (std::map<std::string, std::string>{{"i=x", "a=b|`d`"}}));
}

TEST_F(CreateDestTableCommandTest, TheStructureOfATableJustCreatedIsReadInTheRoundTripThatCreatesIt) {
  // Names that each quoting of the reading's statements must carry whole.
  for (const std::string name : {"plain", "it's", "back\\slash", "`q`"}) {
    SCOPED_TRACE(name);
    Source("create table \"" + name + "\" (id INTEGER, \"a'b\" TEXT)");
    TCreateDestTableCommand command(mysql_);
    ASSERT_EQ(Create(command, name), name);
    // A column added from elsewhere once the table is made is not in the reading, which travelled
    // right behind the statement that made the table.
    dac::Connection other = schema_.Connect();
    std::string quoted = "`";
    // Backquotes inside the name are doubled for the ALTER statement.
    for (const char c : name) quoted += c == '`' ? std::string("``") : std::string(1, c);
    other.ExecSQL("alter table " + quoted + "` add column later int");
    // This reading must still show only the two original fields, although the table has three by
    // now.
    const TTableStructureReading reading = mysql_.GetDictionary().ReadTableStructure(schema_.Name(), name);
    ASSERT_EQ(reading.Fields.size(), 2u);
    EXPECT_EQ(reading.Fields[0].Name, "id");
    EXPECT_EQ(reading.Fields[1].Name, "a'b");
    EXPECT_EQ(reading.FieldDBTypes.Count(), 2);
    EXPECT_EQ(reading.FieldDBTypes.Values("a'b"), "longtext");
    // Read again, it is read afresh.
    EXPECT_EQ(mysql_.GetDictionary().ReadTableStructure(schema_.Name(), name).Fields.size(), 3u);
  }
}

TEST_F(CreateDestTableCommandTest, ANameTheServerRefusesFailsWithTheServersMessage) {
  // The server refuses a trailing space and a four-byte character in a table name; the command's
  // exception must carry the server's own message.
  const std::pair<std::string, std::string> cases[] = {
      {"t ", "Incorrect table name 't '"},
      {"t\xF0\x9F\x98\x80", "Invalid utf8mb4 character string"},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    Source("create table \"" + name + "\" (id INTEGER)");
    TCreateDestTableCommand command(mysql_);
    try {
      Create(command, name);
      // Reached only when no exception came, which means the table was created.
      ADD_FAILURE() << "created";
    } catch (const rtl::Exception& e) {
      EXPECT_NE(e.Message().find(message), std::string::npos) << e.Message();
    }
  }
  // After the refusals, a fresh command still creates a table with a valid name.
  Source("create table fine (id INTEGER)");
  TCreateDestTableCommand command(mysql_);
  EXPECT_EQ(Create(command, "fine"), "fine");
}

} // namespace
