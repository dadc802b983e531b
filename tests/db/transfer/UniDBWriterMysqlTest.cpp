#include "db/transfer/MysqlWriter.h"

#include "MysqlTarget.h"
#include "db/transfer/UniDBReader.h"
#include "formats/TableStruct.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "support/ReadAll.h"
#include "support/RowCopyConverter.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "support/TestServices.h"
#include "support/WriteRows.h"
#include "support/WriterOfMethod.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using dac::FieldType;
using dbtest::DescribeTable;
using dbtest::Row;
using dbtest::WriteRows;
using testing::HasSubstr;

using dbtest::WriterOfMethod;

using dbtest::MysqlTarget;

TEST_F(MysqlTarget, CopyFromSqliteRejectsCollidingRowsOfTwoBatchesAndKeepsEveryOtherRowOnce) {
  constexpr int kRows = 3200;
  testsupport::TempDir dir;
  dac::Connection source("SQLite");
  source.SetDatabase(dir.File("source.db"));
  source.SetSpecificOption("ForceCreateDatabase", "True");
  source.Connect();
  source.ExecSQL("create table src (id integer, name text, amount numeric, created text)");
  source.StartTransaction();
  dac::Query insert(source);
  insert.SetSQL("insert into src values (:id, :name, :amount, :created)");
  for (int i = 0; i < kRows; ++i) {
    insert.ParamByName("id").SetInt64(i);
    insert.ParamByName("name").SetString("name " + std::to_string(i));
    insert.ParamByName("amount").SetString(std::to_string(i) + ".25");
    insert.ParamByName("created").SetString("2024-01-02 03:04:05");
    insert.Execute();
  }
  source.Commit();
  connection.ExecSQL("create table dst (id bigint not null, name varchar(100), amount decimal(20,2), "
                     "created datetime, unique key (id)) engine=InnoDB");
  for (int seeded : {5, 900, 1200})
    connection.ExecSQL("insert into dst values (" + std::to_string(seeded) + ", 'seed', 0, null)");

  TUniDBReader reader;
  reader.SetConnection(source);
  reader.SetSourceKind("Table");
  reader.SetSql("select id, name, amount, created from src order by id");
  reader.Open();
  TMysqlWriter writer;
  Bind(writer, "dst", "Append",
       {{"id", FieldType::ftLargeint},
        {"name", FieldType::ftString},
        {"amount", FieldType::ftBCD},
        {"created", FieldType::ftDateTime}});
  writer.BeforeWork();
  ASSERT_EQ(writer.GetWriteMethod(), "batch_operate");
  const auto outcome = WriteRows(writer, dbtest::ReadAll(reader));
  writer.AfterWork();

  EXPECT_EQ(outcome.rejected, 3);
  EXPECT_THAT(outcome.messages, testing::ElementsAre("Write error at index:  5 900", "Write error at index:  1200"));
  ASSERT_EQ(outcome.errorTexts.size(), 2u);
  EXPECT_THAT(outcome.errorTexts[0], testing::StartsWith("At: 5, "));
  EXPECT_THAT(outcome.errorTexts[0], HasSubstr("Duplicate entry '5'"));
  EXPECT_THAT(outcome.errorTexts[0], HasSubstr("\r\nAt: 900, "));
  EXPECT_THAT(outcome.errorTexts[1], testing::StartsWith("At: 1200, "));
  EXPECT_EQ(outcome.failedRowsText, "\"5\",\"name 5\",\"5.25\",\"2024-01-02 03:04:05\"\r\n"
                                    "\"900\",\"name 900\",\"900.25\",\"2024-01-02 03:04:05\"\r\n"
                                    "\"1200\",\"name 1200\",\"1200.25\",\"2024-01-02 03:04:05\"\r\n");
  const auto stored = Committed("select id, name, amount from dst order by id");
  ASSERT_EQ(stored.size(), static_cast<std::size_t>(kRows));
  for (int i = 0; i < kRows; ++i) {
    const bool seeded = i == 5 || i == 900 || i == 1200;
    const Row expected = seeded ? Row{std::to_string(i), "seed", "0.00"}
                                : Row{std::to_string(i), "name " + std::to_string(i), std::to_string(i) + ".25"};
    ASSERT_EQ(stored[i], expected);
  }
}

