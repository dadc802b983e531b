/*
 * Runs the shared dialect checks and MySQL-specific cases for TMysqlDBHelper, on a MariaDB schema
 * made for each test. It checks that AdjustColumnTypes turns long varchar columns into text so
 * that a wide utf8mb4 table can be created. It checks that FieldValueToText gives date and time
 * fields in fixed forms, and raises when a TIME value cannot be converted. The hostile-schema
 * tests create a second database, run a check inside it and drop it afterwards.
 */
#include "db/dialects/MysqlDBHelper.h"
#include "db/transfer/FieldValueText.h"

#include "DialectChecks.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"
#include "support/MysqlSchema.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// A schema of its own on the private MariaDB.
class MysqlDialectTest : public ::testing::Test {
protected:
  // Declared before connection_, because members are initialised in declaration order and
  // connection_ comes from this schema's Connect.
  testsupport::MysqlSchema schema_;
  dac::Connection connection_ = schema_.Connect();
  TMysqlDBHelper helper_;

  // Catalogue query that lists a schema's tables. The schema name is escaped because the
  // hostile-schema tests put quotes and backquotes in it.
  std::string TablesOf(const std::string& schema) const {
    return "SELECT table_name FROM information_schema.tables WHERE table_schema = '" +
           helper_.EscapeStringLiteral(schema) + "'";
  }
};

TEST_F(MysqlDialectTest, HostileNamesCreateExactlyTheNamedTable) {
  dialectchecks::CheckHostileNames(connection_, helper_, schema_.Name(), TablesOf(schema_.Name()));
}

TEST_F(MysqlDialectTest, HostileNamesStayInsideAHostileSchema) {
  // The appended backquote and dot must stay inside the database name rather than split it into a
  // database and a table.
  const std::string schema = schema_.Name() + "`x.y";
  connection_.ExecSQL("CREATE DATABASE " + helper_.QuoteName(schema));
  dialectchecks::CheckHostileNames(connection_, helper_, schema, TablesOf(schema));
  connection_.ExecSQL("DROP DATABASE " + helper_.QuoteName(schema));
}

TEST_F(MysqlDialectTest, RawNamesReachExactlyTheirOwnTableAndColumnInAHostileSchema) {
  const std::string schema = schema_.Name() + " `s` [x]";
  // Created through QuoteRawName, so the blanks, backquotes and brackets become part of the
  // database name exactly as written.
  connection_.ExecSQL("CREATE DATABASE " + helper_.QuoteRawName(schema));
  dialectchecks::CheckRawNames(connection_, helper_, schema,
                               {"[t]", "\"t\"", "`t`", " t", "``t``", "x`; drop table t; --"}, TablesOf(schema));
  connection_.ExecSQL("DROP DATABASE " + helper_.QuoteRawName(schema));
}

TEST_F(MysqlDialectTest, LiteralsReadBackByteExact) {
  dialectchecks::CheckLiteralRoundTrip(connection_, helper_, schema_.Name());
}

// Under NO_BACKSLASH_ESCAPES a backslash is an ordinary character and a backslash before a quote
// no longer keeps the quote inside the literal: the dialect bound to the session spells every
// value the way that session reads it.
TEST_F(MysqlDialectTest, LiteralsReadBackByteExactInEitherSessionMode) {
  for (const std::string mode : {"STRICT_ALL_TABLES", "STRICT_ALL_TABLES,NO_BACKSLASH_ESCAPES"}) {
    SCOPED_TRACE("sql_mode " + mode);
    connection_.ExecSQL("SET SESSION sql_mode = '" + mode + "'");
    // A fresh helper is bound to the connection after each SET, so it is bound while the mode
    // under test is in force.
    TMysqlDBHelper bound;
    bound.SetConnection(connection_);
    dialectchecks::CheckLiteralRoundTrip(connection_, bound, schema_.Name());
  }
}

TEST_F(MysqlDialectTest, UpsertOfAKeyOnlyTableKeepsTheRow) {
  dialectchecks::CheckUpsertOfKeyOnlyTable(connection_, helper_, schema_.Name());
}

TEST_F(MysqlDialectTest, UpsertUpdatesTheRowWithTheSameKey) {
  dialectchecks::CheckUpsert(connection_, helper_, schema_.Name());
}

TEST_F(MysqlDialectTest, LimitFormReturnsTheFirstRowsOnly) { dialectchecks::CheckLimit(connection_, helper_); }

