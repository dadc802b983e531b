/*
 * Runs date values through the whole write path against a live server schema and compares what a
 * DATETIME(6) column holds afterwards. TTableStruct detects a column's format from one sample. Its
 * DateFormatParser then gives both the value text and the str_to_date format text, which the test
 * splices into an INSERT before reading the row back. One test drives TSqlCreator instead: it
 * builds a single statement for a "Detect Per Record" column and converts each value through
 * ConvertDateValue. Several tests require an exception, never a NULL row, for a value its format
 * cannot read.
 */
#include "formats/TableStruct.h"

#include "db/sql/SqlCreator.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"
#include "support/MysqlSchema.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// stored is compared as the text the server returns, which always carries six fraction digits,
// e.g. "12.1" comes back as "12.100000".
struct DateCase {
  std::string value;
  std::string stored; ///< the DATETIME(6) text the server keeps
};

// One value per detected format family: month names, 12-hour times, zones that are dropped,
// fractions, spreadsheet numbers and the ISODate wrapper.
const DateCase kDateCases[] = {
    {"2014-01-02 10:11:12", "2014-01-02 10:11:12.000000"},
    {"01/02/2014", "2014-01-02 00:00:00.000000"},
    {"13/02/2014", "2014-02-13 00:00:00.000000"},
    {"2014.01.02", "2014-01-02 00:00:00.000000"},
    {"20140102", "2014-01-02 00:00:00.000000"},
    {"1/2/14", "2014-01-02 00:00:00.000000"},
    {"02 Jan 2014", "2014-01-02 00:00:00.000000"},
    {"Jan 02, 2014", "2014-01-02 00:00:00.000000"},
    {"02-Jan-14", "2014-01-02 00:00:00.000000"},
    {"Mon, 02 Jan 2014", "2014-01-02 00:00:00.000000"},
    {"Thu, 02 Jan 2014 22:11:12 +0100", "2014-01-02 22:11:12.000000"},
    {"Tue Jan 02 10:11:12 +0100 2014", "2014-01-02 10:11:12.000000"},
    {"Tue Jan 02 2014 10:11:12 GMT+0100", "2014-01-02 10:11:12.000000"},
    {"02/Jan/2014:10:11:12 -0500", "2014-01-02 10:11:12.000000"},
    {"2014/01/02 PM 10:11:12", "2014-01-02 22:11:12.000000"},
    {"2014-01-02 AM 12:11:12", "2014-01-02 00:11:12.000000"},
    {"01/02/2014 03:04:05 PM", "2014-01-02 15:04:05.000000"},
    {"13/01/2014 12:04:05 AM", "2014-01-13 00:04:05.000000"},
    {"Jan 02 2014 10:11PM", "2014-01-02 22:11:00.000000"},
    {"2014-01-02T10:11:12", "2014-01-02 10:11:12.000000"},
    {"2014-01-02T10:11:12Z", "2014-01-02 10:11:12.000000"},
    {"2014-01-02T10:11:12+01:00", "2014-01-02 10:11:12.000000"},
    {"2014-01-02 10:11:12 UTC", "2014-01-02 10:11:12.000000"},
    {"2014-01-02 10:11:12.1", "2014-01-02 10:11:12.100000"},
    {"2014-01-02 10:11:12.123", "2014-01-02 10:11:12.123000"},
    {"2014-01-02T10:11:12.123456Z", "2014-01-02 10:11:12.123456"},
    {"2014-01-02 10:11:12.123456+01:00", "2014-01-02 10:11:12.123456"},
    {"2014-01-02 10:11:12.9081726", "2014-01-02 10:11:12.908172"},
    {"2014-01-02 10:11:12.9081726 +01:00", "2014-01-02 10:11:12.908172"},
    {"2014-01-02 10:11:12.123456789", "2014-01-02 10:11:12.123456"},
    {"ISODate(\"2014-01-02T10:11:12.345+0100\")", "2014-01-02 10:11:12.345000"},
    {"ISODate(\"2014-01-02T10:11:12.345Z\")", "2014-01-02 10:11:12.345000"},
    {"ISODate(\"2014-01-02T10:11:12Z\")", "2014-01-02 10:11:12.000000"},
    {"40000.5", "2009-07-06 12:00:00.000000"},
    {"40000", "2009-07-06 00:00:00.000000"},
};