TEST_F(MysqlTarget, OneByOneCommitsEveryFiftyRowsAndTheRestAtFinish) {
  connection.ExecSQL("create table t (id int) engine=InnoDB");
  WriterOfMethod writer(TUniDBWriter::WriteMethodOneByOne);
  Bind(writer, "t", "Append", {{"id", FieldType::ftInteger}});
  writer.BeforeWork();
  const auto writeUpTo = [&](int from, int to) {
    std::vector<Row> rows;
    for (int i = from; i <= to; ++i) rows.push_back({std::to_string(i)});
    ASSERT_EQ(WriteRows(writer, rows).rejected, 0);
  };
  writeUpTo(1, 49);
  EXPECT_EQ(CountRows("t"), "0");
  writeUpTo(50, 50);
  EXPECT_EQ(CountRows("t"), "50");
  writeUpTo(51, 51);
  EXPECT_EQ(CountRows("t"), "50");
  writer.AfterWork();
  EXPECT_EQ(CountRows("t"), "51");
}

std::string BinaryBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::mt19937 generator(7);
  for (auto& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

class ExactValues : public MysqlTarget, public testing::WithParamInterface<std::string> {};

TEST_P(ExactValues, ReachTheTableUnchanged) {
  connection.ExecSQL("create table t (id int, big bigint, ubig bigint unsigned, whole decimal(30,0), "
                     "part decimal(30,15), txt varchar(20), memo longtext, bin longblob, empty varchar(10)) "
                     "character set utf8mb4 engine=InnoDB");
  auto writer = std::make_unique<WriterOfMethod>(GetParam());
  Bind(*writer, "t", "Append",
       {{"id", FieldType::ftInteger},
        {"big", FieldType::ftLargeint},
        {"ubig", FieldType::ftLargeint},
        {"whole", FieldType::ftBCD},
        {"part", FieldType::ftFMTBcd},
        {"txt", FieldType::ftWideString},
        {"memo", FieldType::ftWideMemo},
        {"bin", FieldType::ftBlob},
        {"empty", FieldType::ftString}});
  const std::string emoji = "\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E \xE2\x82\xAC";
  const std::string memo = std::string(3 << 20, 'm') + emoji;
  const std::string blob = BinaryBytes(5 << 20);
  writer->BeforeWork();
  const auto outcome =
      WriteRows(*writer, {{"1", "9223372036854775807", "18446744073709551615", "123456789012345678901234567890",
                           "123456789012345.123456789012345", emoji, memo, blob, ""},
                          {"2", "-9223372036854775808", "0", "-999999999999999999999999999999", "-0.000000000000001",
                           "null", "null", "null", "null"}});
  writer->AfterWork();
  ASSERT_EQ(outcome.rejected, 0) << (outcome.messages.empty() ? "" : outcome.messages[0]);
  const auto stored = Committed("select id, big, ubig, whole, part, txt, memo, bin, empty from t order by id");
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0][1], "9223372036854775807");
  EXPECT_EQ(stored[0][2], "18446744073709551615");
  EXPECT_EQ(stored[0][3], "123456789012345678901234567890");
  EXPECT_EQ(stored[0][4], "123456789012345.123456789012345");
  EXPECT_EQ(stored[0][5], emoji);
  EXPECT_TRUE(stored[0][6] == memo) << "memo differs, " << stored[0][6].size() << " bytes";
  EXPECT_TRUE(stored[0][7] == blob) << "binary data differs, " << stored[0][7].size() << " bytes";
  EXPECT_EQ(stored[0][8], "");
  EXPECT_EQ(stored[1], (Row{"2", "-9223372036854775808", "0", "-999999999999999999999999999999", "-0.000000000000001",
                            "null", "null", "null", "null"}));
}

