#include "MysqlTarget.h"
#include "db/transfer/LoaderExecutor.h"
#include "db/transfer/MysqlWriter.h"
#include "db/transfer/UniDBReader.h"
#include "db/transfer/ValuesArrayExecutor.h"
#include "platform/dac/Query.h"
#include "rows/RowConverter.h"
#include "support/MemoryRejectedRows.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "support/WriteRows.h"
#include "support/WriterOfMethod.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using dac::FieldType;
using dbtest::FinishWriter;
using dbtest::MysqlTarget;
using dbtest::RestCall;
using dbtest::Row;
using dbtest::WriteRows;
using testing::HasSubstr;

using MysqlWriterOf = dbtest::WriterOfMethodOn<TMysqlWriter>;

std::string Joined(const dbtest::WriteOutcome& outcome) {
  std::string text;
  for (const auto& message : outcome.messages) text += message + "\n";
  for (const auto& error : outcome.errorTexts) text += error + "\n";
  return text;
}

/// The first values of the rejected-rows lines: "\"12\",..." gives 12.
std::set<int> RejectedIds(const std::string& lines) {
  std::set<int> ids;
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t end = lines.find("\r\n", at);
    ids.insert(std::stoi(lines.substr(at + 1, lines.find('"', at + 1) - at - 1)));
    at = end == std::string::npos ? lines.size() : end + 2;
  }
  return ids;
}

// A block the server refuses any row of is refused whole: every row of it is rejected in the
// form it was given, with one error entry naming the block's rows, and the next block starts
// from an empty table. The last, partial block is loaded and judged by WriteRest; a block loads
// while the next ones are collected, so its refusal may be reported by a later call.
TEST_F(MysqlTarget, LoaderRejectsEachRefusedBlockWhole) {
  connection.ExecSQL("create table t (id int not null, name varchar(20), unique key (id)) engine=InnoDB");
  connection.ExecSQL("insert into t values (5, 'seed'), (4100, 'seed')");
  MysqlWriterOf writer("loader");
  Bind(writer, "t", "Append", {{"id", FieldType::ftInteger}, {"name", FieldType::ftString}});
  std::vector<Row> rows;
  for (int i = 0; i < 4500; ++i) rows.push_back({std::to_string(i), "n\n" + std::to_string(i)});
  writer.BeforeWork();
  const auto outcome = WriteRows(writer, rows);
  writer.AfterWork();

  EXPECT_EQ(outcome.rejected, 2000 + 500);
  std::vector<std::string> entries;
  for (const std::string& text : outcome.errorTexts) {
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find("\r\n", at), text.size());
      if (end > at) entries.push_back(text.substr(at, end - at));
      at = end + 2;
    }
  }
  ASSERT_EQ(entries.size(), 2u) << testing::PrintToString(entries);
  EXPECT_THAT(entries[0], testing::StartsWith("At: 0-1999, "));
  EXPECT_THAT(entries[0], HasSubstr("Duplicate entry '5'"));
  EXPECT_THAT(entries[1], testing::StartsWith("At: 4000-4499, "));
  EXPECT_THAT(entries[1], HasSubstr("Duplicate entry '4100'"));
  EXPECT_THAT(outcome.failedRowsText, testing::StartsWith("\"0\",\"n0\"\r\n\"1\",\"n1\"\r\n"));
  std::set<int> expectedRejected;
  for (int i = 0; i < 2000; ++i) expectedRejected.insert(i);
  for (int i = 4000; i < 4500; ++i) expectedRejected.insert(i);
  EXPECT_EQ(RejectedIds(outcome.failedRowsText), expectedRejected);
  EXPECT_EQ(Committed("select count(*), min(id), max(id) from t where name <> 'seed'"),
            (std::vector<Row>{{"2000", "2000", "3999"}}));
  EXPECT_EQ(CountRows("t"), "2002");
}

