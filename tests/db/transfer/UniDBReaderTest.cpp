/*
 * Tests the reader against a SQLite file made fresh for each test. Each test fills tables through
 * the fixture's connection and points the reader at a statement, either with ReadTable or with
 * SetSourceKind and SetSql. It then opens the reader whole with Open, or as a preview with
 * OpenFirst, and checks values, counts and positions. Values are compared as text, byte for byte,
 * through ReadAll. The reader is bound to the connection in the fixture's constructor, so every
 * test reads the database it filled.
 */
#include "db/transfer/UniDBReader.h"

#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"
#include "support/ReadAll.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using dbtest::ReadAll;
using dbtest::Row;
using testing::HasSubstr;

// Holds each byte value 0..255 once, in order, so a blob round trip shows any byte that is dropped
// or changed, and any cut at a zero byte.
std::string AllBytes() {
  std::string bytes(256, '\0');
  for (int i = 0; i < 256; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(i);
  return bytes;
}

class UniDBReaderSqlite : public testing::Test {
protected:
  // The members initialize in declaration order, so dir exists before the initializer opens
  // source.db inside it.
  UniDBReaderSqlite() : connection(dbtest::ConnectSqliteFile(dir, "source.db")) { reader.SetConnection(connection); }

  void MakeNumbers(int rows) {
    connection.ExecSQL("create table numbers (n integer, label varchar(20))");
    for (int i = 1; i <= rows; ++i)
      connection.ExecSQL("insert into numbers values (" + std::to_string(i) + ", 'row " + std::to_string(i) + "')");
  }

  // The kind "Table" matters for previews: OpenFirst adds a limit to a table's statement but runs
  // a "Query" unchanged.
  void ReadTable(const std::string& sql) {
    reader.SetSourceKind("Table");
    reader.SetSql(sql);
  }

  testsupport::TempDir dir;
  dac::Connection connection;
  TUniDBReader reader;
};

TEST_F(UniDBReaderSqlite, EveryTypeClassReadsAsTextByteExact) {
  connection.ExecSQL("create table every (i integer, r real, s varchar(10), m text, b blob, dt datetime, "
                     "da date, tm time, bo boolean, empty text)");
  // The explicit length 31 keeps the zero byte and "end" plus the four emoji bytes after it.
  // Without it the string would stop at the zero byte.
  const std::string hostile("O'Brien \"q\" \\ :p_x_0\r\n\0end \xF0\x9F\x98\x80", 31);
  dac::Query insert(connection);
  insert.SetSQL("insert into every values (:i, :r, :s, :m, :b, :dt, :da, :tm, :bo, :empty)");
  insert.ParamByName("i").SetInt64(INT64_MIN);
  // In doubles 0.1 + 0.2 is 0.30000000000000004, and the expected row shows the reader prints
  // those digits without rounding.
  insert.ParamByName("r").SetFloat(0.1 + 0.2);
  insert.ParamByName("s").SetString("null");
  insert.ParamByName("m").SetString(hostile);
  insert.ParamByName("b").SetBlob(AllBytes());
  insert.ParamByName("dt").SetString("2021-03-05 14:07:09.123456");
  insert.ParamByName("da").SetString("5.3.2021");
  insert.ParamByName("tm").SetString("14:07");
  insert.ParamByName("bo").SetBoolean(true);
  insert.ParamByName("empty").SetNull();
  insert.Execute();

  ReadTable("select * from every");
  reader.Open();
  ASSERT_EQ(reader.GetColumnCount(), 10);
  EXPECT_EQ(reader.GetFieldName(4), "b");
  // A true boolean reads as "1" and the NULL column as an empty text. The date columns read back
  // the texts exactly as they were inserted.
  const Row expected = {"-9223372036854775808",
                        "0.30000000000000004",
                        "null",
                        hostile,
                        AllBytes(),
                        "2021-03-05 14:07:09.123456",
                        "5.3.2021",
                        "14:07",
                        "1",
                        ""};
  EXPECT_EQ(ReadAll(reader), std::vector<Row>{expected});
}

TEST_F(UniDBReaderSqlite, RecordCountComesFromTheDriver) {
  MakeNumbers(7);
  ReadTable("select * from numbers where n > 2");
  reader.Open();
  // Of the 7 rows, n > 2 leaves 3..7, which is 5 rows. The count is known right after Open, before
  // any row is read.
  EXPECT_EQ(reader.GetRecordCount(), 5);
  EXPECT_EQ(ReadAll(reader).size(), 5u);
}

TEST_F(UniDBReaderSqlite, NullStandsApartFromEmptyTextAndEmptyBytes) {
  connection.ExecSQL("create table v (t text, b blob)");
  connection.ExecSQL("insert into v values (null, null), ('', x''), ('null', x'00')");
  ReadTable("select t, b from v order by rowid");
  reader.Open();
  struct Cell {
    std::string text;
    bool isNull;
  };
  // NULL and an empty text both read as "", and only the null flag tells them apart. x'00' reads
  // as one zero byte, not an empty text.
  const std::vector<std::vector<Cell>> expected = {
      {{"", true}, {"", true}}, {{"", false}, {"", false}}, {{"null", false}, {std::string(1, '\0'), false}}};
  for (const auto& row : expected) {
    ASSERT_TRUE(reader.HasNext());
    reader.Next();
    // Labels any failure with the record index, so it shows which row went wrong.
    SCOPED_TRACE(reader.GetRecordIndex());
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(reader.IsNullValue(i), row[i].isNull);
      EXPECT_EQ(reader.FilteredValue(i), row[i].text);
    }
  }
  EXPECT_FALSE(reader.HasNext());
}

