/*
 * SQLite-only tests of the data access layer. Most run on the per-test database of EngineOnlyTest,
 * and some open connections of their own in a temporary directory. They cover exact round trips of
 * bound values, the stored number kept beside each column's text, and NULL against empty text.
 * They also cover date parameters, field descriptions and record counts, array rounds that fail as
 * a whole, and transaction lifetimes and misuse. The rest check metadata lookups, the range of
 * FetchRows, connect options, and texts run again after the schema changed.
 */
#include "SharedSuites.h"
#include "platform/dac/Connection.h"
#include "platform/dac/MetaData.h"
#include "platform/dac/Query.h"
#include "platform/dac/Transaction.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using dac::FieldType;

using SqliteQuery = dactest::EngineOnlyTest<dactest::SqliteParam>;

TEST_F(SqliteQuery, ValuesOfEveryKindRoundTripByteExact) {
  // Each case binds one value to :v of a one-column table and reads it back as text. A float must
  // come back in shortest form, such as 0.30000000000000004, and a whole float as 1.0. The 12-byte
  // length keeps the NUL and what follows it, and a 3 MiB blob checks that large values are not
  // cut.
  const dactest::ValueCase cases[] = {
      {"largest int64", "integer", [](dac::Param& p) { p.SetInt64(INT64_MAX); }, "9223372036854775807", false},
      {"smallest int64", "integer", [](dac::Param& p) { p.SetInt64(INT64_MIN); }, "-9223372036854775808", false},
      {"decimal as text", "text", [](dac::Param& p) { p.SetString("12345678901234567890.1234567890"); },
       "12345678901234567890.1234567890", false},
      {"float shortest form", "real", [](dac::Param& p) { p.SetFloat(0.1 + 0.2); }, "0.30000000000000004", false},
      {"whole float", "real", [](dac::Param& p) { p.SetFloat(1); }, "1.0", false},
      {"boolean", "boolean", [](dac::Param& p) { p.SetBoolean(true); }, "1", false},
      {"4-byte UTF-8", "text", [](dac::Param& p) { p.SetString("\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E"); },
       "\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E", false},
      {"quotes, backslash, CR LF and NUL", "text",
       [](dac::Param& p) { p.SetString(std::string("a'b\"c\\d\r\ne\0f", 12)); }, std::string("a'b\"c\\d\r\ne\0f", 12),
       false},
      {"binary of 3 MiB", "blob", [](dac::Param& p) { p.SetBlob(dactest::TestBytes(3 << 20)); },
       dactest::TestBytes(3 << 20), false},
      {"empty text", "text", [](dac::Param& p) { p.SetString(""); }, "", false},
      {"typed NULL", "text", [](dac::Param& p) { p.SetNull(); }, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Dropped and made again, so each case gets the column type it names.
    connection.ExecSQL("drop table if exists t");
    connection.ExecSQL(std::string("create table t (v ") + c.column + ")");
    dac::Query insert(connection);
    insert.SetSQL("insert into t (v) values (:v)");
    c.set(insert.ParamByName("v"));
    insert.Execute();
    EXPECT_EQ(insert.RowsAffected(), 1);

    dac::Query select(connection);
    select.SetSQL("select v from t");
    select.Open();
    ASSERT_FALSE(select.Eof());
    EXPECT_EQ(select.IsNull(0), c.isNull);
    // On a mismatch only the size of the value read is printed, not the value.
    EXPECT_TRUE(select.AsString(0) == c.expected) << "size " << select.Value(0).size();
  }
}

TEST_F(SqliteQuery, StoredNumbersStandBesideTheirUnchangedTexts) {
  using Kind = dac::StoredNumber::Kind;
  struct NumberCase {
    const char* name;
    const char* column;
    const char* literal;
    std::string text;
    Kind kind;
    std::int64_t integer;
    double real;
  };
  // literal is inserted into the text as it stands, text is what Value must return, and kind,
  // integer and real are the StoredNumber expected beside it. A real column turns 3 into 3.0.
  // 1e999 reads as inf with no number. A numeric column turns '007' into 7, while a text or blob
  // column keeps its value with no number.
  const NumberCase cases[] = {
      {"largest int64", "integer", "9223372036854775807", "9223372036854775807", Kind::Integer, INT64_MAX, 0},
      {"smallest int64", "integer", "-9223372036854775808", "-9223372036854775808", Kind::Integer, INT64_MIN, 0},
      {"zero", "integer", "0", "0", Kind::Integer, 0, 0},
      {"negative zero", "", "-0.0", "-0.0", Kind::Float, 0, -0.0},
      // A real column keeps a whole number as an integer in the file, without the sign of zero.
      {"negative zero in a real column", "real", "-0.0", "0.0", Kind::Float, 0, 0.0},
      {"largest decade", "real", "1e308", "1e+308", Kind::Float, 0, 1e308},
      {"smallest denormal", "real", "4.9406564584124654e-324", "5e-324", Kind::Float, 0, 4.9406564584124654e-324},
      {"largest denormal", "real", "2.2250738585072009e-308", "2.225073858507201e-308", Kind::Float, 0,
       2.2250738585072009e-308},
      {"integer in a real column", "real", "3", "3.0", Kind::Float, 0, 3.0},
      {"shortest float", "real", "0.1", "0.1", Kind::Float, 0, 0.1},
      {"infinity", "real", "1e999", "inf", Kind::None, 0, 0},
      {"leading zeros in a numeric column", "numeric", "'007'", "7", Kind::Integer, 7, 0},
      {"leading zeros in a text column", "text", "'007'", "007", Kind::None, 0, 0},
      {"number text in a text column", "text", "'-0.0'", "-0.0", Kind::None, 0, 0},
      {"integer in a column without type", "", "42", "42", Kind::Integer, 42, 0},
      {"bytes", "blob", "X'3132'", "12", Kind::None, 0, 0},
      {"empty text", "text", "''", "", Kind::None, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    connection.ExecSQL("drop table if exists t");
    // An empty column string makes a column without a declared type.
    connection.ExecSQL(std::string("create table t (v ") + c.column + ")");
    connection.ExecSQL(std::string("insert into t (v) values (") + c.literal + ")");
    dac::Query select(connection);
    select.SetSQL("select v from t");
    select.Open();
    ASSERT_FALSE(select.IsNull(0));
    // The text is exactly what the engine stored, not a reformatted number.
    EXPECT_EQ(select.Value(0), c.text);
    const dac::StoredNumber number = select.Number(0);
    ASSERT_EQ(number.kind, c.kind);
    if (c.kind == Kind::Integer) EXPECT_EQ(number.integer, c.integer);
    if (c.kind == Kind::Float) {
      EXPECT_EQ(number.real, c.real);
      // EXPECT_EQ counts -0.0 and 0.0 as equal, so the sign of zero is checked on its own.
      EXPECT_EQ(std::signbit(number.real), std::signbit(c.real));
    }
    // The text read once more, after the number, is still the same text.
    EXPECT_EQ(select.Value(0), c.text);
  }
}

TEST_F(SqliteQuery, NullHasNoStoredNumberAndStandsApartFromEmptyText) {
  connection.ExecSQL("create table t (n integer, v text)");
  // Both rows have a NULL n; v is NULL in the first row and empty text in the second.
  connection.ExecSQL("insert into t values (null, null), (null, '')");
  dac::Query select(connection);
  select.SetSQL("select n, v from t");
  select.Open();
  for (const bool emptyText : {false, true}) {
    SCOPED_TRACE(emptyText ? "empty text" : "NULL");
    ASSERT_FALSE(select.Eof());
    EXPECT_TRUE(select.IsNull(0));
    EXPECT_EQ(select.Number(0).kind, dac::StoredNumber::Kind::None);
    EXPECT_EQ(select.IsNull(1), !emptyText);
    // Value reads empty for both, so only IsNull tells them apart.
    EXPECT_EQ(select.Value(1), "");
    select.Next();
  }
}

TEST_F(SqliteQuery, DateTimeParameterIsStoredAsTextAndReadBack) {
  connection.ExecSQL("create table dt (d date, t datetime)");
  dac::Query insert(connection);
  insert.SetSQL("insert into dt values (:d, :t)");
  // The date is {year, month, day} and the time {hour, minute, second, millisecond}, as the text
  // expected below shows, with 120 read back as .120.
  const auto value = rtl::EncodeDateTime({2021, 3, 5}, {14, 7, 9, 120});
  // The declared type picks the stored text: ftDate keeps only the date part, and ftDateTime the
  // date and time with milliseconds.
  insert.ParamByName("d").SetDataType(FieldType::ftDate);
  insert.ParamByName("d").SetDateTime(value);
  insert.ParamByName("t").SetDataType(FieldType::ftDateTime);
  insert.ParamByName("t").SetDateTime(value);
  insert.Execute();
  dac::Query select(connection);
  select.SetSQL("select d, t from dt");
  select.Open();
  EXPECT_EQ(select.AsString(0), "2021-03-05");
  EXPECT_EQ(select.AsString(1), "2021-03-05 14:07:09.120");
  EXPECT_DOUBLE_EQ(select.AsDateTime(1), value);
  // The date column reads back as midnight of that day.
  EXPECT_DOUBLE_EQ(select.AsDateTime(0), rtl::EncodeDate(2021, 3, 5));
}

TEST_F(SqliteQuery, ResultIsReadForwardWithRecordNumbersAndCount) {
  connection.ExecSQL("create table n (i integer primary key, name varchar(20), price decimal(10,2), d datetime)");
  // Row 2 has a NULL price and the non-date text 'x' in d, and row 3 has a NULL d.
  connection.ExecSQL("insert into n values (1,'a',1.5,'2021-03-05 14:07:09'), (2,'b',NULL,'x'), (3,'c',3,NULL)");
  dac::Query query(connection);
  query.SetSQL("select i, name, price, d, i * 2 as twice from n where i >= :from order by i");
  query.ParamByName("from").SetInt64(2);
  query.SetQueryRecCount(true);
  query.Open();
  // i >= 2 leaves rows 2 and 3.
  EXPECT_EQ(query.RecordCount(), 2);
  // Types follow the declared columns: varchar gives ftString, decimal gives ftBCD and datetime
  // gives ftDateTime. Both the integer column and the expression i * 2 give ftLargeint.
  const std::vector<std::pair<std::string, FieldType>> fields = {{"i", FieldType::ftLargeint},
                                                                 {"name", FieldType::ftString},
                                                                 {"price", FieldType::ftBCD},
                                                                 {"d", FieldType::ftDateTime},
                                                                 {"twice", FieldType::ftLargeint}};
  ASSERT_EQ(query.Fields().size(), fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(query.Fields()[i].Name, fields[i].first);
    // Types are compared through FieldTypeName, so a failure shows the type names.
    EXPECT_EQ(dac::FieldTypeName(query.Fields()[i].DataType), dac::FieldTypeName(fields[i].second));
  }
  // The size is the length declared in varchar(20).
  EXPECT_EQ(query.Fields()[1].Size, 20);
  std::vector<std::string> seen;
  // RecNo counts from 1 within the result. d reads 'x' as stored, and an empty string for NULL.
  for (; !query.Eof(); query.Next()) seen.push_back(std::to_string(query.RecNo()) + ":" + query.AsString("d"));
  EXPECT_EQ(seen, (std::vector<std::string>{"1:x", "2:"}));
  // Reading to Eof leaves the query open.
  EXPECT_TRUE(query.Active());
}

TEST_F(SqliteQuery, FailingArrayElementStoresNothingOfTheRoundAndNamesTheCause) {
  connection.ExecSQL("create table u (k integer primary key, v text)");
  connection.ExecSQL("insert into u values (5, 'old')");
  for (const bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "inside a transaction" : "autocommit");
    if (inTransaction) connection.StartTransaction();
    dac::Query query(connection);
    query.SetSQL("insert into u (k, v) values (:k, :v)");
    query.SetArraySize(3);
    // Key 5 exists already, so element 1 fails after element 0, key 1, was offered.
    const std::int64_t keys[] = {1, 5, 2};
    for (int i = 0; i < 3; ++i) query.ParamByName("k").SetInt64(keys[i], i);
    try {
      query.ExecuteArray(3);
      FAIL() << "the duplicate key was accepted";
    } catch (const rtl::EDatabaseError& e) {
      // The engine's own message is kept, naming the constraint and column.
      EXPECT_NE(e.Message().find("UNIQUE constraint failed: u.k"), std::string::npos) << e.Message();
      // The statement is reported in its native form, with ? marks where :k and :v stood.
      EXPECT_EQ(e.Statement(), "insert into u (k, v) values (?, ?)");
    }
    // The failure neither starts nor ends the caller's transaction.
    EXPECT_EQ(connection.InTransaction(), inTransaction);
    if (inTransaction) connection.Commit();
    // Still one row: nothing of the failed round is kept, with or without an outer transaction.
    EXPECT_EQ(Count("u"), 1);
  }
}

TEST_F(SqliteQuery, TransactionCommitsOnlyWhenToldAndRollsBackOtherwise) {
  connection.ExecSQL("create table tx (v integer)");
  {
    dac::Transaction transaction(connection);
    connection.ExecSQL("insert into tx values (1)");
  }
  EXPECT_FALSE(connection.InTransaction());
  EXPECT_EQ(Count("tx"), 0);
  {
    dac::Transaction transaction(connection);
    connection.ExecSQL("insert into tx values (2)");
    transaction.Commit();
  }
  // Row 2 was committed before the transaction was destroyed, so it stays.
  EXPECT_EQ(Count("tx"), 1);
}

TEST_F(SqliteQuery, TransactionMisuseIsAUsageErrorNamingTheTransaction) {
  connection.ExecSQL("create table tx (v integer)");
  // Each case misuses the transaction in one way and expects the usage error's exact message,
  // which quotes the transaction's name.
  const struct {
    const char* name;
    std::function<void(dac::Transaction&)> misuse;
    std::string expected;
  } cases[] = {
      {"second Commit",
       [](dac::Transaction& t) {
         t.Commit();
         t.Commit();
       },
       "The transaction \"rows 1-50\" was committed already; it cannot be committed again."},
      {"Rollback after Commit",
       [](dac::Transaction& t) {
         t.Commit();
         t.Rollback();
       },
       "The transaction \"rows 1-50\" was committed already; it cannot be rolled back."},
      {"Commit after Rollback",
       [](dac::Transaction& t) {
         t.Rollback();
         t.Commit();
       },
       "The transaction \"rows 1-50\" was rolled back; it cannot be committed."},
      {"Commit after the connection closed",
       [this](dac::Transaction& t) {
         // Closing the connection ends its transaction, so Commit has nothing left to commit.
         connection.Disconnect();
         t.Commit();
       },
       "The transaction \"rows 1-50\" ended when its connection closed; it cannot be committed."},
      {"a second transaction inside the first",
       [this](dac::Transaction&) { dac::Transaction inner(connection, "inner"); },
       "The transaction \"inner\" cannot start: the connection is in a transaction already."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Connects again at each case, because the Disconnect case closed the connection. The previous
    // case's transaction was destroyed at the end of its iteration.
    connection.Connect();
    // Named, so every expected message can quote the name rows 1-50.
    dac::Transaction transaction(connection, "rows 1-50");
    connection.ExecSQL("insert into tx values (1)");
    try {
      c.misuse(transaction);
      ADD_FAILURE() << "no usage error";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), c.expected);
    }
  }
}

