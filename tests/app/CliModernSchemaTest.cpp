/*
 * Builds the SQLite source from the table list in Fixture, then uses TaskWriter to save one
 * table-set session that pairs every table with "To Be Created" and appends rows. The session is
 * run by the program, and then each created table is checked in three ways. Its SHOW CREATE TABLE
 * text must equal the expected text, and its rows, read by the table's MySQL query, must equal the
 * SQLite query's rows. The test also inserts a row to check clock defaults on the server and reads
 * the run's log for lines about generated columns, dropped defaults and rejected numbers.
 */
#include "CliFixture.h"
#include "QueryRows.h"
#include "TaskWriter.h"
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/maps/NToNItemMapOptions.h"
#include "convert/options/ConvertMiscOptions.h"
#include "convert/options/ItemMapItem.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/task/ConvertSession.h"
#include "support/MysqlSchema.h"
#include "support/SqliteFile.h"

#include <gmock/gmock.h>

#include <map>

// A SQLite file of an ordinary modern schema copied whole by a table-set session of the program:
// generated and untyped columns, clock defaults, UNIQUE constraints, a WITHOUT ROWID table and
// numbers no MySQL column holds.

namespace clitest {
namespace {

using testing::HasSubstr;

/// Each table of the fixture with the statements that make and fill it.
struct FixtureTable {
  // The table's name in SQLite. The copy creates it under the same name in MySQL.
  std::string name;
  // The statements are run in order on the SQLite file: first create, then insert.
  std::vector<std::string> statements;
  /// What SHOW CREATE TABLE gives for the table the copy creates.
  std::string created;
  /// A query of every value; SQLite's is read on the source, MySQL's on the target.
  std::string sqliteRows;
  // The row queries differ when the two servers print the same value differently. For example, the
  // stamps query appends ".000000" on the SQLite side to match datetime(6).
  std::string mysqlRows;
};

// Every expected SHOW CREATE TABLE text ends with these table options.
const std::string kTableOptions = " ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin";

// Expected widths follow the longest value held. For example, loose.mixed holds 42, 'txt' and
// 3.25; cast to text, the longest is "3.25", so the column is varchar(4), and odd gets varchar(5)
// from 'seven'. In amounts, only ids 1 and 5 hold values MySQL can store. The rows with 9e999,
// 'NaN' and -9e999 are rejected, so the SQLite query reads just those two ids.
std::vector<FixtureTable> Fixture() {
  return {
      {"gen",
       {"create table gen (id integer primary key, a int, b int, c int generated always as (a+b) stored, "
        "d int as (a*2))",
        "insert into gen (id, a, b) values (1, 1, 2), (2, 10, -3), (3, null, 4)"},
       "CREATE TABLE `gen` (\n  `id` bigint(20) NOT NULL,\n  `a` bigint(20) DEFAULT NULL,\n"
       "  `b` bigint(20) DEFAULT NULL,\n  `c` bigint(20) DEFAULT NULL,\n  `d` bigint(20) DEFAULT NULL,\n"
       "  PRIMARY KEY (`id`)\n)" +
           kTableOptions,
       "select id, a, b, c, d from gen order by id", "select id, a, b, c, d from gen order by id"},
      {"loose",
       {"create table loose (id integer primary key, mixed, ints, odd whatever)",
        "insert into loose values (1, 42, 1, 'x'), (2, 'txt', 2, 5), (3, 3.25, -3000000000, null), "
        "(4, null, null, 'seven')"},
       "CREATE TABLE `loose` (\n  `id` bigint(20) NOT NULL,\n  `mixed` varchar(4) DEFAULT NULL,\n"
       "  `ints` bigint(20) DEFAULT NULL,\n  `odd` varchar(5) DEFAULT NULL,\n  PRIMARY KEY (`id`)\n)" +
           kTableOptions,
       "select id, cast(mixed as text), ints, cast(odd as text) from loose order by id",
       "select id, mixed, ints, odd from loose order by id"},
      {"stamps",
       {"create table stamps (id integer primary key, created datetime default current_timestamp, "
        "day date default CURRENT_DATE, at datetime default (datetime('now')), note text default (lower('X')))",
        "insert into stamps (id, created, day, at, note) values (1, '2024-05-06 07:08:09', '2024-05-06', "
        "'2024-05-06 07:08:10', 'n')"},
       "CREATE TABLE `stamps` (\n  `id` bigint(20) NOT NULL,\n"
       "  `created` datetime(6) DEFAULT current_timestamp(6),\n  `day` date DEFAULT curdate(),\n"
       "  `at` datetime(6) DEFAULT current_timestamp(6),\n  `note` longtext DEFAULT NULL,\n  PRIMARY KEY (`id`)\n)" +
           kTableOptions,
       "select id, created || '.000000', day, at || '.000000', note from stamps order by id",
       "select id, created, day, at, note from stamps order by id"},
      {"products",
       {"create table products (id integer primary key, name text not null collate nocase unique, a int, b text, "
        "unique (a, b))",
        "insert into products values (1, 'Apple', 1, 'x'), (2, 'pear', 1, 'yy'), (3, 'Fig', null, null)"},
       "CREATE TABLE `products` (\n  `id` bigint(20) NOT NULL,\n  `name` varchar(5) DEFAULT NULL,\n"
       "  `a` bigint(20) DEFAULT NULL,\n  `b` varchar(2) DEFAULT NULL,\n  PRIMARY KEY (`id`),\n"
       "  UNIQUE KEY `products_a_b_key` (`a`,`b`),\n  UNIQUE KEY `products_name_key` (`name`)\n)" +
           kTableOptions,
       "select id, name, a, b from products order by id", "select id, name, a, b from products order by id"},
      {"members",
       {"create table members (team int, person int, badge int, primary key (team, person), unique (team, badge))",
        "insert into members values (1, 1, 7), (1, 2, 8), (2, 1, 7)"},
       "CREATE TABLE `members` (\n  `team` bigint(20) NOT NULL,\n  `person` bigint(20) NOT NULL,\n"
       "  `badge` bigint(20) DEFAULT NULL,\n  PRIMARY KEY (`team`,`person`),\n"
       "  UNIQUE KEY `members_team_badge_key` (`team`,`badge`)\n)" +
           kTableOptions,
       "select team, person, badge from members order by team, person",
       "select team, person, badge from members order by team, person"},
      {"kv",
       {"create table kv (k text primary key, v int) without rowid", "insert into kv values ('a', 1), ('b', 2)"},
       "CREATE TABLE `kv` (\n  `k` varchar(768) NOT NULL,\n  `v` bigint(20) DEFAULT NULL,\n  PRIMARY KEY (`k`)\n)" +
           kTableOptions,
       "select k, v from kv order by k", "select k, v from kv order by k"},
      {"amounts",
       {"create table amounts (id integer primary key, amount numeric(6,2), ratio real)",
        "insert into amounts values (1, 1.5, 0.25), (2, 9e999, 1), (3, 'NaN', 2), (4, -2.25, -9e999), "
        "(5, 3, 0.5)"},
       "CREATE TABLE `amounts` (\n  `id` bigint(20) NOT NULL,\n  `amount` decimal(6,2) DEFAULT NULL,\n"
       "  `ratio` double DEFAULT NULL,\n  PRIMARY KEY (`id`)\n)" +
           kTableOptions,
       "select id, printf('%.2f', amount), ratio from amounts where id in (1, 5) order by id",
       "select id, amount, ratio from amounts order by id"},
  };
}

// The SQLite file is created in the fixture's folder. Each test saves its own session file before
// the run.
class CliModernSchemaTest : public CliTest {
protected:
  // tables_ is set by its member initializer before this body runs, and the base class has already
  // made dir_. Every statement of every table is executed on source.db.
  CliModernSchemaTest() {
    dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
    for (const FixtureTable& table : tables_)
      for (const std::string& statement : table.statements) source.ExecSQL(statement);
  }