INSTANTIATE_TEST_SUITE_P(Strategies, ExactValues,
                         testing::Values("one_by_one", "batch_operate", "loader", "values_array", "simple_upsert"));

class NullsAndEmptyTexts : public MysqlTarget, public testing::WithParamInterface<std::string> {};

// A NULL of the source and an empty text are different values, and stay so from reader to
// table, also when a failed batch is written again row by row.
TEST_P(NullsAndEmptyTexts, CopiedFromSqliteStayApart) {
  testsupport::TempDir dir;
  dac::Connection source = dbtest::ConnectSqliteFile(dir, "source.db");
  source.ExecSQL("create table src (id integer, txt text, num integer, r real, day datetime, bin blob)");
  source.ExecSQL("insert into src values (1, 'a', 7, 1.5, '2024-01-02 03:04:05', x'00ff'), "
                 "(2, null, null, null, null, null), (3, '', 0, 0.0, null, x''), (4, null, 4, null, "
                 "'2024-05-06 07:08:09', null), (5, '', null, null, null, x'')");
  connection.ExecSQL("create table dst (id int not null, txt varchar(20) null, num int null, r double null, "
                     "day datetime null, bin longblob null, unique key (id)) engine=InnoDB");
  connection.ExecSQL("insert into dst values (4, 'seed', null, null, null, null)");
  TUniDBReader reader;
  reader.SetConnection(source);
  reader.SetSourceKind("Table");
  reader.SetSql("select id, txt, num, r, day, bin from src order by id");
  WriterOfMethod writer(GetParam());
  Bind(writer, "dst", "Append",
       {{"id", FieldType::ftInteger},
        {"txt", FieldType::ftString},
        {"num", FieldType::ftInteger},
        {"r", FieldType::ftFloat},
        {"day", FieldType::ftDateTime},
        {"bin", FieldType::ftBlob}});
  testsupport::RowCopyConverter converter(reader, writer);
  converter.Execute();

  EXPECT_EQ(converter.GetStatus().ErrorRows, 1); // the seeded id 4
  EXPECT_EQ(Committed("select id, txt, num, r, day, hex(bin) from dst order by id"),
            (std::vector<Row>{{"1", "a", "7", "1.5", "2024-01-02 03:04:05", "00FF"},
                              {"2", "<null>", "<null>", "<null>", "<null>", "<null>"},
                              {"3", "", "0", "0", "<null>", ""},
                              {"4", "seed", "<null>", "<null>", "<null>", "<null>"},
                              {"5", "", "<null>", "<null>", "<null>", ""}}));
}

INSTANTIATE_TEST_SUITE_P(Strategies, NullsAndEmptyTexts,
                         testing::Values("one_by_one", "batch_operate", "values_array"));

struct ValueCase {
  const char* column; // "txt", "n", "d" or "m"
  const char* value;
  const char* stored; // nullptr: the row is rejected
};

// What a text looks like decides nothing in a text column; in number and date columns the
// null markers stand for NULL, a real day is a date, and a number the column cannot hold
// exactly is a rejected row, never a rounded or cut value.
const ValueCase kValueCases[] = {
    {"txt", "null", "null"},
    {"txt", "(null)", "(null)"},
    {"txt", "NULL", "NULL"},
    {"txt", "N/A", "N/A"},
    {"txt", "-", "-"},
    {"txt", "", ""},
    {"n", "null", "<null>"},
    {"n", "(null)", "<null>"},
    {"n", "N/A", "<null>"},
    {"n", "-", "<null>"},
    {"n", "", "<null>"},
    {"n", "NULL", nullptr},
    {"n", "12.5", nullptr},
    {"n", "1e3", "1000"},
    {"n", "9223372036854775807", "9223372036854775807"},
    {"n", "9223372036854775808", nullptr},
    {"n", "12abc", nullptr},
    {"d", "null", "<null>"},
    {"d", "(null)", "<null>"},
    {"d", "N/A", "<null>"},
    {"d", "-", "<null>"},
    {"d", "", "<null>"},
    {"d", "0000-00-00 00:00:00.0", "<null>"},
    {"d", "1900-01-01", "1900-01-01 00:00:00"},
    {"d", "1899-12-31 00:00:00", "1899-12-31 00:00:00"},
    {"m", "123.45", "123.45"},
    {"m", "123456.789", nullptr},
};