// The connection goes first: the transaction left behind is harmless, and its destruction touches
// no freed memory (the test also runs under valgrind).
TEST_F(SqliteQuery, TransactionOutlivingItsConnectionIsHarmless) {
  // A directory of its own, so the file can be opened again by a second connection once the first
  // is gone.
  testsupport::TempDir dir;
  auto owned = std::make_unique<dac::Connection>("SQLite");
  owned->SetDatabase(dir.File("outlived.db"));
  owned->SetSpecificOption("ForceCreateDatabase", "True");
  owned->Connect();
  owned->ExecSQL("create table t (v integer)");
  dac::Transaction transaction(*owned, "outlived");
  owned->ExecSQL("insert into t values (1)");
  // Destroys the connection while the transaction is still open; the uncommitted insert is not
  // kept, as the count of 0 below shows.
  owned.reset();
  EXPECT_FALSE(transaction.Active());
  EXPECT_THROW(transaction.Commit(), rtl::Exception);
  // Rollback of the ended transaction does not throw, unlike Commit.
  transaction.Rollback();

  dac::Connection reopened("SQLite");
  reopened.SetDatabase(dir.File("outlived.db"));
  reopened.Connect();
  dac::Query rows(reopened);
  rows.SetSQL("select count(*) from t");
  rows.Open();
  EXPECT_EQ(rows.AsString(0), "0");
}

