/*
 * Runs TUniDBReader against a MySQL schema made for each test, checking that every column type
 * reads back as text in one fixed form, how a record total is found or left at -1, and how a
 * preview limits a table read. Each test first fills tables through the fixture's connection, then
 * calls Read, which sets the source kind and SQL before Open; rows are then drained with ReadAll.
 * One test instead reads through a reader made by TDBConvertObjectFactory, whose dates keep the
 * server's own form.
 */
#include "db/transfer/UniDBReader.h"

#include "db/DBConvertObjectFactory.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "support/MysqlSchema.h"
#include "support/ReadAll.h"

#include <gtest/gtest.h>

namespace {

using dbtest::ReadAll;
using dbtest::Row;

class UniDBReaderMysql : public testing::Test {
protected:
  // The connection is built from schema in the initializer list, so schema must stay declared
  // before connection.
  UniDBReaderMysql() : connection(schema.Connect()) { reader.SetConnection(connection); }

  void Read(const std::string& kind, const std::string& sql) {
    reader.SetSourceKind(kind);
    reader.SetSql(sql);
    reader.Open();
  }

  testsupport::MysqlSchema schema;
  dac::Connection connection;
  TUniDBReader reader;
};

TEST_F(UniDBReaderMysql, EveryTypeClassReadsAsTextExactlyAsSpecified) {
  connection.ExecSQL("create table every (i bigint, u bigint unsigned, d decimal(30,10), f double, s varchar(20), "
                     "m longtext, vb varbinary(8), bn binary(3), bl longblob, bt bit(12), dt datetime(6), "
                     "da date, tm time, ts timestamp(3) null, zd date, nothing datetime) character set utf8mb4");
  // An empty sql_mode lets the server store the zero date '0000-00-00' into zd, which the strict
  // default modes would refuse.
  connection.ExecSQL("set session sql_mode = ''");
  dac::Query insert(connection);
  insert.SetSQL("insert into every values (:i, :u, :d, :f, :s, :m, :vb, :bn, :bl, b'101000000001', :dt, :da, :tm, "
                ":ts, '0000-00-00', null)");
  // Twelve bytes: quote, backslash, CR LF, an embedded NUL and a four-byte UTF-8 character, which
  // the utf8mb4 table must keep.
  const std::string hostile("a'b\\c\r\n\0\xF0\x9F\x98\x80", 12);
  insert.ParamByName("i").SetInt64(INT64_MIN);
  // The largest unsigned 64-bit value goes in as text, as it does not fit a signed 64-bit
  // parameter.
  insert.ParamByName("u").SetString("18446744073709551615");
  insert.ParamByName("d").SetString("12345678901234567890.0123456789");
  insert.ParamByName("f").SetFloat(2.5);
  insert.ParamByName("s").SetString("null");
  insert.ParamByName("m").SetString(hostile);
  insert.ParamByName("vb").SetBlob(std::string("\x00\xAB\xFF", 3));
  insert.ParamByName("bn").SetBlob("xyz");
  insert.ParamByName("bl").SetBlob(std::string("\x00\x01\xFE", 3));
  insert.ParamByName("dt").SetString("2021-03-05 14:07:09.654321");
  insert.ParamByName("da").SetString("2021-03-05");
  insert.ParamByName("tm").SetString("838:59:59");
  insert.ParamByName("ts").SetString("2021-03-05 14:07:09.123");
  insert.Execute();

  Read("Table", "select * from every");
  // Varbinary and binary read as uppercase hex, while longblob keeps its raw bytes. bit(12)
  // b'101000000001' is 0xA01, padded to two bytes as "0A01". Fractions of datetime and timestamp
  // are dropped, and NULL reads as empty text.
  const Row expected = {"-9223372036854775808",
                        "18446744073709551615",
                        "12345678901234567890.0123456789",
                        "2.5",
                        "null",
                        hostile,
                        "00ABFF",
                        "78797A",
                        std::string("\x00\x01\xFE", 3),
                        "0A01",
                        "2021-03-05 14:07:09",
                        "2021-03-05",
                        "838:59:59",
                        "2021-03-05 14:07:09",
                        "0000-00-00",
                        ""};
  const auto rows = ReadAll(reader);
  ASSERT_EQ(rows.size(), 1u);
  // Each failure is traced with its column's name, so a mismatch names the type class at fault.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(reader.GetFieldName(static_cast<int>(i)));
    EXPECT_EQ(rows[0][i], expected[i]);
  }
}

TEST_F(UniDBReaderMysql, WithoutTheStandardFormsDatesReadAsTheServerWritesThem) {
  connection.ExecSQL("create table d (dt datetime(6))");
  connection.ExecSQL("insert into d values ('2021-03-05 14:07:09.654321')");
  // The factory hands the choice to the readers it makes.
  TDBConvertObjectFactory factory({}, false);
  factory.SetConnection(connection);
  const std::unique_ptr<TUniDBReader> made = factory.CreateDBReader();
  made->SetSourceKind("Table");
  made->SetSql("select dt from d");
  made->Open();
  const auto rows = ReadAll(*made);
  // Unlike the fixture's reader, this one keeps all six fraction digits.
  EXPECT_EQ(rows, std::vector<Row>{{"2021-03-05 14:07:09.654321"}});
}

TEST_F(UniDBReaderMysql, RecordCountsFromTheDriverTheCountQueryOrNone) {
  connection.ExecSQL("create table numbers (n int)");
  connection.ExecSQL("insert into numbers values (1), (2), (3), (4)");
  struct Case {
    const char* sql;
    std::int64_t count;
    std::size_t rows;
  } cases[] = {
      {"select * from numbers where n > 1", 3, 3},
      {"select * from numbers where n in (select n from numbers where n < 4)", 3, 3},
      // Two columns of one name are a valid result but no valid derived table: the count
      // query fails and the run goes on without a total.
      {"select n, n from numbers where n in (select n from numbers)", -1, 4},
      // The driver's count wraps the statement the same way; when the wrapper fails, the
      // statement is still read in full, without a total.
      {"select n, n from numbers", -1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    Read("Query", c.sql);
    EXPECT_EQ(reader.GetRecordCount(), c.count);
    EXPECT_EQ(ReadAll(reader).size(), c.rows);
    // Closing before the next case lets Read open the reader again on another statement.
    reader.Close();
  }
}

TEST_F(UniDBReaderMysql, AScriptSourceReadsItsLastResult) {
  // Only the last statement returns rows, and a script gets no total, so the count stays -1.
  Read("Query", "create temporary table t (n int); insert into t values (5), (6); select n from t order by n");
  EXPECT_EQ(reader.GetRecordCount(), -1);
  EXPECT_EQ(ReadAll(reader), (std::vector<Row>{{"5"}, {"6"}}));
}

TEST_F(UniDBReaderMysql, PreviewOfATableAppendsTheLimit) {
  connection.ExecSQL("create table numbers (n int)");
  connection.ExecSQL("insert into numbers values (1), (2), (3)");
  reader.SetSourceKind("Table");
  reader.SetSql("select n from numbers order by n");
  // The preview appends "limit 2" to the statement, and the total reported is the limit: two of
  // the three rows.
  reader.OpenFirst(2);
  EXPECT_EQ(reader.GetSql(), "select n from numbers order by n limit 2");
  EXPECT_EQ(reader.GetRecordCount(), 2);
  EXPECT_EQ(ReadAll(reader), (std::vector<Row>{{"1"}, {"2"}}));
}

} // namespace