// With "insert ignore" the server skips a duplicate and cuts or zeroes a bad value with a mere
// warning; such a batch is undone and replayed, and each row the server did not store as
// given is undone and rejected with the server's warning.
TEST_F(MysqlTarget, ValuesArrayStoresOnlyRowsTheServerKeepsAsGiven) {
  connection.ExecSQL("create table t (id int not null, name varchar(5), n int, unique key (id)) engine=InnoDB");
  connection.ExecSQL("insert into t values (1, 'seed', 0)");
  MysqlWriterOf writer("values_array");
  Bind(writer, "t", "Append",
       {{"id", FieldType::ftInteger}, {"name", FieldType::ftString}, {"n", FieldType::ftString}});
  writer.BeforeWork();
  const auto outcome =
      WriteRows(writer, {{"1", "dup", "1"}, {"2", "too\r\nlong", "2"}, {"3", "abc", "abc"}, {"4", "fine", "4"}});
  writer.AfterWork();

  EXPECT_EQ(outcome.rejected, 3);
  EXPECT_THAT(outcome.messages, testing::ElementsAre("Write error at index:  0 1 2"));
  const std::string errors = Joined(outcome);
  EXPECT_THAT(errors, HasSubstr("At: 0, Warning 1062: Duplicate entry '1'"));
  EXPECT_THAT(errors, HasSubstr("At: 1, Warning 1265: Data truncated for column 'name'"));
  EXPECT_THAT(errors, HasSubstr("At: 2, Warning 1366: Incorrect integer value: 'abc' for column"));
  EXPECT_EQ(outcome.failedRowsText, "\"1\",\"dup\",\"1\"\r\n\"2\",\"too long\",\"2\"\r\n\"3\",\"abc\",\"abc\"\r\n");
  EXPECT_EQ(Committed("select id, name, n from t order by id"),
            (std::vector<Row>{{"1", "seed", "0"}, {"4", "fine", "4"}}));
}

TEST_F(MysqlTarget, InsertOnlyMethodsRefuseLoadTypesThatUpdate) {
  connection.ExecSQL("create table t (id int, v int) engine=InnoDB");
  for (const char* method : {"loader", "values_array"}) {
    for (const char* loadType : {"Update", "Upsert"}) {
      SCOPED_TRACE(std::string(method) + " " + loadType);
      MysqlWriterOf writer(method);
      Bind(writer, "t", loadType, {{"id", FieldType::ftInteger}, {"v", FieldType::ftInteger}});
      tableStruct.UpdateKey = "id";
      try {
        writer.BeforeWork();
        FAIL() << "prepared";
      } catch (const std::exception& e) {
        EXPECT_THAT(e.what(), HasSubstr(std::string("\"") + method + "\""));
        EXPECT_THAT(e.what(), HasSubstr(std::string("\"") + loadType + "\""));
      }
    }
  }
}

TEST_F(MysqlTarget, SimpleUpsertRefusesADestinationWithoutItsUpdateKey) {
  connection.ExecSQL("create table t (id int, v int) engine=InnoDB");
  connection.ExecSQL("insert into t values (1, 1), (2, 2)");
  MysqlWriterOf writer("simple_upsert");
  Bind(writer, "t", "Upsert", {{"id", FieldType::ftInteger}, {"v", FieldType::ftInteger}});
  tableStruct.UpdateKey = "key";
  EXPECT_THROW(writer.BeforeWork(), std::exception);
  EXPECT_EQ(Committed("select id, v from t order by id"), (std::vector<Row>{{"1", "1"}, {"2", "2"}}));
}

// Keys that exist are updated, new ones inserted once; a second run finds every key, also
// where its values did not change, and adds nothing. A row whose update fails leaves the table
// as it was.
TEST_F(MysqlTarget, SimpleUpsertWithoutUniqueKeyUpdatesOrInsertsOnce) {
  connection.ExecSQL("create table t (id int, name varchar(8)) engine=InnoDB");
  connection.ExecSQL("insert into t values (1, 'old'), (2, 'same')");
  const std::vector<Row> rows{{"1", "new"}, {"2", "same"}, {"3", "added"}, {"2", "far too long"}};
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    MysqlWriterOf writer("simple_upsert");
    Bind(writer, "t", "Upsert", {{"id", FieldType::ftInteger}, {"name", FieldType::ftString}});
    tableStruct.UpdateKey = "id";
    writer.BeforeWork();
    const auto outcome = WriteRows(writer, rows);
    writer.AfterWork();
    EXPECT_EQ(outcome.rejected, 1);
    EXPECT_THAT(Joined(outcome), HasSubstr("Data too long for column 'name'"));
    EXPECT_EQ(Committed("select id, name from t order by id"),
              (std::vector<Row>{{"1", "new"}, {"2", "same"}, {"3", "added"}}));
  }
}