// Metadata finds a named table as SQLite's statements do, in any letter case, quotes included; the
// schema table and temporary tables are not the database's, even one that shares a table's name,
// and views have no indexes.
TEST_F(SqliteQuery, MetaDataFindsTheDatabasesOwnTablesByTheirNames) {
  connection.ExecSQL("create table \"Ab'c\" (x int, y text)");
  connection.ExecSQL("create unique index ux on \"Ab'c\" (y)");
  connection.ExecSQL("create view v as select x from \"Ab'c\"");
  connection.ExecSQL("create temp table tt (q int)");
  connection.ExecSQL("create index ti on tt (q)");
  // A temporary table whose name differs from Ab'c only in letter case, with an index of its own.
  connection.ExecSQL("create temp table \"ab'c\" (z int)");
  connection.ExecSQL("create index tz on \"ab'c\" (z)");
  struct Case {
    const char* kind;
    const char* table;
    const char* field;
    std::vector<std::string> rows;
  };
  // Asking for ab'c finds the main table Ab'c, with columns x and y rather than the temporary
  // table's z. Its rows report the spelling that was asked for. tt, both names of the schema table
  // and the view's indexes give no rows. An empty restriction lists every table of the main
  // database.
  const Case cases[] = {
      {"Columns", "Ab'c", "COLUMN_NAME", {"Ab'c x", "Ab'c y"}},
      {"Columns", "ab'c", "COLUMN_NAME", {"ab'c x", "ab'c y"}},
      {"Columns", "v", "COLUMN_NAME", {"v x"}},
      {"Columns", "tt", "COLUMN_NAME", {}},
      {"Columns", "sqlite_schema", "COLUMN_NAME", {}},
      {"Columns", "sqlite_master", "COLUMN_NAME", {}},
      {"Columns", "", "COLUMN_NAME", {"Ab'c x", "Ab'c y", "v x"}},
      {"Indexes", "", "INDEX_NAME", {"Ab'c ux"}},
      {"Indexes", "ab'c", "INDEX_NAME", {"ab'c ux"}},
      {"Indexes", "v", "INDEX_NAME", {}},
      {"Indexes", "tt", "INDEX_NAME", {}},
      {"IndexColumns", "Ab'c", "COLUMN_NAME", {"Ab'c y"}},
      {"IndexColumns", "", "COLUMN_NAME", {"Ab'c y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " of \"" + c.table + "\"");
    dac::MetaData meta(connection);
    meta.SetMetaDataKind(c.kind);
    meta.SetRestriction("TABLE_NAME", c.table);
    meta.Open();
    std::vector<std::string> rows;
    // Each row is its table name followed by the field that the kind names.
    for (; !meta.Eof(); meta.Next()) rows.push_back(meta.AsString("TABLE_NAME") + " " + meta.AsString(c.field));
    EXPECT_EQ(rows, c.rows);
  }
}

TEST_F(SqliteQuery, FetchRowsOutsideTheRangeIsRefused) {
  dac::Query query(connection);
  // 0 and -1 lie below the range, and 65536 lies just above 65535.
  for (const int rows : {0, -1, 65536}) {
    SCOPED_TRACE(rows);
    try {
      query.SetFetchRows(rows);
      FAIL();
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), "FetchRows must be 1..65535");
    }
  }
  // The upper bound itself is accepted.
  query.SetFetchRows(65535);
  EXPECT_EQ(query.FetchRows(), 65535);
}

