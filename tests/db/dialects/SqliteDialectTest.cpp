/*
 * Runs the shared dialect checks for TSqliteDBHelper on a new SQLite file for each test, plus
 * cases specific to SQLite. These cover the DB2 helper's record-count decision, read from a
 * version table faked in an attached file. They also cover date and time text from
 * FieldValueToText, invalid dates that raise, and a reopen that leaves a SQLite session alone.
 * Plain tests for GetConnectionText and SetNumberDisplayFormats follow, and these need no open
 * database.
 */
#include "base/ConnectionText.h"
#include "db/dialects/DB2DBHelper.h"
#include "db/dialects/SqliteDBHelper.h"
#include "db/transfer/FieldValueText.h"

#include "DialectChecks.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Lists every table in the main database; CheckHostileNames and CheckRawNames compare against this
// catalogue.
constexpr const char* kListTables = "SELECT name FROM sqlite_master WHERE type='table'";

/// A fresh SQLite database file.
class SqliteDialectTest : public ::testing::Test {
protected:
  void SetUp() override {
    connection_.SetDatabase(temp_.File("dialect.db"));
    // Lets Connect create the file, which does not yet exist in the temporary directory.
    connection_.SetSpecificOption("ForceCreateDatabase", "True");
    connection_.Connect();
  }

  testsupport::TempDir temp_;
  // Declared after temp_, so it is destroyed before temp_.
  dac::Connection connection_{"SQLite"};
  TSqliteDBHelper helper_;
};

TEST_F(SqliteDialectTest, HostileNamesCreateExactlyTheNamedTable) {
  // SQLite calls its primary database main; the other checks pass an empty schema.
  dialectchecks::CheckHostileNames(connection_, helper_, "main", kListTables);
}

TEST_F(SqliteDialectTest, RawNamesReachExactlyTheirOwnTableAndColumn) {
  dialectchecks::CheckRawNames(
      connection_, helper_, "main",
      {"[t]", "\"t\"", "`t`", " t ", "t ", "[t", "a]b", "`a]``b`", "[a]]b]", "x]; drop table t; --"}, kListTables);
}

TEST_F(SqliteDialectTest, LiteralsReadBackByteExact) { dialectchecks::CheckLiteralRoundTrip(connection_, helper_, ""); }

TEST_F(SqliteDialectTest, UpsertOfAKeyOnlyTableKeepsTheRow) {
  dialectchecks::CheckUpsertOfKeyOnlyTable(connection_, helper_, "");
}

TEST_F(SqliteDialectTest, UpsertUpdatesTheRowWithTheSameKey) { dialectchecks::CheckUpsert(connection_, helper_, ""); }

TEST_F(SqliteDialectTest, LimitFormReturnsTheFirstRowsOnly) { dialectchecks::CheckLimit(connection_, helper_); }

TEST_F(SqliteDialectTest, DB2CountDecisionReadsTheServerVersionCatalogue) {
  // A second file attached as sysibm gives SQLite a sysibm.sysversions table for the DB2 helper's
  // query to read.
  connection_.ExecSQL("ATTACH DATABASE '" + temp_.File("sysibm.db") + "' AS sysibm");
  connection_.ExecSQL("CREATE TABLE sysibm.sysversions (VERSIONNUMBER varchar(20))");
  const TDB2DBHelper db2;
  // An empty version table gives true.
  EXPECT_TRUE(db2.CanQueryRecordCount(connection_, "select 1")) << "no version row";

  connection_.ExecSQL("INSERT INTO sysibm.sysversions VALUES ('6010700')");
  // The two version rows turn the decision from false to true; only the stored text changes
  // between them.
  EXPECT_FALSE(db2.CanQueryRecordCount(connection_, "select 1"));

  connection_.ExecSQL("UPDATE sysibm.sysversions SET VERSIONNUMBER = '11050000'");
  EXPECT_TRUE(db2.CanQueryRecordCount(connection_, "select 1"));
}