// Without strict mode the server would cut the text and only warn; the row's update is undone.
TEST_F(MysqlTarget, SimpleUpsertUndoesARowTheServerWarnsAbout) {
  connection.ExecSQL("SET SESSION sql_mode = ''");
  connection.ExecSQL("create table t (id int, name varchar(5)) engine=InnoDB");
  connection.ExecSQL("insert into t values (1, 'old')");
  dbtest::WriterOfMethod writer("simple_upsert");
  Bind(writer, "t", "Upsert", {{"id", FieldType::ftInteger}, {"name", FieldType::ftString}});
  tableStruct.UpdateKey = "id";
  writer.BeforeWork();
  const auto outcome = WriteRows(writer, {{"1", "much too long"}, {"2", "also too long"}});
  writer.AfterWork();
  EXPECT_EQ(outcome.rejected, 2);
  EXPECT_THAT(Joined(outcome), HasSubstr("Warning 1265: Data truncated for column 'name'"));
  EXPECT_EQ(Committed("select id, name from t order by id"), (std::vector<Row>{{"1", "old"}}));
}

class AbandonedRows : public MysqlTarget, public testing::WithParamInterface<std::string> {};

// A row whose value cannot be converted is abandoned after some of its values were set; the
// next row, all NULL markers, stores NULLs and nothing of the abandoned one.
TEST_P(AbandonedRows, LeaveNothingForTheNextRow) {
  connection.ExecSQL("create table t (id int, n bigint, d datetime, m decimal(10,2)) engine=InnoDB");
  MysqlWriterOf writer(GetParam());
  Bind(writer, "t", "Append",
       {{"id", FieldType::ftInteger},
        {"n", FieldType::ftLargeint},
        {"d", FieldType::ftDateTime},
        {"m", FieldType::ftBCD}});
  tableStruct.UpdateKey = "id";
  writer.BeforeWork();
  const auto outcome = WriteRows(writer, {{"1", "77", "2024-01-02 03:04:05", "oops"}, {"2", "null", "(null)", "N/A"}});
  writer.AfterWork();
  EXPECT_EQ(outcome.rejected, 1);
  EXPECT_EQ(Committed("select id, n, d, m from t"), (std::vector<Row>{{"2", "<null>", "<null>", "<null>"}}));
}

INSTANTIATE_TEST_SUITE_P(Strategies, AbandonedRows,
                         testing::Values("loader", "values_array", "simple_upsert", "batch_operate", "one_by_one"));

class UnfinishedRuns : public MysqlTarget, public testing::WithParamInterface<std::string> {};

// A run that ends without WriteRest still stores its buffered rows when the writer finishes.
TEST_P(UnfinishedRuns, StoreBufferedRowsAtFinish) {
  connection.ExecSQL("create table t (id int) engine=InnoDB");
  MysqlWriterOf writer(GetParam());
  Bind(writer, "t", "Append", {{"id", FieldType::ftInteger}});
  writer.BeforeWork();
  EXPECT_EQ(WriteRows(writer, {{"1"}, {"2"}, {"3"}}, RestCall::Skip).rejected, 0);
  dbtest::WriteOutcome outcome;
  FinishWriter(writer, outcome);
  EXPECT_THAT(outcome.messages, testing::IsEmpty());
  EXPECT_EQ(CountRows("t"), "3");
}

INSTANTIATE_TEST_SUITE_P(Strategies, UnfinishedRuns, testing::Values("loader", "values_array"));