TEST(SqliteConnection, MissingFileOpensOnlyWhenCreationIsAsked) {
  testsupport::TempDir dir;
  dac::Connection connection("SQLite");
  connection.SetDatabase(dir.File("missing.db"));
  EXPECT_THROW(connection.Connect(), rtl::EDatabaseError);
  EXPECT_FALSE(connection.Connected());
  // The option name matches in any letter case.
  connection.SetSpecificOption("forcecreatedatabase", "True");
  connection.Connect();
  EXPECT_TRUE(connection.Connected());
  EXPECT_TRUE(std::filesystem::exists(dir.File("missing.db")));
}

TEST(SqliteConnection, EncryptionKeyOrPasswordIsRefusedWithAClearMessage) {
  testsupport::TempDir dir;
  for (const bool byPassword : {false, true}) {
    dac::Connection connection("SQLite");
    connection.SetDatabase(dir.File("secret.db"));
    connection.SetSpecificOption("ForceCreateDatabase", "True");
    connection.SetSpecificOption("EncryptionAlgorithm", "leAES256");
    // Either a password or an explicit key asks for encryption; both are refused at Connect.
    if (byPassword)
      connection.SetPassword("s3cr3t-pw");
    else
      connection.SetSpecificOption("EncryptionKey", "s3cr3t-key");
    try {
      connection.Connect();
      FAIL();
    } catch (const rtl::EDatabaseError& e) {
      EXPECT_NE(e.Message().find("Encrypted SQLite databases are not supported"), std::string::npos);
      EXPECT_EQ(e.Message().find("s3cr3t"), std::string::npos) << "the secret must not reach the message";
    }
  }
}