class MysqlDatePath : public testing::Test {
protected:
  // Strict mode is set on the session before the table exists, so every insert in a test runs
  // under it.
  void SetUp() override {
    connection_.ExecSQL("SET SESSION sql_mode = 'STRICT_ALL_TABLES'");
    connection_.ExecSQL("CREATE TABLE t (id int PRIMARY KEY, v datetime(6))");
  }

  /// The column's date format as the destination structure detects it from samples.
  static std::string DetectColumnFormat(TTableStruct& table, const std::string& sample) {
    // The same table object is reused across calls. Each call resets the field list to "v", marks
    // it for auto detection and reads a one-row sample, then returns the format detection wrote
    // back into DateFormats.
    table.SetFieldNames({"v"});
    table.DateFormats.SetValues("v", "auto detect");
    table.ReadSourceSample({{sample}});
    return table.DateFormats.Values("v");
  }

  /// Inserts value through str_to_date with the column's format text, as the statement
  /// builder writes it, and reads back what the server stored.
  std::string StoreAndRead(TDateFormatParser& parser, int id, const std::string& value, const std::string& setting) {
    // The format text goes between quotes inside the SQL itself, while the value is a bound
    // parameter, matching how the statement builder writes it.
    const std::string sqlFormat = parser.GetSqlDateFormat(setting, dac::FieldType::ftDateTime);
    dac::Query insert(connection_);
    insert.SetSQL("INSERT INTO t (id, v) VALUES (:id, str_to_date(:v,'" + sqlFormat + "'))");
    insert.ParamByName("id").SetInt64(id);
    // ConvertValue can throw EConvertError here, before Execute, so a value the parser rejects
    // never reaches the server.
    insert.ParamByName("v").SetString(parser.ConvertValue(value, setting));
    insert.Execute();
    dac::Query select(connection_);
    select.SetSQL("SELECT v FROM t WHERE id = " + std::to_string(id));
    select.Open();
    // A NULL column is reported as the text "NULL", so a stored NULL fails the comparison visibly.
    return select.IsNull(0) ? "NULL" : select.AsString(std::size_t{0});
  }

  // schema_ is declared before connection_ so it is already built when the member initializer
  // calls Connect.
  testsupport::MysqlSchema schema_;
  dac::Connection connection_ = schema_.Connect();
};

TEST_F(MysqlDatePath, DetectedFormatsStoreExactlyTheWrittenDateTime) {
  TTableStruct table;
  table.SetDBType("MySQL");
  int id = 0;
  for (const auto& c : kDateCases) {
    // Each case detects its format from its own value, so the setting can change from row to row.
    // The ids increase so every primary key is distinct.
    const std::string setting = DetectColumnFormat(table, c.value);
    SCOPED_TRACE(c.value + " as " + setting);
    // The catch turns an exception into a failure for this case only, and the loop goes on with
    // the remaining cases.
    try {
      EXPECT_EQ(StoreAndRead(table.DateFormatParser(), ++id, c.value, setting), c.stored);
    } catch (const rtl::Exception& e) {
      ADD_FAILURE() << e.Message();
    }
  }
}

// One statement holds one format text, so a "detect per record" column writes every value,
// read by its own format, in one fixed form.
TEST_F(MysqlDatePath, DetectPerRecordStoresEveryValueOfOneColumnThroughOneStatement) {
  TTableStruct table;
  table.SetDBType("MySQL");
  table.TableName = "t";
  table.Schema = schema_.Name();
  table.LoadType = TLoadType::Append;
  // GetParamName(0) and GetParamName(1) below index these fields in this order, id then v.
  table.SetFieldNames({"id", "v"});
  table.FieldTypes.SetType("id", dac::FieldType::ftInteger);
  table.FieldTypes.SetType("v", dac::FieldType::ftDateTime);
  table.DateFormats.SetValues("v", "Detect Per Record");
  TSqlCreator creator;
  creator.SetTableStruct(table);
  dac::Query insert(connection_);
  // The statement is built once and reused for every row, so one format text must serve every
  // value of the column.
  insert.SetSQL(creator.BuildSql());
  int id = 0;
  for (const auto& c : kDateCases) {
    SCOPED_TRACE(c.value);
    insert.ParamByName(creator.GetParamName(0)).SetInt64(++id);
    try {
      insert.ParamByName(creator.GetParamName(1)).SetString(creator.ConvertDateValue("v", c.value));
      insert.Execute();
    } catch (const rtl::Exception& e) {
      ADD_FAILURE() << e.Message();
    }
  }
  // Neither a value of no known format nor one of no calendar day reaches the table as NULL.
  for (const std::string value : {"not a date", "2014-02-30 10:11:12", "31.31.2014"}) {
    SCOPED_TRACE(value);
    EXPECT_THROW(creator.ConvertDateValue("v", value), rtl::EConvertError);
  }

  dac::Query select(connection_);
  select.SetSQL("SELECT v FROM t ORDER BY id");
  select.Open();
  // Rows come back in id order, which is the order of kDateCases. If a case threw above, its id
  // held no row and later rows compare against the wrong case.
  for (const auto& c : kDateCases) {
    SCOPED_TRACE(c.value);
    ASSERT_FALSE(select.Eof());
    EXPECT_EQ(select.IsNull(0) ? "NULL" : select.AsString(std::size_t{0}), c.stored);
    select.Next();
  }
  // Reaching the end exactly here shows no extra rows were stored, including none from the
  // rejected values.
  EXPECT_TRUE(select.Eof());
}