// One statement of these rows would be larger than the server accepts: they go out in parts,
// a row larger than the limit on its own is rejected unsent, and the connection stays usable.
TEST_F(MysqlTarget, ValuesArrayKeepsEveryStatementWithinThePacketLimit) {
  connection.ExecSQL("create table t (id int, body longtext) engine=InnoDB");
  const auto packet = std::stoull(Committed("select @@max_allowed_packet").at(0).at(0));
  constexpr int kRows = 100;
  const std::string body(3 << 20, 'b');
  ASSERT_GT(kRows * body.size(), packet);
  MysqlWriterOf writer("values_array");
  Bind(writer, "t", "Append", {{"id", FieldType::ftInteger}, {"body", FieldType::ftMemo}});
  std::vector<Row> rows;
  for (int i = 0; i < kRows; ++i) rows.push_back({std::to_string(i), body});
  rows.push_back({"100", std::string(packet, 'x')});
  rows.push_back({"101", "small"});
  writer.BeforeWork();
  const auto outcome = WriteRows(writer, rows);
  writer.AfterWork();
  EXPECT_EQ(outcome.rejected, 1);
  EXPECT_THAT(Joined(outcome), HasSubstr("At: 100, The row is "));
  EXPECT_EQ(Committed("select count(*), sum(length(body) = " + std::to_string(body.size()) + "), max(id) from t"),
            (std::vector<Row>{{"101", "100", "101"}}));
  EXPECT_EQ(dbtest::SelectRows(connection, "select 1"), (std::vector<Row>{{"1"}}));
}

struct SqlModeCase {
  const char* method;
  bool noBackslashEscapes;
};

class LiteralsInStatements : public MysqlTarget, public testing::WithParamInterface<SqlModeCase> {};

// Names that hold keywords and quotes, values that would end a literal or begin a comment: all
// arrive byte for byte, under either reading of backslashes, and touch nothing else.
TEST_P(LiteralsInStatements, ArriveByteExactAndTouchNothingElse) {
  const SqlModeCase& c = GetParam();
  if (c.noBackslashEscapes) connection.ExecSQL("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'");
  connection.ExecSQL("create table `my values` (`values` int, `a``b` varchar(100), `insert into` longblob) "
                     "character set utf8mb4 engine=InnoDB");
  connection.ExecSQL("create table bystander (id int) engine=InnoDB");
  connection.ExecSQL("insert into bystander values (1)");
  const std::vector<std::string> texts{"it's",
                                       "back\\slash\\",
                                       "\\'); drop table bystander; -- ",
                                       "'),('9',(select 'x'),'",
                                       "-- comment",
                                       "\\\\'\\",
                                       "a\"b`c",
                                       "x' or '1'='1",
                                       ""};
  MysqlWriterOf writer(c.method);
  Bind(writer, "my values", c.method == std::string("simple_upsert") ? "Upsert" : "Append",
       {{"values", FieldType::ftInteger}, {"a`b", FieldType::ftString}, {"insert into", FieldType::ftBlob}});
  tableStruct.UpdateKey = "values";
  std::vector<Row> rows;
  for (std::size_t i = 0; i < texts.size(); ++i)
    rows.push_back({std::to_string(i), texts[i], texts[i] + '\0' + "\xff"});
  writer.BeforeWork();
  const auto outcome = WriteRows(writer, rows);
  writer.AfterWork();
  ASSERT_EQ(outcome.rejected, 0) << Joined(outcome);
  std::vector<Row> expected;
  for (std::size_t i = 0; i < texts.size(); ++i)
    expected.push_back({std::to_string(i), texts[i], texts[i] + '\0' + "\xff"});
  EXPECT_EQ(Committed("select `values`, `a``b`, `insert into` from `my values` order by `values`"), expected);
  EXPECT_EQ(Committed("select id from bystander"), (std::vector<Row>{{"1"}}));
}

INSTANTIATE_TEST_SUITE_P(Strategies, LiteralsInStatements,
                         testing::Values(SqlModeCase{"values_array", false}, SqlModeCase{"values_array", true},
                                         SqlModeCase{"simple_upsert", false}, SqlModeCase{"simple_upsert", true}));