TEST_F(UniDBReaderSqlite, ACountAskedWhileReadingIsTheWholeCountAndLeavesTheReadInPlace) {
  MakeNumbers(5);
  // The closing ";" and comment must not break the count's wrapping of the statement.
  ReadTable("select n from numbers order by n; -- all of them");
  reader.Open();
  reader.Next();
  reader.Next();
  // After two Next calls the count is still the whole 5. The current value stays "2", and reading
  // goes on at 3.
  EXPECT_EQ(reader.GetRecordCount(), 5);
  EXPECT_EQ(reader.GetValue(0), "2");
  EXPECT_EQ(ReadAll(reader), (std::vector<Row>{{"3"}, {"4"}, {"5"}}));
  EXPECT_EQ(reader.GetRecordCount(), 5);
}

/// A count asked while the reader stands on a first record holding a large value lets the
/// statement go and opens it again: the record, the rows after it and the row a failing value
/// stops at stay the same, for a table read whole and for a preview.
TEST_F(UniDBReaderSqlite, ACountBesideALargeFirstValueKeepsTheRecordsAndWhereAFailingOneStops) {
  // 5 << 20 is 5 MiB, filled with the varying bytes i * 7 % 251.
  std::string large(5 << 20, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 % 251);
  connection.ExecSQL("create table big (id integer, b blob)");
  dac::Query insert(connection);
  insert.SetSQL("insert into big values (1, :b), (2, x'00ff'), (3, x'01')");
  insert.ParamByName("b").SetBlob(large);
  insert.Execute();
  // json('not json') fails only when row 3 is stepped to, so rows 1 and 2 are read before the
  // error.
  connection.ExecSQL("create view failing as select id, case when id = 3 then json('not json') else b end as b "
                     "from big");
  const std::vector<Row> rows = {{"1", large}, {"2", std::string("\0\xff", 2)}, {"3", "\x01"}};
  const struct {
    const char* source;
    bool preview;
    std::int64_t count;
    std::size_t rowsBeforeFailure;
  } cases[] = {{"big", false, 3, 3}, {"big", true, 3, 3}, {"failing", false, 3, 2}, {"failing", true, -1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + (c.preview ? " preview" : ""));
    ReadTable(std::string("select id, b from ") + c.source);
    // The preview limit of 10 is above the 3 rows, so it cuts nothing.
    c.preview ? reader.OpenFirst(10) : reader.Open();
    EXPECT_EQ(reader.GetRecordCount(), c.count);
    // Even after the count, the first record still holds the whole large value.
    EXPECT_EQ(reader.GetValue(1), large);
    std::vector<Row> read;
    try {
      while (reader.HasNext()) {
        reader.Next();
        read.push_back({std::string(reader.GetValue(0)), std::string(reader.GetValue(1))});
      }
      // This line is reached only when no exception is thrown, so such a case must expect every
      // row.
      EXPECT_EQ(c.rowsBeforeFailure, rows.size());
    } catch (const rtl::Exception& e) {
      EXPECT_THAT(e.what(), HasSubstr("malformed JSON"));
    }
    // The rows read before a failure must be exactly the first rowsBeforeFailure rows, with none
    // lost or repeated.
    EXPECT_EQ(read, std::vector<Row>(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(c.rowsBeforeFailure)));
    // Closes the reader so that the next case can set its statement and open again.
    reader.Close();
  }
}