class ValueCases : public MysqlTarget, public testing::WithParamInterface<std::string> {};

TEST_P(ValueCases, AreStoredAsTheyStandOrRejectTheirRow) {
  connection.ExecSQL("create table t (id int, txt varchar(30), n bigint, d datetime, m decimal(5,2)) engine=InnoDB");
  dbtest::WriterOfMethodOn<TMysqlWriter> writer(GetParam());
  Bind(writer, "t", "Append",
       {{"id", FieldType::ftInteger},
        {"txt", FieldType::ftString},
        {"n", FieldType::ftLargeint},
        {"d", FieldType::ftDateTime},
        {"m", FieldType::ftBCD}});
  std::vector<Row> rows;
  std::vector<Row> expected;
  for (std::size_t i = 0; i < std::size(kValueCases); ++i) {
    const ValueCase& c = kValueCases[i];
    const std::string column = c.column;
    Row row{std::to_string(i), "x", "0", "2000-01-01", "1"};
    Row stored{std::to_string(i), "x", "0", "2000-01-01 00:00:00", "1.00"};
    const std::size_t at = column == "txt" ? 1 : column == "n" ? 2 : column == "d" ? 3 : 4;
    row[at] = c.value;
    if (c.stored) stored[at] = c.stored;
    rows.push_back(row);
    if (c.stored) expected.push_back(stored);
  }
  writer.BeforeWork();
  const auto outcome = WriteRows(writer, rows);
  writer.AfterWork();

  EXPECT_EQ(Committed("select id, txt, n, d, m from t order by id"), expected);
  EXPECT_EQ(outcome.rejected, static_cast<std::int64_t>(std::size(kValueCases) - expected.size()));
  std::string reported;
  for (const auto& text : outcome.messages) reported += text + "\n";
  for (const auto& text : outcome.errorTexts) reported += text + "\n";
  EXPECT_THAT(reported, HasSubstr("Column n: '12.5' is no whole number an integer column can hold"));
  EXPECT_THAT(reported, HasSubstr("Column n: '12abc' is not a number"));
  EXPECT_THAT(reported, HasSubstr("Out of range value for column 'n'"));
  EXPECT_THAT(reported, HasSubstr("Out of range value for column 'm'"));
}

INSTANTIATE_TEST_SUITE_P(Strategies, ValueCases,
                         testing::Values("one_by_one", "batch_operate", "values_array", "simple_upsert"));

class PerRecordDates : public MysqlTarget, public testing::WithParamInterface<std::string> {};