// The same rows of awkward values through the bulk loader, literal statements and array
// binding give the same table.
TEST_F(MysqlTarget, ExtremeValuesGiveEqualTablesThroughEveryInsertMethod) {
  const std::vector<Row> rows{
      {"1", "9223372036854775807", "18446744073709551615", "123456789012345678901234567890.123456789",
       "2024-02-29 23:59:59.123456", "03/04/2024", "\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E",
       std::string("\0\x01\xff\xfe bin", 8), "1.5e300"},
      {"2", "-9223372036854775808", "0", "-0.000000001", "1900-01-01 00:00:00.000001", "31/12/1999", "", "", "-0"},
      {"3", "null", "N/A", "(null)", "", "-", "null", "null", "NA"},
      {"4", "", "  42 ", "0", "0000-00-00 00:00:00.0", "none", "(null)", std::string(1, '\0'), "  "},
  };
  const std::vector<std::string> methods{"batch_operate", "loader", "values_array"};
  std::vector<std::vector<Row>> tables;
  for (const auto& method : methods) {
    SCOPED_TRACE(method);
    const std::string table = "t_" + method;
    connection.ExecSQL("create table " + table +
                       " (id int, big bigint, ubig bigint unsigned, d decimal(40,9), ts datetime(6), day date, "
                       "txt varchar(20), bin varbinary(20), f double) character set utf8mb4 engine=InnoDB");
    MysqlWriterOf writer(method);
    Bind(writer, table, "Append",
         {{"id", FieldType::ftInteger},
          {"big", FieldType::ftLargeint},
          {"ubig", FieldType::ftLargeint},
          {"d", FieldType::ftFMTBcd},
          {"ts", FieldType::ftDateTime},
          {"day", FieldType::ftDate},
          {"txt", FieldType::ftWideString},
          {"bin", FieldType::ftBlob},
          {"f", FieldType::ftFloat}});
    tableStruct.DateFormats.SetValues("day", "dd/mm/yyyy");
    tableStruct.NullIfs.SetValues("day", "none");
    writer.BeforeWork();
    const auto outcome = WriteRows(writer, rows);
    writer.AfterWork();
    EXPECT_EQ(outcome.rejected, 0) << Joined(outcome);
    EXPECT_EQ(tableStruct.DateFormats.Values("day"), "dd/mm/yyyy");
    tables.push_back(Committed("select id, big, ubig, d, ts, day, txt, hex(bin), f from " + table + " order by id"));
  }
  ASSERT_EQ(tables[0].size(), 4u);
  EXPECT_EQ(tables[0][0], (Row{"1", "9223372036854775807", "18446744073709551615",
                               "123456789012345678901234567890.123456789", "2024-02-29 23:59:59.123456", "2024-04-03",
                               "\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E", "0001FFFE2062696E", "1.5e300"}));
  EXPECT_EQ(tables[0][2], (Row{"3", "<null>", "<null>", "<null>", "<null>", "<null>", "null", "6E756C6C", "<null>"}));
  EXPECT_EQ(tables[0][3][5], "<null>");
  EXPECT_EQ(tables[1], tables[0]);
  EXPECT_EQ(tables[2], tables[0]);
}

class SqliteCopies : public MysqlTarget, public testing::WithParamInterface<std::string> {};