TEST_F(UniDBReaderSqlite, FirstNextLoadsTheFirstRecordAndCountsIt) {
  MakeNumbers(3);
  ReadTable("SELECT n FROM numbers ORDER BY n");
  reader.Open();
  // Open already loads the first record, at index 0. The first Next keeps the same value and
  // counts it as record 1.
  EXPECT_EQ(reader.GetValue(0), "1");
  EXPECT_EQ(reader.GetRecordIndex(), 0);
  reader.Next();
  EXPECT_EQ(reader.GetValue(0), "1");
  EXPECT_EQ(reader.GetRecordIndex(), 1);
  reader.Next();
  EXPECT_EQ(reader.GetValue(0), "2");
}

TEST_F(UniDBReaderSqlite, PreviewOfATableLimitsItsStatementAndRefusesAReopen) {
  MakeNumbers(5);
  ReadTable("select n from numbers order by n");
  reader.OpenFirst(2);
  // GetSql returns the statement as rewritten for the preview, with " limit 2" appended.
  EXPECT_EQ(reader.GetSql(), "select n from numbers order by n limit 2");
  EXPECT_EQ(reader.GetRecordCount(), 2);
  EXPECT_EQ(ReadAll(reader), (std::vector<Row>{{"1"}, {"2"}}));
  reader.Close();

  // After the preview the reader holds the limited statement. Open and a second OpenFirst both
  // throw until SetSql sets a plain statement again.
  EXPECT_THAT([&] { reader.Open(); }, testing::ThrowsMessage<rtl::Exception>(HasSubstr("preview statement")));
  EXPECT_THROW(reader.OpenFirst(2), rtl::Exception);

  reader.SetSql("select n from numbers order by n");
  reader.Open();
  EXPECT_EQ(ReadAll(reader).size(), 5u);
}

TEST_F(UniDBReaderSqlite, PreviewOfAQueryRunsTheQueryUnchanged) {
  MakeNumbers(5);
  reader.SetSourceKind("Query");
  reader.SetSql("select n from numbers");
  reader.OpenFirst(2);
  EXPECT_EQ(reader.GetSql(), "select n from numbers");
  // A query's preview still yields all 5 rows, because the limit of 2 is not applied to it.
  EXPECT_EQ(ReadAll(reader).size(), 5u);
  reader.Close();
  reader.Open();
  EXPECT_EQ(ReadAll(reader).size(), 5u);
}