TEST(SqliteConnection, DisconnectClosesOpenResultsOfItsQueries) {
  testsupport::TempDir dir;
  dac::Connection connection("SQLite");
  connection.SetDatabase(dir.File("d.db"));
  connection.SetSpecificOption("ForceCreateDatabase", "True");
  connection.Connect();
  dac::Query query(connection);
  query.SetSQL("select 1");
  query.Open();
  // Disconnect closes the query's open result.
  connection.Disconnect();
  EXPECT_FALSE(query.Active());
  connection.Connect();
  // The same query opens again once the connection is back.
  query.Open();
  EXPECT_EQ(query.AsString(0), "1");
}

} // namespace

namespace {

TEST_F(SqliteQuery, ResultColumnsTellTheirBaseTableColumnEvenWithoutRows) {
  // Names that need quoting: brackets in the table name and a space in a column name.
  connection.ExecSQL("create table \"[o]\" (\"a b\" int, c int)");
  dac::Query query(connection);
  query.SetSQL("select \"a b\" as x, c + 1, 5 from \"[o]\"");
  query.Open();
  // There are no rows, yet the fields carry their origins.
  ASSERT_TRUE(query.Eof());
  const auto& fields = query.Fields();
  ASSERT_EQ(fields.size(), 3u);
  // The origin is the base column a b, not the alias x, in the main schema.
  EXPECT_EQ(fields[0].OriginSchema, "main");
  EXPECT_EQ(fields[0].OriginTable, "[o]");
  EXPECT_EQ(fields[0].OriginColumn, "a b");
  // The computed columns c + 1 and 5 have no origin table or column.
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(fields[i].OriginTable, "");
    EXPECT_EQ(fields[i].OriginColumn, "");
  }
}