// 5000 source rows with keys that collide in the first and a later block or batch and values
// the target cannot hold: every row read is either stored as it was read or rejected, exactly
// once, and the rejected rows are the rows the table lacks.
TEST_P(SqliteCopies, StoreOrRejectEveryRowOnce) {
  const std::string method = GetParam();
  constexpr int kRows = 5000;
  const std::set<int> seeded{10, 4200};
  testsupport::TempDir dir;
  dac::Connection source = dbtest::ConnectSqliteFile(dir, "source.db");
  source.ExecSQL("create table src (id integer, name text, qty text, day text, big text)");
  source.StartTransaction();
  dac::Query insert(source);
  insert.SetSQL("insert into src values (:id, :name, :qty, :day, :big)");
  const auto sourceRow = [](int i) {
    Row row{std::to_string(i), "name" + std::to_string(i % 1000), std::to_string(i), "2024-01-02 03:04:05",
            std::to_string(i * 1000003LL)};
    if (i == 1500) row[1] = "far too long a name";
    if (i == 2500) row[2] = "abc";
    if (i == 1700) row[3] = "2023-02-30";
    if (i == 4500) row[4] = "9223372036854775808";
    return row;
  };
  for (int i = 0; i < kRows; ++i) {
    const Row row = sourceRow(i);
    insert.ParamByName("id").SetInt64(i);
    insert.ParamByName("name").SetString(row[1]);
    insert.ParamByName("qty").SetString(row[2]);
    insert.ParamByName("day").SetString(row[3]);
    insert.ParamByName("big").SetString(row[4]);
    insert.Execute();
  }
  source.Commit();
  connection.ExecSQL("create table dst (id int not null, name varchar(10), qty int, day datetime, big bigint, "
                     "unique key (id)) engine=InnoDB");
  for (int id : seeded) connection.ExecSQL("insert into dst values (" + std::to_string(id) + ", 'seed', 0, null, 0)");

  TUniDBReader reader;
  reader.SetConnection(source);
  reader.SetSourceKind("Table");
  reader.SetSql("select id, name, qty, day, big from src order by id");
  MysqlWriterOf writer(method);
  Bind(writer, "dst", method == "simple_upsert" ? "Upsert" : "Append",
       {{"id", FieldType::ftInteger},
        {"name", FieldType::ftString},
        {"qty", FieldType::ftInteger},
        {"day", FieldType::ftDateTime},
        {"big", FieldType::ftLargeint}});
  tableStruct.UpdateKey = "id";
  testsupport::MemoryRejectedRows rejected(reader);
  TRowConverter converter(reader, writer, &rejected, kRows);
  converter.Execute();

  const auto& status = converter.GetStatus();
  const auto stored = Committed("select id, name, qty, day, big from dst order by id");
  std::set<int> storedIds;
  for (const Row& row : stored) {
    const int id = std::stoi(row[0]);
    storedIds.insert(id);
    if (seeded.count(id) && method != "simple_upsert" && row[1] == "seed") continue;
    EXPECT_EQ(row, sourceRow(id)) << "row " << id;
  }
  std::set<int> notKept;
  for (int i = 0; i < kRows; ++i)
    if (!storedIds.count(i) || (method != "simple_upsert" && seeded.count(i))) notKept.insert(i);
  EXPECT_EQ(status.ConvertedRows + status.ErrorRows, kRows);
  EXPECT_EQ(static_cast<std::int64_t>(notKept.size()), status.ErrorRows);
  EXPECT_EQ(static_cast<std::int64_t>(stored.size()), status.ConvertedRows + (method == "simple_upsert" ? 0 : 2));
  // Every rejected row is in the rejected-rows text once: the rows a batch or block reports and
  // the rows refused on their own.
  const std::string& lines = rejected.Text();
  const std::set<int> reported = RejectedIds(lines);
  EXPECT_EQ(static_cast<long>(reported.size()), std::count(lines.begin(), lines.end(), '\n'));
  EXPECT_TRUE(std::includes(notKept.begin(), notKept.end(), reported.begin(), reported.end()));
  std::set<int> expected{1500, 1700, 2500, 4500};
  if (method != "simple_upsert") expected.insert(seeded.begin(), seeded.end());
  if (method == "loader") {
    // A refused block takes all its rows along; a row the converter refused alone is none of
    // the block's 2000, so the third block begins at 4001.
    for (int i = 0; i < 2000; ++i) expected.insert(i);
    for (int i = 4001; i < kRows; ++i) expected.insert(i);
  }
  std::vector<int> differing;
  std::set_symmetric_difference(notKept.begin(), notKept.end(), expected.begin(), expected.end(),
                                std::back_inserter(differing));
  EXPECT_THAT(differing, testing::IsEmpty()) << rejected.Text().substr(0, 300);
}

INSTANTIATE_TEST_SUITE_P(Strategies, SqliteCopies, testing::Values("loader", "values_array", "simple_upsert"));

} // namespace