  /// Every table paired with "To Be Created" in one table-set session, rows appended.
  void SaveToBeCreated(const std::string& file) const {
    // The target is the low-privilege user on the test's own schema. The std::nullopt third field
    // is left unset.
    TaskWriter writer(File("source.db"), {testsupport::MysqlUser(), schema_.Name(), std::nullopt});
    auto session = writer.NewSession("TableSetToTableSet");
    rtl::StringList names;
    // The reference casts throw std::bad_cast if NewSession("TableSetToTableSet") built options of
    // other types.
    auto& map = dynamic_cast<TNToNItemMapOptions&>(*session->ItemMapOptions);
    for (const FixtureTable& table : tables_) {
      // Each table name goes both into the source selection and into a map item paired with "To Be
      // Created".
      names.Add(table.name);
      map.Items.push_back(std::make_unique<TItemMapItem>(TItemMapItem{true, table.name, "To Be Created"}));
    }
    auto& sources = dynamic_cast<TNItemSourceSetOptions&>(*session->SourceSetOptions);
    dynamic_cast<TSchemaChoiceOptions&>(*sources.ChoiceOptions).SetSelectedItems(names);
    auto& container = dynamic_cast<TSchemaContainOptions&>(
        *dynamic_cast<TNItemDestSetOptions&>(*session->DestSetOptions).ContainOptions);
    container.SetSchema(schema_.Name());
    container.SetLoadType(TLoadType::Append);
    // The amounts table has three rows that must be rejected. With a limit of 100 they do not stop
    // the item, so the remaining rows are still copied.
    session->MiscOptions->ErrorsToAllow = 100;
    writer.Save(*session, file);
  }

