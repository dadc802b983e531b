#include "db/transfer/MysqlWriter.h"

#include "MysqlTarget.h"
#include "base/FieldTypeClasses.h"
#include "db/schema/DBFieldTypeMap.h"
#include "db/schema/MysqlDBDictionary.h"
#include "db/schema/MysqlTableCreator.h"
#include "db/schema/SqliteDBDictionary.h"
#include "db/schema/StoredValueWidening.h"
#include "db/sql/UniSqlExecutor.h"
#include "db/transfer/MysqlStrictMode.h"
#include "db/transfer/UniDBReader.h"
#include "formats/DateFormatDetector.h"
#include "formats/TableStruct.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "rows/RowConverter.h"
#include "support/ReadAll.h"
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
#include <tuple>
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

// Texts handed over as owned strings go to the row being filled, also while full batches wait
// to go out together: every row lands with its own values.
TEST_F(MysqlTarget, BatchValuesGivenAsTextsLandInTheirOwnRowsWhileBatchesWaitToGoOut) {
  connection.ExecSQL("create table t (id int, name varchar(20))");
  WriterOfMethod writer(TUniDBWriter::WriteMethodBatchOperate);
  Bind(writer, "t", "Append", {{"id", FieldType::ftInteger}, {"name", FieldType::ftString}});
  writer.BeforeWork();
  std::vector<Row> rows;
  for (int i = 0; i < 6500; ++i) rows.push_back({std::to_string(i), "name " + std::to_string(i)});
  ASSERT_EQ(WriteRows(writer, rows).rejected, 0);
  writer.AfterWork();
  EXPECT_EQ(Committed("select id, name from t order by id"), rows);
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
  TRowConverter converter(reader, writer);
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

/// A case whose stored value in a created table is the one in an existing table.
constexpr const char* kAsInExisting = "as in an existing table";
/// A case whose value a created table stores as the SQLite table holds it: SQLite keeps the
/// texts of an INTEGER column that are no numbers, so the created column is a text column.
constexpr const char* kAsSource = "as the SQLite table holds it";

struct ValueCase {
  const char* column; // "txt", "n", "d" or "m"
  const char* value;
  const char* stored; // nullptr: the row is rejected
  /// In a table created from a SQLite table that holds the value; nullptr: rejected. A created
  /// table is widened where its rows need it (numeric(5,2) holding 123456.789 is created wider).
  const char* created = kAsInExisting;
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
    {"n", "null", "<null>", kAsSource},
    {"n", "(null)", "<null>", kAsSource},
    {"n", "N/A", "<null>", kAsSource},
    {"n", "-", "<null>", kAsSource},
    {"n", "", "<null>", kAsSource},
    {"n", "NULL", nullptr, kAsSource},
    {"n", "12.5", nullptr, kAsSource},
    {"n", "1e3", "1000", kAsSource},
    {"n", "9223372036854775807", "9223372036854775807", kAsSource},
    {"n", "9223372036854775808", nullptr, kAsSource},
    {"n", "12abc", nullptr, kAsSource},
    {"d", "null", "<null>"},
    {"d", "(null)", "<null>"},
    {"d", "N/A", "<null>"},
    {"d", "-", "<null>"},
    {"d", "", "<null>"},
    {"d", "0000-00-00 00:00:00.0", "<null>"},
    {"d", "1900-01-01", "1900-01-01 00:00:00.000000"},
    {"d", "1899-12-31 00:00:00", "1899-12-31 00:00:00.000000"},
    // The column's format was detected from samples without fractions, "T" or zone: a value
    // that carries one is read by its own format, and stored exactly.
    {"d", "2024-02-01 03:04:05.1", "2024-02-01 03:04:05.100000"},
    {"d", "2024-02-01 03:04:05.12", "2024-02-01 03:04:05.120000"},
    {"d", "2024-02-01 03:04:05.123", "2024-02-01 03:04:05.123000"},
    {"d", "2024-02-01 03:04:05.1234", "2024-02-01 03:04:05.123400"},
    {"d", "2024-02-01 03:04:05.12345", "2024-02-01 03:04:05.123450"},
    {"d", "2024-02-01 03:04:05.123456", "2024-02-01 03:04:05.123456"},
    {"d", "2024-02-01 03:04:05.1234567", nullptr},
    {"d", "2024-02-01 03:04:05.1234560", "2024-02-01 03:04:05.123456"},
    {"d", "2024-02-01T03:04:05", "2024-02-01 03:04:05.000000"},
    {"d", "2024-02-01T03:04:05Z", "2024-02-01 03:04:05.000000"},
    {"d", "2024-02-01T03:04:05.123Z", "2024-02-01 03:04:05.123000"},
    {"d", "2024-02-01T03:04:05.123456", "2024-02-01 03:04:05.123456"},
    {"d", "2024-02-01", "2024-02-01 00:00:00.000000"},
    {"d", "2024-02-30 03:04:05", nullptr},
    {"d", "yesterday", nullptr},
    {"m", "123.45", "123.45"},
    {"m", "-999.99", "-999.99"},
    {"m", "1.230", "1.23"},
    {"m", "1.239", nullptr, "1.239"},
    {"m", "123456.789", nullptr, "123456.789"},
    {"m", "1234", nullptr, "1234"},
};

class ValueCases : public MysqlTarget, public testing::WithParamInterface<std::string> {};

TEST_P(ValueCases, AreStoredAsTheyStandOrRejectTheirRow) {
  connection.ExecSQL("create table t (id int, txt varchar(30), n bigint, d datetime(6), m decimal(5,2)) engine=InnoDB");
  dbtest::WriterOfMethodOn<TMysqlWriter> writer(GetParam());
  Bind(writer, "t", "Append",
       {{"id", FieldType::ftInteger},
        {"txt", FieldType::ftString},
        {"n", FieldType::ftLargeint},
        {"d", FieldType::ftDateTime},
        {"m", FieldType::ftBCD}});
  // The column types as a run reads them from the destination, and the date format as ten
  // sample rows give it.
  TMysqlDBDictionary dictionary;
  dictionary.SetConnection(connection);
  tableStruct.FieldDBTypes = dictionary.GetDBFieldTypes(schema.Name(), "t");
  const std::vector<rtl::StringList> samples(10, rtl::StringList{"2000-01-01 00:00:00"});
  tableStruct.DateFormats.SetValues("d", tableStruct.DateFormatParser().DetectColumnDBFormat(samples, 0));
  std::vector<Row> rows;
  std::vector<Row> expected;
  for (std::size_t i = 0; i < std::size(kValueCases); ++i) {
    const ValueCase& c = kValueCases[i];
    const std::string column = c.column;
    Row row{std::to_string(i), "x", "0", "2000-01-01 00:00:00", "1"};
    Row stored{std::to_string(i), "x", "0", "2000-01-01 00:00:00.000000", "1.00"};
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
  const std::string table = testsupport::MysqlName(schema.Name()) + ".`t`";
  EXPECT_THAT(reported,
              HasSubstr("Column n of table " + table + ": '12.5' is no whole number an integer column can hold"));
  EXPECT_THAT(reported, HasSubstr("Column n of table " + table + ": '12abc' is not a number"));
  EXPECT_THAT(reported, HasSubstr("Out of range value for column 'n'"));
  EXPECT_THAT(reported, HasSubstr("Column m: '1.239' has 3 digits after the decimal point, the column (5,2) holds 2"));
  EXPECT_THAT(reported,
              HasSubstr("Column m: '123456.789' has 3 digits after the decimal point, the column (5,2) holds 2"));
  EXPECT_THAT(reported, HasSubstr("Column m: '1234' has 4 digits before the decimal point, the column (5,2) holds 3"));
  EXPECT_THAT(reported, HasSubstr("Column d: 'yesterday' fits no date format"));
  EXPECT_THAT(reported, HasSubstr("Column d: Cannot read '2024-02-30 03:04:05'"));
  EXPECT_THAT(reported, HasSubstr("Column d: '2024-02-01 03:04:05.1234567' has a second's fraction of 7 digits, the "
                                  "date-time column holds 6"));
}

INSTANTIATE_TEST_SUITE_P(Strategies, ValueCases,
                         testing::Values("one_by_one", "batch_operate", "values_array", "simple_upsert"));

struct NarrowDateCase {
  const char* column; // "day" (date), "at" (datetime) or "tm" (time(3))
  const char* value;
  const char* stored; // nullptr: the row is rejected, with this reason
  const char* reason = nullptr;
};

// A server stores into a date, a datetime without fraction or a time column what the type
// holds and drops the rest without a word; such a value rejects its row instead.
const NarrowDateCase kNarrowDateCases[] = {
    {"day", "2024-02-01", "2024-02-01"},
    {"day", "2024-02-01 00:00:00", "2024-02-01"},
    {"day", "2024-02-01T00:00:00Z", "2024-02-01"},
    {"day", "2024-02-01 03:04:05", nullptr, "Column day: '2024-02-01 03:04:05' has a time of day"},
    {"at", "2024-02-01 03:04:05", "2024-02-01 03:04:05"},
    {"at", "2024-02-01 03:04:05.000", "2024-02-01 03:04:05"},
    {"at", "2024-02-01T03:04:05Z", "2024-02-01 03:04:05"},
    {"at", "2024-02-01 03:04:05.5", nullptr,
     "Column at: '2024-02-01 03:04:05.5' has a second's fraction of 1 digits, the date-time column holds 0"},
    {"tm", "03:04:05", "03:04:05.000"},
    {"tm", "23:59:59:999", "23:59:59.999"},
    {"tm", "2024-02-01 03:04:05", nullptr, "Column tm: '2024-02-01 03:04:05' has a day, the time column holds none"},
};

/// A write method, and whether the columns' date formats are detected per record instead of
/// once from samples.
class NarrowDateColumns : public MysqlTarget, public testing::WithParamInterface<std::tuple<std::string, bool>> {};

TEST_P(NarrowDateColumns, RejectValuesTheirTypeWouldCut) {
  const auto& [method, perRecord] = GetParam();
  connection.ExecSQL("create table t (id int, day date, at datetime, tm time(3)) engine=InnoDB");
  dbtest::WriterOfMethodOn<TMysqlWriter> writer(method);
  Bind(writer, "t", "Append",
       {{"id", FieldType::ftInteger},
        {"day", FieldType::ftDate},
        {"at", FieldType::ftDateTime},
        {"tm", FieldType::ftTime}});
  TMysqlDBDictionary dictionary;
  dictionary.SetConnection(connection);
  tableStruct.FieldDBTypes = dictionary.GetDBFieldTypes(schema.Name(), "t");
  const std::vector<rtl::StringList> samples(10, rtl::StringList{"x", "2000-01-01", "2000-01-01 00:00:00", "00:00:00"});
  TDateFormatParser& parser = tableStruct.DateFormatParser();
  for (int column = 1; column <= 3; ++column)
    tableStruct.DateFormats.SetValues(tableStruct.FieldNames[column],
                                      perRecord ? std::string(DateFormatText::DetectPerRecord)
                                                : parser.DetectColumnDBFormat(samples, column));
  std::vector<Row> rows;
  std::vector<Row> expected;
  for (std::size_t i = 0; i < std::size(kNarrowDateCases); ++i) {
    const NarrowDateCase& c = kNarrowDateCases[i];
    const std::string column = c.column;
    const std::size_t at = column == "day" ? 1 : column == "at" ? 2 : 3;
    Row row{std::to_string(i), "2000-01-01", "2000-01-01 00:00:00", "00:00:00"};
    Row stored{std::to_string(i), "2000-01-01", "2000-01-01 00:00:00", "00:00:00.000"};
    row[at] = c.value;
    rows.push_back(row);
    if (!c.stored) continue;
    stored[at] = c.stored;
    expected.push_back(stored);
  }
  writer.BeforeWork();
  const auto outcome = WriteRows(writer, rows);
  writer.AfterWork();

  EXPECT_EQ(Committed("select id, day, at, tm from t order by id"), expected);
  EXPECT_EQ(outcome.rejected, static_cast<std::int64_t>(std::size(kNarrowDateCases) - expected.size()));
  std::string reported;
  for (const auto& text : outcome.messages) reported += text + "\n";
  for (const NarrowDateCase& c : kNarrowDateCases) {
    if (c.reason) {
      EXPECT_THAT(reported, HasSubstr(c.reason));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Strategies, NarrowDateColumns,
                         testing::Combine(testing::Values("one_by_one", "batch_operate"), testing::Bool()));

/// Creates the MySQL table of a SQLite table as a run does: its dictionary entry widened to the
/// values its rows store, mapped to MySQL types; then describes the created table the way a run
/// reads its destination, with the date formats of the first ten source rows.
void CreateFromSqlite(dac::Connection& sqlite, dac::Connection& mysql, const std::string& table,
                      const std::string& schema, TTableStruct& target) {
  TSqliteDBDictionary sqliteDictionary;
  sqliteDictionary.SetConnection(sqlite);
  auto info = sqliteDictionary.GetTableInfo("", table);
  TDBFieldTypeMap map;
  map.SelectSourceDBType("SQLite");
  map.SelectDestDBType("MySQL");
  WidenToStoredValues(sqlite, table, *info, map);
  info->ColumnTypes = map.ConvertTypes(info->ColumnTypes);
  TUniSqlExecutor executor;
  executor.SetConnection(mysql);
  TMysqlTableCreator creator;
  creator.SetSqlExecutor(&executor);
  ASSERT_TRUE(creator.CreateTable(info.get()));

  dbtest::DescribeMysqlTable(target, mysql, table);
  target.Schema = schema;
  TMysqlDBDictionary mysqlDictionary;
  mysqlDictionary.SetConnection(mysql);
  target.FieldDBTypes = mysqlDictionary.GetDBFieldTypes(schema, table);
  const std::vector<Row> samples = dbtest::SelectRows(sqlite, "select * from " + table + " order by 1 limit 10");
  std::vector<rtl::StringList> sampleRows;
  for (const Row& row : samples) {
    rtl::StringList values;
    for (const std::string& value : row) values.Add(value);
    sampleRows.push_back(std::move(values));
  }
  for (int i = 0; i < target.FieldNames.Count(); ++i)
    if (IsDateTimeFieldType(target.FieldTypes.GetType(target.FieldNames[i])))
      target.DateFormats.SetValues(target.FieldNames[i], target.DateFormatParser().DetectColumnDBFormat(sampleRows, i));
}

/// A decimal as MySQL prints it, without the zeros its scale adds after the point.
std::string WithoutScaleZeros(std::string text) {
  if (text.find('.') == std::string::npos) return text;
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

class CreatedValueCases : public MysqlTarget, public testing::WithParamInterface<std::string> {};

// The same cases, held by a SQLite table and copied into the MySQL table created from it: ten
// sample rows first, as a run detects the date format from them.
TEST_P(CreatedValueCases, AreStoredAsTheyStandOrRejectTheirRow) {
  testsupport::TempDir dir;
  dac::Connection source = dbtest::ConnectSqliteFile(dir, "source.db");
  source.ExecSQL("create table src (id integer primary key, txt text, n integer, d datetime, m numeric(5,2))");
  dac::Query fill(source);
  fill.SetSQL("insert into src values (:id, :txt, :n, :d, :m)");
  const auto insert = [&fill](std::size_t id, const Row& row) {
    fill.ParamByName("id").SetInt64(static_cast<std::int64_t>(id));
    fill.ParamByName("txt").SetString(row[0]);
    fill.ParamByName("n").SetString(row[1]);
    fill.ParamByName("d").SetString(row[2]);
    fill.ParamByName("m").SetString(row[3]);
    fill.Execute();
  };
  constexpr std::size_t kSamples = 10;
  const Row plain{"x", "0", "2000-01-01 00:00:00", "1"};
  const Row plainStored{"x", "0", "2000-01-01 00:00:00.000000", "1"};
  std::vector<Row> expected;
  for (std::size_t id = 0; id < kSamples; ++id) {
    insert(id, plain);
    expected.push_back({std::to_string(id), plainStored[0], plainStored[1], plainStored[2], plainStored[3]});
  }
  for (std::size_t i = 0; i < std::size(kValueCases); ++i) {
    const ValueCase& c = kValueCases[i];
    const std::string column = c.column;
    const std::size_t at = column == "txt" ? 0 : column == "n" ? 1 : column == "d" ? 2 : 3;
    Row row = plain;
    row[at] = c.value;
    const std::size_t id = kSamples + i;
    insert(id, row);
    const char* stored = c.created == kAsInExisting ? c.stored : c.created;
    if (!stored) continue;
    Row storedRow = plainStored;
    if (stored == kAsSource)
      storedRow[at] = dbtest::SelectRows(source, "select n from src where id = " + std::to_string(id)).at(0).at(0);
    else
      storedRow[at] = column == "m" ? WithoutScaleZeros(stored) : stored;
    expected.push_back({std::to_string(id), storedRow[0], storedRow[1], storedRow[2], storedRow[3]});
  }
  CreateFromSqlite(source, connection, "src", schema.Name(), tableStruct);
  TUniDBReader reader;
  reader.SetConnection(source);
  reader.SetSourceKind("Table");
  reader.SetSql("select id, txt, n, d, m from src order by id");
  reader.Open();
  const std::vector<Row> rows = dbtest::ReadAll(reader);
  dbtest::WriterOfMethodOn<TMysqlWriter> writer(GetParam());
  writer.SetTableStruct(tableStruct);
  writer.SetConnection(connection);
  writer.BeforeWork();
  const auto outcome = WriteRows(writer, rows);
  writer.AfterWork();

  std::vector<Row> arrived = Committed("select id, txt, n, d, m from src order by id");
  for (Row& row : arrived) row[4] = WithoutScaleZeros(row[4]);
  EXPECT_EQ(arrived, expected);
  EXPECT_EQ(outcome.rejected, static_cast<std::int64_t>(kSamples + std::size(kValueCases) - expected.size()));
  std::string reported;
  for (const auto& text : outcome.messages) reported += text + "\n";
  EXPECT_THAT(reported, HasSubstr("Column d: 'yesterday' fits no date format"));
  EXPECT_THAT(reported, HasSubstr("Column d: Cannot read '2024-02-30 03:04:05'"));
  EXPECT_THAT(reported, HasSubstr("Column d: '2024-02-01 03:04:05.1234567' has a second's fraction of 7 digits, the "
                                  "date-time column holds 6"));
}

INSTANTIATE_TEST_SUITE_P(Strategies, CreatedValueCases, testing::Values("one_by_one", "batch_operate"));

class SampleDatabase : public MysqlTarget, public testing::WithParamInterface<std::string> {};

// A database like the ones users move: nullable columns of every kind holding NULLs and empty
// texts side by side, copied into the tables created from it. A NULL arrives as NULL, an
// empty text as an empty text, each value as its source holds it.
TEST_P(SampleDatabase, CopiedIntoCreatedTablesKeepsNullsApartFromEmptyTexts) {
  testsupport::TempDir dir;
  dac::Connection source = dbtest::ConnectSqliteFile(dir, "sample.db");
  source.ExecSQL("create table customers (id integer primary key, company nvarchar(80), fax text, "
                 "visits integer, balance real, since datetime, photo blob, note)");
  // SQLite stores what it is given: the empty texts in the INTEGER and REAL columns make the
  // created columns texts, which hold them. A date column cannot hold an empty text (it names
  // no day), so it has none.
  source.ExecSQL("insert into customers values "
                 "(1, 'Acme', '+1 555', 3, 12.5, '2020-01-02 03:04:05', x'00ff10', 'n'), "
                 "(2, null, null, null, null, null, null, null), "
                 "(3, '', '', '', '', '2021-05-06 07:08:09', x'', ''), "
                 "(4, null, '', null, '', null, x'', null), "
                 "(5, '', null, 0, 0.0, null, null, ''), "
                 "(6, 'null', '(null)', null, null, '1900-01-01 00:00:00', x'6e756c6c', 'NULL')");
  CreateFromSqlite(source, connection, "customers", schema.Name(), tableStruct);
  TUniDBReader reader;
  reader.SetConnection(source);
  reader.SetSourceKind("Table");
  reader.SetSql("select * from customers order by id");
  WriterOfMethod writer(GetParam());
  writer.SetTableStruct(tableStruct);
  writer.SetConnection(connection);
  TRowConverter converter(reader, writer);
  converter.Execute();

  EXPECT_EQ(converter.GetStatus().ErrorRows, 0);
  // Read as "<null>" where the server says NULL, binary data as hex; dates as the source wrote them.
  const std::string photo = "case when photo is null then null else hex(photo) end";
  EXPECT_EQ(Committed("select id, company, fax, visits, balance, date_format(since, '%Y-%m-%d %H:%i:%s'), " + photo +
                      ", note from customers order by id"),
            dbtest::SelectRows(source, "select id, company, fax, visits, balance, since, " + photo +
                                           ", note from customers order by id"));
}

INSTANTIATE_TEST_SUITE_P(Strategies, SampleDatabase, testing::Values("one_by_one", "batch_operate"));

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

class ZeroDateParts : public MysqlTarget, public testing::WithParamInterface<std::string> {};

// Values given to the server as they stand (no date format for the column): a date with a zero
// month or day, which a number such as a Unix time makes (1700000000 reads as 2017-00-00), is a
// rejected row with the server's reason, not a stored date. The zero date itself is stored.
TEST_P(ZeroDateParts, ADateWithAZeroMonthOrDayIsARejectedRow) {
  connection.ExecSQL("create table t (id int, v datetime(6)) engine=InnoDB");
  dbtest::WriterOfMethodOn<TMysqlWriter> writer(GetParam());
  Bind(writer, "t", "Append", {{"id", FieldType::ftInteger}, {"v", FieldType::ftDateTime}});
  writer.BeforeWork();
  const auto outcome = WriteRows(writer, {{"1", "2023-05-06 07:08:09"},
                                          {"2", "1700000000"},
                                          {"3", "2023-00-15"},
                                          {"4", "2023-05-00 01:02:03"},
                                          {"5", "0000-00-00 00:00:00"}});
  writer.AfterWork();

  EXPECT_EQ(Committed("select id, v from t order by id"),
            (std::vector<Row>{{"1", "2023-05-06 07:08:09.000000"}, {"5", "0000-00-00 00:00:00.000000"}}));
  EXPECT_EQ(outcome.rejected, 3);
  std::string reported;
  for (const auto& text : outcome.messages) reported += text + "\n";
  for (const auto& text : outcome.errorTexts) reported += text + "\n";
  for (const char* value : {"1700000000", "2023-00-15", "2023-05-00 01:02:03"})
    EXPECT_THAT(reported, HasSubstr(std::string("Incorrect datetime value: '") + value + "'"));
}

INSTANTIATE_TEST_SUITE_P(Strategies, ZeroDateParts, testing::Values("one_by_one", "batch_operate"));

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

class AutoIncrementKeys : public MysqlTarget, public testing::WithParamInterface<std::string> {};

// The server would turn a written key 0 into the next number of an auto-increment column.
TEST_P(AutoIncrementKeys, CopiedKeysZeroAndNegativeStayAsTheyAre) {
  connection.ExecSQL("SET SESSION sql_mode = 'STRICT_ALL_TABLES'");
  connection.ExecSQL("create table t (id bigint not null auto_increment primary key, v int) engine=InnoDB");
  dbtest::WriterOfMethodOn<TMysqlWriter> writer(GetParam());
  Bind(writer, "t", "Append", {{"id", FieldType::ftLargeint}, {"v", FieldType::ftInteger}});
  writer.BeforeWork();
  const auto outcome = WriteRows(writer, {{"0", "1"}, {"-3", "2"}, {"5", "3"}});
  writer.AfterWork();

  EXPECT_EQ(outcome.rejected, 0);
  EXPECT_EQ(Committed("select id, v from t order by v"), (std::vector<Row>{{"0", "1"}, {"-3", "2"}, {"5", "3"}}));
}

INSTANTIATE_TEST_SUITE_P(Strategies, AutoIncrementKeys, testing::Values("one_by_one", "batch_operate"));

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

TEST_F(MysqlTarget, WriteMethodFollowsLoadTypeAndUpdateKey) {
  connection.ExecSQL("create table t (id int, b longblob)");
  struct Case {
    const char* loadType;
    FieldType second;
    bool uniqueKey;
    const char* method;
  };
  for (const Case& c : {Case{"Replace", FieldType::ftString, false, "batch_operate"},
                        Case{"Append", FieldType::ftMemo, false, "batch_operate"},
                        Case{"Replace", FieldType::ftBlob, false, "batch_operate"},
                        Case{"Upsert", FieldType::ftBlob, true, "batch_operate"},
                        Case{"Update", FieldType::ftBlob, true, "batch_operate"},
                        Case{"Update", FieldType::ftString, false, "one_by_one"}}) {
    SCOPED_TRACE(std::string(c.loadType) + " " + std::string(dac::FieldTypeName(c.second)) +
                 (c.uniqueKey ? " unique key" : ""));
    TMysqlWriter writer;
    Bind(writer, "t", c.loadType, {{"id", FieldType::ftInteger}, {"b", c.second}});
    tableStruct.UpdateKey = "id";
    tableStruct.UpdateKeyUnique = c.uniqueKey;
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

namespace {

class SessionModeComesBack : public dbtest::MysqlTarget {
protected:
  std::string SessionSqlMode() { return dbtest::SelectRows(connection, "select @@SESSION.sql_mode").at(0).at(0); }
};

/// Session modes that change how the server reads quotes and backslashes in a statement.
const char* const kModesToKeep[] = {"", "NO_BACKSLASH_ESCAPES", "ANSI_QUOTES,NO_BACKSLASH_ESCAPES",
                                    "PIPES_AS_CONCAT,ANSI_QUOTES,IGNORE_SPACE,ONLY_FULL_GROUP_BY,ANSI"};

} // namespace

// Whatever the session's mode, and whether the writer ends its work or fails before its first
// row, the session is strict while the writer works and has its own mode back afterwards.
TEST_F(SessionModeComesBack, AfterAWriterThatEndedOrFailed) {
  connection.ExecSQL("create table t (id int, name varchar(10)) engine=InnoDB");
  for (const char* mode : kModesToKeep) {
    for (const bool fails : {false, true}) {
      SCOPED_TRACE(std::string("sql_mode '") + mode + (fails ? "', failing" : "'"));
      connection.ExecSQL(std::string("SET SESSION sql_mode = '") + mode + "'");
      const std::string before = SessionSqlMode();
      TMysqlWriter writer;
      // A table that is not there fails when it is to be emptied.
      Bind(writer, fails ? "missing" : "t", "Replace", {{"id", FieldType::ftInteger}, {"name", FieldType::ftString}});
      if (fails) {
        EXPECT_ANY_THROW(writer.BeforeWork());
      } else {
        writer.BeforeWork();
        EXPECT_THAT(SessionSqlMode(), HasSubstr("STRICT_ALL_TABLES"));
        const auto outcome = WriteRows(writer, {{"1", "short"}, {"2", std::string(50, 'x')}});
        EXPECT_EQ(outcome.rejected, 1);
        writer.AfterWork();
      }
      EXPECT_EQ(SessionSqlMode(), before);
    }
  }
}

// Two users of one session, the one inside the other's time (the row editor while a writer
// works): each gives back the mode it found, so the session ends with its own.
TEST_F(SessionModeComesBack, FromNestedStrictModesOnOneSession) {
  connection.ExecSQL("SET SESSION sql_mode = 'ANSI_QUOTES,NO_BACKSLASH_ESCAPES'");
  const std::string before = SessionSqlMode();
  TMysqlStrictMode outer;
  outer.Enter(connection);
  const std::string strict = SessionSqlMode();
  connection.ExecSQL("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',PIPES_AS_CONCAT')");
  const std::string inBetween = SessionSqlMode();
  {
    TMysqlStrictMode inner;
    inner.Enter(connection);
    inner.Leave();
  }
  EXPECT_EQ(SessionSqlMode(), inBetween);
  outer.Leave();
  EXPECT_EQ(SessionSqlMode(), before);
  EXPECT_NE(strict, before);
}

// A connection opened again while the session was strict is a new session the writer never
// changed: putting the mode back raises nothing there and leaves that session's mode.
TEST_F(SessionModeComesBack, LeavingOnASessionOpenedAgainKeepsItsMode) {
  connection.ExecSQL("SET SESSION sql_mode = ''");
  TMysqlStrictMode strict;
  strict.Enter(connection);
  connection.Disconnect();
  connection.Connect();
  const std::string fresh = SessionSqlMode();
  EXPECT_NO_THROW(strict.Leave());
  EXPECT_EQ(SessionSqlMode(), fresh);
}