// Every value of a "detect per record" column goes by its own format through either strategy;
// one that fits no format is a rejected row, never a NULL.
TEST_P(PerRecordDates, StoreEachValueByItsOwnFormat) {
  connection.ExecSQL("SET SESSION sql_mode = 'STRICT_ALL_TABLES'");
  connection.ExecSQL("create table t (id int, v datetime(6)) engine=InnoDB");
  WriterOfMethod writer(GetParam());
  Bind(writer, "t", "Append", {{"id", FieldType::ftInteger}, {"v", FieldType::ftDateTime}});
  tableStruct.DateFormats.SetValues("v", "detect per record");
  writer.BeforeWork();
  const auto outcome = WriteRows(writer, {{"1", "2014-01-02 10:11:12.9081726"},
                                          {"2", "13/02/2014"},
                                          {"3", "Mon, 02 Jan 2014"},
                                          {"4", "2014/01/02 PM 10:11:12"},
                                          {"5", "no date at all"},
                                          {"6", "40000.5"}});
  writer.AfterWork();

  EXPECT_EQ(outcome.rejected, 1);
  ASSERT_EQ(outcome.messages.size(), 1u) << outcome.messages[0];
  EXPECT_THAT(outcome.messages[0], HasSubstr("'no date at all' fits no date format"));
  EXPECT_EQ(Committed("select id, v from t order by id"), (std::vector<Row>{{"1", "2014-01-02 10:11:12.908172"},
                                                                            {"2", "2014-02-13 00:00:00.000000"},
                                                                            {"3", "2014-01-02 00:00:00.000000"},
                                                                            {"4", "2014-01-02 22:11:12.000000"},
                                                                            {"6", "2009-07-06 12:00:00.000000"}}));
}

INSTANTIATE_TEST_SUITE_P(Strategies, PerRecordDates,
                         testing::Values("one_by_one", "batch_operate", "loader", "values_array", "simple_upsert"));

class LenientServer : public MysqlTarget, public testing::WithParamInterface<std::string> {
protected:
  std::string SessionSqlMode() { return dbtest::SelectRows(connection, "select @@SESSION.sql_mode").at(0).at(0); }
};

// A session that is not strict would cut the long text to ten characters and only warn; the
// writer refuses it as a failed row and leaves the session's mode as it found it.
TEST_P(LenientServer, TooLongTextIsARejectedRowAndTheSessionModeComesBack) {
  connection.ExecSQL("SET SESSION sql_mode = ''");
  connection.ExecSQL("create table t (id int, name varchar(10)) engine=InnoDB");
  dbtest::WriterOfMethodOn<TMysqlWriter> writer(GetParam());
  Bind(writer, "t", "Append", {{"id", FieldType::ftInteger}, {"name", FieldType::ftString}});
  writer.BeforeWork();
  const auto outcome = WriteRows(writer, {{"1", "short"}, {"2", std::string(50, 'x')}});
  writer.AfterWork();

  EXPECT_EQ(outcome.rejected, 1);
  ASSERT_EQ(outcome.messages.size(), 1u);
  // A row on its own carries the server's message; a batch names its failed rows in the error text.
  const std::string reported = writer.IsBatchMode() ? outcome.errorTexts.at(0) : outcome.messages[0];
  // Strict, the server refuses the value; told to ignore errors, it cuts it and says so.
  EXPECT_THAT(reported, testing::AnyOf(HasSubstr("Data too long for column 'name'"),
                                       HasSubstr("Data truncated for column 'name'")));
  EXPECT_EQ(Committed("select id, name from t order by id"), (std::vector<Row>{{"1", "short"}}));
  EXPECT_EQ(SessionSqlMode(), "");
}

INSTANTIATE_TEST_SUITE_P(Strategies, LenientServer,
                         testing::Values("one_by_one", "batch_operate", "values_array", "simple_upsert"));

TEST_F(MysqlTarget, BatchesOfManyColumnsStayWithinThePlaceholderLimit) {
  constexpr int kColumns = 700; // 100 rows per batch: 70000 values, more than one statement may hold
  std::string create = "create table wide (";
  std::vector<std::pair<std::string, FieldType>> fields;
  for (int c = 0; c < kColumns; ++c) {
    const std::string name = "c" + std::to_string(c);
    create += (c ? ", " : "") + name + " int";
    fields.emplace_back(name, FieldType::ftInteger);
  }
  connection.ExecSQL(create + ") engine=InnoDB");
  TMysqlWriter writer;
  Bind(writer, "wide", "Append", fields);
  std::vector<Row> rows;
  for (int r = 0; r < 250; ++r) {
    Row row;
    for (int c = 0; c < kColumns; ++c) row.push_back(std::to_string(r * 1000 + c));
    rows.push_back(row);
  }
  writer.BeforeWork();
  const auto outcome = WriteRows(writer, rows);
  writer.AfterWork();
  EXPECT_EQ(outcome.rejected, 0) << (outcome.messages.empty() ? "" : outcome.messages[0]);
  EXPECT_EQ(Committed("select count(*), sum(c0), sum(c699) from wide"),
            (std::vector<Row>{{"250", "31125000", "31299750"}}));
}