  std::string ShowCreateTable(dac::Connection& target, const std::string& table) const {
    // SHOW CREATE TABLE returns the table name in column 0 and the statement in column 1. A NULL
    // cell comes back as the text "NULL".
    return QueryRows(target, "show create table " + testsupport::MysqlName(table)).at(0).at(1).value_or("NULL");
  }

  // Fixture() is called once for each test object, so every test gets its own copy of the list.
  const std::vector<FixtureTable> tables_ = Fixture();
};

TEST_F(CliModernSchemaTest, EveryTableIsCreatedWithItsTypesKeysAndDefaultsAndHoldsItsValues) {
  const std::string file = File("modern.ula");
  SaveToBeCreated(file);
  // The log file is also read after the run for the messages checked below.
  const CliResult result = Run({"session=" + file, "logfile=" + LogFile()});
  const std::string log = FileText(LogFile());
  // The rows of values no MySQL number holds are rejected: that item ends partly done.
  EXPECT_EQ(result.exitCode, 2) << result.err << log;

  dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
  dac::Connection target = schema_.Connect();
  for (const FixtureTable& table : tables_) {
    SCOPED_TRACE(table.name);
    EXPECT_EQ(ShowCreateTable(target, table.name), table.created);
    // For amounts, the MySQL query reads every row of the target. It must still match the SQLite
    // query for ids 1 and 5, because the rejected rows never reached the target.
    EXPECT_EQ(QueryRows(target, table.mysqlRows), QueryRows(source, table.sqliteRows));
  }

  // The server fills a left-out column by its default: the clock's time, as SQLite would.
  target.ExecSQL("insert into stamps (id) values (2)");
  // The three clock columns are checked against the server's clock within one minute. MySQL prints
  // the true comparison as "1".
  EXPECT_EQ(FirstValue(target, "select created between now(6) - interval 1 minute and now(6) and day = curdate() "
                               "and at between now(6) - interval 1 minute and now(6) from stamps where id = 2"),
            "1");

  // The run's log tells what a created table leaves different from its source.
  EXPECT_THAT(log, HasSubstr("Columns generated in the source table \"gen\", created as plain columns holding their "
                             "values: \"c\", \"d\""));
  // The lower('X') default is expected to be dropped. The log line says so, and the expected SHOW
  // CREATE TABLE text gives note DEFAULT NULL.
  EXPECT_THAT(log, HasSubstr("The default \"lower('X')\" of column \"note\" of \"stamps\" is not carried: an "
                             "expression MySQL cannot take"));

  // Each refused row names its column, the target table and the value.
  const std::string table = testsupport::MysqlName(schema_.Name()) + ".`amounts`";
  // In amounts, row 2 (9e999) is expected as 'inf' and row 3 as 'NaN', both in the amount column.
  for (const std::string value : {"inf", "NaN"})
    EXPECT_THAT(log, HasSubstr("Column amount of table " + table + ": '" + value + "' is not a number"));
  // Row 4's ratio of -9e999 is expected as '-inf' in the ratio column.
  EXPECT_THAT(log, HasSubstr("Column ratio of table " + table + ": '-inf' is not a number"));
}

} // namespace
} // namespace clitest