TEST_F(SqliteDialectTest, DateFieldsReadInTheStandardForms) {
  connection_.ExecSQL("CREATE TABLE d (id int, d DATE, t TIME, dt DATETIME, s varchar(30))");
  connection_.ExecSQL("INSERT INTO d VALUES "
                      "(1, '2021-03-05', '14:07:09', '2021-03-05 14:07:09', '2021-03-05 14:07:09'),"
                      "(2, '2021-03-05', '14:07:09.999', '2021-03-05T14:07:09.4567', 'x'),"
                      "(3, NULL, NULL, '2021-03-05', NULL)");
  // In row 2, fractions are dropped rather than rounded, the T separator is accepted, and the
  // varchar s keeps its text. In row 3, a date alone in a DATETIME reads with a midnight time.
  const std::vector<std::vector<std::string>> expected{
      {"2021-03-05", "14:07:09", "2021-03-05 14:07:09", "2021-03-05 14:07:09"},
      {"2021-03-05", "14:07:09", "2021-03-05 14:07:09", "x"},
      {"", "", "2021-03-05 00:00:00", ""},
  };
  dac::Query query(connection_);
  query.SetSQL("SELECT d, t, dt, s FROM d ORDER BY id");
  query.Open();
  for (const auto& row : expected) {
    ASSERT_FALSE(query.Eof());
    for (std::size_t field = 0; field < row.size(); ++field) {
      // The record number and field index identify a failing cell.
      SCOPED_TRACE(std::to_string(query.RecNo()) + "/" + std::to_string(field));
      EXPECT_EQ(FieldValueToText(query, field), row[field]);
    }
    query.Next();
  }
}

TEST_F(SqliteDialectTest, ADateFieldHoldingNoDateRaisesForTheCallerToFallBack) {
  connection_.ExecSQL("CREATE TABLE d (dt DATETIME)");
  // Words, impossible days and hours, an all-zero date, and trailing text after a valid date must
  // each fail.
  for (const std::string value : {"yesterday", "2021-02-30", "2021-03-05 25:00:00", "0000-00-00", "2021-03-05x"}) {
    SCOPED_TRACE(value);
    // The table is emptied each time, so the query reads only the current value.
    connection_.ExecSQL("DELETE FROM d");
    connection_.ExecSQL("INSERT INTO d VALUES ('" + helper_.EscapeStringLiteral(value) + "')");
    dac::Query query(connection_);
    query.SetSQL("SELECT dt FROM d");
    query.Open();
    EXPECT_THROW(FieldValueToText(query, 0), rtl::EConvertError);
  }
}

TEST_F(SqliteDialectTest, ReopeningLeavesConnectionsOfOtherKindsAlone) {
  // A TEMP table lives only in this session, so the later INSERT succeeds only if
  // ReopenDBFConnection did not close and reopen the session.
  connection_.ExecSQL("CREATE TEMP TABLE scratch (v int)");
  ReopenDBFConnection(connection_);
  EXPECT_TRUE(connection_.Connected());
  EXPECT_NO_THROW(connection_.ExecSQL("INSERT INTO scratch VALUES (1)")) << "the session was not reopened";
}

TEST(ConnectionText, DescribesWhatIsSet) {
  struct Case {
    std::string user, server;
    int port;
    std::string database, expected;
  };
  // Parts appear only when set. A port of zero or less and an empty database are left out, a user
  // alone still keeps its @, and a database alone is the whole text.
  const Case cases[] = {
      {"joe", "db.example", 3306, "shop", "joe@db.example:3306:shop"},
      {"joe", "db.example", 0, "", "joe@db.example"},
      {"", "db.example", 3306, "", "db.example:3306"},
      {"joe", "", 0, "", "joe@"},
      {"", "", 0, "/data/source.db", "/data/source.db"},
      {"", "", -1, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    dac::Connection connection("MySQL");
    connection.SetUsername(c.user);
    connection.SetServer(c.server);
    connection.SetPort(c.port);
    connection.SetDatabase(c.database);
    EXPECT_EQ(GetConnectionText(connection), c.expected);
  }
}

TEST(NumberDisplayFormats, OnePerFieldByType) {
  using dac::FieldType;
  const std::vector<dac::FieldDef> fields{
      {"a", FieldType::ftSmallint}, {"b", FieldType::ftInteger},        {"c", FieldType::ftWord},
      {"d", FieldType::ftAutoInc},  {"e", FieldType::ftFloat, 0, 4, 0}, {"f", FieldType::ftBCD, 0, 10, 2},
      {"g", FieldType::ftLargeint}, {"h", FieldType::ftString, 20},     {"i", FieldType::ftCurrency},
  };
  // A stale entry shows that the list is replaced with one format per field, not appended to.
  std::vector<std::string> formats{"stale"};
  SetNumberDisplayFormats(fields, formats);
  // The integer kinds get #0. The float and BCD fields get as many # decimals as the 4 and the 2
  // in their definitions. Large integers, strings and currency get an empty format.
  EXPECT_EQ(formats, (std::vector<std::string>{"#0", "#0", "#0", "#0", "#0.####", "#0.##", "", "", ""}));
}

} // namespace