// The total of 15000 characters keeps a table of 4-byte characters (utf8mb4) within the
// server's 65535-byte row: such tables are the ones these cases create.
TEST_F(MysqlDialectTest, AdjustedColumnTypesMakeCreatableTables) {
  struct Case {
    int count;
    int size;
    int shortCount; ///< further varchar(250) columns, which always stay
    int textColumns;
  };
  // The expected text counts follow from the 15000 total. 58 x 255 = 14790 stays under it, so
  // nothing changes. 80 x 255 = 20400 and 100 x 255 = 25500 go over, and every long column becomes
  // text. In the last case the 60 varchar(300) columns become text while the 20 varchar(250)
  // columns stay.
  const Case cases[] = {{100, 255, 0, 100}, {80, 255, 0, 80}, {58, 255, 0, 0}, {60, 300, 20, 60}};
  for (const auto& [count, size, shortCount, textColumns] : cases) {
    SCOPED_TRACE(std::to_string(count) + " x varchar(" + std::to_string(size) + ") + " + std::to_string(shortCount));
    rtl::StringList columns;
    // Each entry has the form name=type. AdjustColumnTypes rewrites these pairs in place, and
    // Names and ValueFromIndex split them again below.
    for (int i = 0; i < count; ++i) columns.Add("c" + std::to_string(i) + "=varchar(" + std::to_string(size) + ")");
    for (int i = 0; i < shortCount; ++i) columns.Add("s" + std::to_string(i) + "=varchar(250)");
    helper_.AdjustColumnTypes(columns);

    std::string sql = "CREATE TABLE " + helper_.GetQualifiedTableName(schema_.Name(), "wide") + " (";
    for (int i = 0; i < columns.Count(); ++i) {
      sql += (i > 0 ? ", " : "") + helper_.QuoteName(columns.Names(i)) + " " + columns.ValueFromIndex(i);
    }
    sql += ") DEFAULT CHARSET=utf8mb4";
    ASSERT_NO_THROW(connection_.ExecSQL(sql));
    // Counts the columns the server actually stores as text, to confirm what the adjustment
    // changed.
    EXPECT_EQ(dialectchecks::QueryColumn(connection_, "SELECT count(*) FROM information_schema.columns "
                                                      "WHERE table_schema = '" +
                                                          schema_.Name() +
                                                          "' AND table_name = 'wide' AND data_type = 'text'"),
              std::vector<std::string>{std::to_string(textColumns)});
    connection_.ExecSQL("DROP TABLE wide");
  }
}

TEST_F(MysqlDialectTest, UnadjustedLongVarcharsExceedTheRowSize) {
  std::string sql = "CREATE TABLE wide (";
  // 100 x 255 characters at 4 bytes each is 102000 bytes, past the 65535-byte row limit, so
  // without adjustment the server refuses the table.
  for (int i = 0; i < 100; ++i) sql += (i > 0 ? ", c" : "c") + std::to_string(i) + " varchar(255)";
  sql += ") DEFAULT CHARSET=utf8mb4";
  EXPECT_THROW(connection_.ExecSQL(sql), rtl::EDatabaseError);
}

TEST_F(MysqlDialectTest, DateFieldsReadInTheStandardForms) {
  connection_.ExecSQL("CREATE TABLE d (id int, d DATE, t TIME, dt DATETIME(3), ts TIMESTAMP NULL)");
  connection_.ExecSQL("INSERT INTO d VALUES (1, '2021-03-05', '14:07:09', '2021-03-05 14:07:09.250', "
                      "'2021-03-05 14:07:09'), (2, NULL, NULL, NULL, NULL)");
  dac::Query query(connection_);
  query.SetSQL("SELECT d, t, dt, ts FROM d ORDER BY id");
  query.Open();
  std::vector<std::string> first, second;
  // The four fields of the first row are read, then those of the second, all-NULL row.
  for (std::size_t field = 0; field < 4; ++field) first.push_back(FieldValueToText(query, field));
  query.Next();
  for (std::size_t field = 0; field < 4; ++field) second.push_back(FieldValueToText(query, field));
  // The three fractional digits of the DATETIME(3) value do not appear in the text, and the
  // TIMESTAMP reads the same way.
  EXPECT_EQ(first, (std::vector<std::string>{"2021-03-05", "14:07:09", "2021-03-05 14:07:09", "2021-03-05 14:07:09"}));
  // A NULL of each type reads as an empty string.
  EXPECT_EQ(second, (std::vector<std::string>{"", "", "", ""}));
}

TEST_F(MysqlDialectTest, ATimeBeyondADayRaisesForTheCallerToFallBack) {
  connection_.ExecSQL("CREATE TABLE d (t TIME)");
  // A TIME value longer than 24 hours.
  connection_.ExecSQL("INSERT INTO d VALUES ('838:59:59')");
  dac::Query query(connection_);
  query.SetSQL("SELECT t FROM d");
  query.Open();
  // FieldValueToText raises EConvertError, while AsString still gives the server's own text, which
  // a caller can fall back to.
  EXPECT_THROW(FieldValueToText(query, 0), rtl::EConvertError);
  EXPECT_EQ(query.AsString(std::size_t{0}), "838:59:59");
}

} // namespace