TEST_F(UniDBReaderSqlite, GotoIndexSkipsRecordsAndChecksTheQuery) {
  MakeNumbers(4);
  ReadTable("select n from numbers order by n");
  // GotoIndex before Open throws "Query is not active".
  EXPECT_THAT([&] { reader.GotoIndex(0); }, testing::ThrowsMessage<rtl::Exception>("Query is not active"));
  reader.Open();
  reader.GotoIndex(0);
  // GotoIndex(2) lands on index 2, and ReadAll then returns 3 and 4, so the index counts records
  // already taken.
  reader.GotoIndex(2);
  EXPECT_EQ(reader.GetRecordIndex(), 2);
  EXPECT_EQ(ReadAll(reader), (std::vector<Row>{{"3"}, {"4"}}));
  EXPECT_THAT([&] { reader.GotoIndex(0); }, testing::ThrowsMessage<rtl::Exception>("Query is end"));
  EXPECT_THAT([&] { reader.Next(); }, testing::ThrowsMessage<rtl::Exception>("Query is end"));

  // Taking the last record leaves nothing to go to, asked or not whether there is more.
  reader.Open();
  // GotoIndex(3) followed by Next takes 4, the last row.
  reader.GotoIndex(3);
  reader.Next();
  EXPECT_EQ(reader.GetValue(0), "4");
  EXPECT_THAT([&] { reader.GotoIndex(0); }, testing::ThrowsMessage<rtl::Exception>("Query is end"));
}

TEST_F(UniDBReaderSqlite, GotoIndexBeyondTheEndStopsAtTheEnd) {
  MakeNumbers(2);
  ReadTable("select n from numbers");
  reader.Open();
  // Going to index 10 with only 2 rows stops at index 2 and raises no error.
  reader.GotoIndex(10);
  EXPECT_EQ(reader.GetRecordIndex(), 2);
  EXPECT_FALSE(reader.HasNext());
}

TEST_F(UniDBReaderSqlite, CloseForgetsFieldNamesAndCount) {
  MakeNumbers(2);
  ReadTable("select * from numbers");
  reader.Open();
  reader.Close();
  EXPECT_EQ(reader.GetColumnCount(), 0);
  EXPECT_EQ(reader.GetRecordCount(), 0);
}

TEST_F(UniDBReaderSqlite, FetchSizeOutsideItsRangeIsRefused) {
  // 65535 is the highest size accepted, and both 0 and 65536 are refused with the range message.
  reader.SetFetchRows(65535);
  EXPECT_EQ(reader.GetFetchRows(), 65535);
  for (const int rows : {0, 65536}) {
    SCOPED_TRACE(rows);
    EXPECT_THAT([&] { reader.SetFetchRows(rows); },
                testing::ThrowsMessage<rtl::Exception>("FetchRows must be 1..65535"));
  }
}

TEST_F(UniDBReaderSqlite, ATextThatIsNoPlainSelectRunsAsAScriptAndReadsItsLastResult) {
  MakeNumbers(3);
  // A leading space, a leading comment or a preceding statement each make the text no plain
  // select. The reader then runs it as a script, reports -1 as its count and reads the last
  // statement's rows.
  for (const char* sql :
       {" select n from numbers where n > 1", "-- the rows above one\nselect n from numbers where n > 1",
        "create table copy as select * from numbers; select n from copy where n > 1"}) {
    SCOPED_TRACE(sql);
    reader.SetSourceKind("Query");
    reader.SetSql(sql);
    reader.Open();
    EXPECT_EQ(reader.GetRecordCount(), -1);
    EXPECT_EQ(ReadAll(reader), (std::vector<Row>{{"2"}, {"3"}}));
    reader.Close();
  }
}

TEST_F(UniDBReaderSqlite, AFailingScriptStatementRaisesAndStopsTheScript) {
  MakeNumbers(1);
  reader.SetSourceKind("Query");
  // The first statement fails on a missing table. The count of 1 checked afterwards shows the
  // second insert never ran.
  reader.SetSql("insert into missing values (1); insert into numbers values (2, 'x'); select * from numbers");
  EXPECT_THROW(reader.Open(), rtl::EDatabaseError);
  dac::Query count(connection);
  count.SetSQL("select count(*) from numbers");
  count.Open();
  EXPECT_EQ(count.AsString(0), "1");
}

TEST_F(UniDBReaderSqlite, AFailedOpenRaisesTheDriverMessage) {
  ReadTable("select * from missing_table");
  // The driver's message, which names missing_table, reaches the raised exception.
  EXPECT_THAT([&] { reader.Open(); }, testing::ThrowsMessage<rtl::Exception>(HasSubstr("missing_table")));
}

} // namespace