TEST_F(MysqlDatePath, TimeWithDesignatorStoresItsTwentyFourHourClockTime) {
  // This test uses its own table with a TIME column, so it does not touch table t.
  connection_.ExecSQL("CREATE TABLE times (id int PRIMARY KEY, v time)");
  TTableStruct table;
  table.SetDBType("MySQL");
  auto& parser = table.DateFormatParser();
  // The format is detected once from a PM sample and then reused for all three values, including
  // the AM one.
  const std::string setting = DetectColumnFormat(table, "12:30:45 PM");
  const std::pair<std::string, std::string> cases[] = {
      {"12:30:45 PM", "12:30:45"}, {"03:04:05 PM", "15:04:05"}, {"12:04:05 AM", "00:04:05"}};
  int id = 0;
  for (const auto& [value, stored] : cases) {
    SCOPED_TRACE(value + " as " + setting);
    dac::Query insert(connection_);
    insert.SetSQL("INSERT INTO times (id, v) VALUES (:id, str_to_date(:v,'" +
                  parser.GetSqlDateFormat(setting, dac::FieldType::ftTime) + "'))");
    insert.ParamByName("id").SetInt64(++id);
    insert.ParamByName("v").SetString(parser.ConvertValue(value, setting));
    try {
      insert.Execute();
    } catch (const rtl::Exception& e) {
      ADD_FAILURE() << e.Message();
      // A failed insert has no row to read, so the read-back is skipped.
      continue;
    }
    dac::Query select(connection_);
    select.SetSQL("SELECT v FROM times WHERE id = " + std::to_string(id));
    select.Open();
    EXPECT_EQ(select.AsString(std::size_t{0}), stored);
  }
}

TEST_F(MysqlDatePath, ValueThatDoesNotFitItsFormatIsAnErrorNotANull) {
  TTableStruct table;
  table.SetDBType("MySQL");
  const std::string setting = DetectColumnFormat(table, "2014-01-02 10:11:12");
  int id = 0;
  // The format is the one detected from "2014-01-02 10:11:12". These values break it by layout, by
  // calendar day, by being no date at all, and by a minute of 61.
  for (const std::string value : {"02/01/2014 10:11:12", "2014-02-30 10:11:12", "not a date", "2014-01-02 10:61:12"}) {
    SCOPED_TRACE(value);
    // Read here or by the server, a value its format does not read is an error, never a NULL.
    EXPECT_THROW(StoreAndRead(table.DateFormatParser(), ++id, value, setting), rtl::Exception);
  }
  // A count of zero shows that no failing insert left a row behind, NULL or otherwise.
  dac::Query count(connection_);
  count.SetSQL("SELECT count(*) FROM t");
  count.Open();
  EXPECT_EQ(count.AsString(std::size_t{0}), "0");
}

TEST_F(MysqlDatePath, SpreadsheetValueThatIsNoNumberFailsBeforeTheServer) {
  TTableStruct table;
  table.SetDBType("MySQL");
  const std::string setting = DetectColumnFormat(table, "40000");
  // The setting was detected from the spreadsheet number "40000". The expected exception is the
  // parser's EConvertError rather than any server error, so "forty" fails before the insert runs.
  EXPECT_THROW(StoreAndRead(table.DateFormatParser(), 1, "forty", setting), rtl::EConvertError);
}

} // namespace