TEST_F(MysqlTarget, WriteMethodFollowsLoadTypeAndBinaryColumns) {
  connection.ExecSQL("create table t (id int, b longblob)");
  struct Case {
    const char* loadType;
    FieldType second;
    const char* method;
  };
  for (const Case& c :
       {Case{"Replace", FieldType::ftString, "batch_operate"}, Case{"append", FieldType::ftMemo, "batch_operate"},
        Case{"Replace", FieldType::ftBlob, "one_by_one"}, Case{"Update", FieldType::ftString, "one_by_one"}}) {
    SCOPED_TRACE(std::string(c.loadType) + " " + std::string(dac::FieldTypeName(c.second)));
    TMysqlWriter writer;
    Bind(writer, "t", c.loadType, {{"id", FieldType::ftInteger}, {"b", c.second}});
    tableStruct.UpdateKey = "id";
    writer.BeforeWork();
    EXPECT_EQ(writer.GetWriteMethod(), c.method);
    EXPECT_EQ(writer.IsBatchMode(), std::string(c.method) == "batch_operate");
    writer.AfterWork();
  }
  TMysqlWriter writer;
  Bind(writer, "orders", "Append", {{"id", FieldType::ftInteger}});
  EXPECT_EQ(writer.GetDescription(), "To Table: `" + schema.Name() + "`.`orders`");
}

/// A user of the test schema who may read, insert and delete but not truncate.
class UserWithoutTruncate {
public:
  explicit UserWithoutTruncate(const std::string& schema) : admin(Admin()), name(schema + "_w") {
    admin.ExecSQL("create user '" + name + "'@'%' identified by '" + password + "'");
    admin.ExecSQL("grant select, insert, delete on `" + schema + "`.* to '" + name + "'@'%'");
  }
  ~UserWithoutTruncate() {
    try {
      admin.ExecSQL("drop user '" + name + "'@'%'");
    } catch (const std::exception&) {
      // the schema's own clean-up is what matters; a left user owns nothing
    }
  }
  dac::Connection Connect(const std::string& schema) const {
    const auto server = testsupport::MysqlUser();
    dac::Connection c("MySQL");
    c.SetServer(server.host);
    c.SetPort(server.port);
    c.SetUsername(name);
    c.SetPassword(password);
    c.SetDatabase(schema);
    c.Connect();
    return c;
  }

private:
  static dac::Connection Admin() { return testsupport::ConnectAs(testsupport::MysqlAdmin()); }

  dac::Connection admin;
  std::string name;
  std::string password = "no-truncate-9";
};

TEST_F(MysqlTarget, ReplaceByAUserWhoMayNotTruncateDeletesTheRows) {
  connection.ExecSQL("create table t (id int) engine=InnoDB");
  connection.ExecSQL("insert into t values (7), (8)");
  UserWithoutTruncate user(schema.Name());
  dac::Connection limited = user.Connect(schema.Name());
  EXPECT_ANY_THROW(limited.ExecSQL("truncate table t"));
  TMysqlWriter writer;
  DescribeTable(tableStruct, "MySQL", "t", "Replace", {{"id", FieldType::ftInteger}});
  writer.SetTableStruct(tableStruct);
  writer.SetConnection(limited);
  writer.BeforeWork();
  ASSERT_EQ(WriteRows(writer, {{"1"}, {"2"}}).rejected, 0);
  writer.AfterWork();
  EXPECT_EQ(Committed("select id from t order by id"), (std::vector<Row>{{"1"}, {"2"}}));
}

} // namespace