// A text run again may reuse what was prepared of it; it must still see what changed in between.
TEST_F(SqliteQuery, TextRunAgainSeesTheTableAsItIsNow) {
  const struct {
    const char* name;
    std::vector<std::string> change;
    std::vector<std::string> columns;
    std::string firstValue;
  } cases[] = {
      {"column added", {"alter table t add column c text default 'x'"}, {"a", "b", "c"}, "1"},
      {"column renamed", {"alter table t rename column b to d"}, {"a", "d"}, "1"},
      {"table made again", {"drop table t", "create table t (z int)", "insert into t values (9)"}, {"z"}, "9"},
  };
  // One text without and one with a parameter, so both kinds are run again after the change.
  const char* const texts[] = {"select * from t", "select * from t where 1 >= :low"};
  const auto open = [this](dac::Query& query, const std::string& text) {
    query.SetSQL(text);
    if (text.find(":low") != std::string::npos) query.ParamByName("low").SetInt64(0);
    query.Open();
  };
  const auto columns = [](const dac::Query& query) {
    std::vector<std::string> names;
    for (const auto& field : query.Fields()) names.push_back(field.Name);
    return names;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    connection.ExecSQL("drop table if exists t");
    connection.ExecSQL("create table t (a int, b int)");
    connection.ExecSQL("insert into t values (1, 2)");
    for (const std::string text : texts) {
      SCOPED_TRACE(text);
      dac::Query first(connection);
      open(first, text);
      // The same text open twice at once.
      dac::Query beside(connection);
      open(beside, text);
      EXPECT_EQ(columns(beside), (std::vector<std::string>{"a", "b"}));
    }
    // Changes the table after both texts have been opened with the old columns a and b.
    for (const std::string& statement : c.change) connection.ExecSQL(statement);
    for (const std::string text : texts) {
      SCOPED_TRACE(text);
      dac::Query after(connection);
      // Opened after the change, the result must have the current columns and first value, not
      // those of the earlier opening.
      open(after, text);
      EXPECT_EQ(columns(after), c.columns);
      ASSERT_FALSE(after.Eof());
      EXPECT_EQ(after.AsString(0), c.firstValue);
    }
  }
  connection.ExecSQL("drop table t");
  dac::Query gone(connection);
  gone.SetSQL(texts[0]);
  // With t dropped, opening the text fails rather than reading anything from before.
  EXPECT_THROW(gone.Open(), rtl::EDatabaseError);
}

} // namespace
