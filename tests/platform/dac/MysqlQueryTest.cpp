#include "SharedSuites.h"
#include "platform/dac/Command.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/dac/Script.h"
#include "platform/dac/Transaction.h"
#include "platform/rtl/Exception.h"
#include "support/MysqlKiller.h"
#include "support/MysqlSchema.h"
#include "support/TcpRelay.h"
#include "support/TestServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using dac::FieldType;

using MysqlQuery = dactest::EngineOnlyTest<dactest::MysqlParam>;

TEST_F(MysqlQuery, ValuesOfEveryKindRoundTripByteExactThroughBothProtocols) {
  const dactest::ValueCase cases[] = {
      {"largest int64", "bigint", [](dac::Param& p) { p.SetInt64(INT64_MAX); }, "9223372036854775807", false},
      {"smallest int64", "bigint", [](dac::Param& p) { p.SetInt64(INT64_MIN); }, "-9223372036854775808", false},
      {"decimal of 30 digits", "decimal(40,10)", [](dac::Param& p) { p.SetString("12345678901234567890.1234567890"); },
       "12345678901234567890.1234567890", false},
      {"double", "double", [](dac::Param& p) { p.SetFloat(0.1 + 0.2); }, "0.30000000000000004", false},
      {"boolean", "tinyint(1)", [](dac::Param& p) { p.SetBoolean(true); }, "1", false},
      {"date-time text", "datetime", [](dac::Param& p) { p.SetString("2021-03-05 14:07:09"); }, "2021-03-05 14:07:09",
       false},
      {"4-byte UTF-8", "varchar(20)", [](dac::Param& p) { p.SetString("\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E"); },
       "\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E", false},
      {"quotes, backslash, CR LF and NUL", "longtext",
       [](dac::Param& p) { p.SetString(std::string("a'b\"c\\d\r\ne\0f", 12)); }, std::string("a'b\"c\\d\r\ne\0f", 12),
       false},
      {"binary of 5 MiB", "longblob", [](dac::Param& p) { p.SetBlob(dactest::TestBytes(5 << 20)); },
       dactest::TestBytes(5 << 20), false},
      {"empty text", "text", [](dac::Param& p) { p.SetString(""); }, "", false},
      {"typed NULL", "text", [](dac::Param& p) { p.SetNull(); }, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    connection.ExecSQL("drop table if exists t");
    connection.ExecSQL(std::string("create table t (k int primary key, v ") + c.column + ")");
    dac::Query insert(connection);
    insert.SetSQL("insert into t (k, v) values (1, :v)");
    c.set(insert.ParamByName("v"));
    insert.Execute();
    EXPECT_EQ(insert.RowsAffected(), 1);

    for (const char* sql : {"select v from t", "select v from t where k = :k and v <=> v"}) {
      SCOPED_TRACE(sql);
      dac::Query select(connection);
      select.SetSQL(sql);
      if (select.GetParams().Count() > 0) select.ParamByName("k").SetInt64(1);
      select.Open();
      ASSERT_FALSE(select.Eof());
      EXPECT_EQ(select.IsNull(0), c.isNull);
      EXPECT_TRUE(select.AsString(0) == c.expected) << "size " << select.Value(0).size();
      select.Next();
      EXPECT_TRUE(select.Eof());
    }
    dac::Query match(connection);
    match.SetSQL("select count(*) from t where v = :v");
    c.set(match.ParamByName("v"));
    match.Open();
    EXPECT_EQ(match.AsString(0), c.isNull ? "0" : "1") << "a value sent as a literal must compare equal";
  }
}

TEST_F(MysqlQuery, ColumnTypesGiveTheirFieldTypes) {
  connection.ExecSQL("create table f (a int, b bigint, c tinyint(1), d decimal(10,2), e decimal(30,10), f double,"
                     " g varchar(20), h char(3), i text, j blob, k varbinary(10), l date, m time, n datetime,"
                     " o timestamp null, p bigint unsigned, q smallint)");
  dac::Query query(connection);
  query.SetSQL("select * from f where 1=0");
  query.Open();
  struct Expected {
    FieldType type;
    int size, precision, scale;
  } expected[] = {
      {FieldType::ftInteger, 0, 0, 0}, {FieldType::ftLargeint, 0, 0, 0},  {FieldType::ftBoolean, 0, 0, 0},
      {FieldType::ftBCD, 0, 10, 2},    {FieldType::ftFMTBcd, 0, 30, 10},  {FieldType::ftFloat, 0, 0, 0},
      {FieldType::ftString, 20, 0, 0}, {FieldType::ftFixedChar, 3, 0, 0}, {FieldType::ftWideMemo, 0, 0, 0},
      {FieldType::ftBlob, 0, 0, 0},    {FieldType::ftVarBytes, 10, 0, 0}, {FieldType::ftDate, 0, 0, 0},
      {FieldType::ftTime, 0, 0, 0},    {FieldType::ftDateTime, 0, 0, 0},  {FieldType::ftDateTime, 0, 0, 0},
      {FieldType::ftFMTBcd, 0, 20, 0}, {FieldType::ftSmallint, 0, 0, 0},
  };
  ASSERT_EQ(query.Fields().size(), std::size(expected));
  EXPECT_TRUE(query.Eof());
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& field = query.Fields()[i];
    SCOPED_TRACE(field.Name);
    EXPECT_EQ(dac::FieldTypeName(field.DataType), dac::FieldTypeName(expected[i].type));
    EXPECT_EQ(field.Size, expected[i].size);
    EXPECT_EQ(field.Precision, expected[i].precision);
    EXPECT_EQ(field.Scale, expected[i].scale);
  }
}

TEST_F(MysqlQuery, FailingArrayElementStoresNothingOfTheRoundEvenWhenSplit) {
  connection.ExecSQL("create table u (k int primary key, v int)");
  // 40000 rows of two parameters pass the 65535 placeholders of one statement: two statements.
  struct Case {
    const char* name;
    std::size_t rows;
    std::size_t duplicateAt;
    bool inTransaction;
  } cases[] = {{"one statement", 10, 7, false},
               {"split in two", 40000, 39000, false},
               {"split inside a transaction", 40000, 39000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.inTransaction) connection.StartTransaction();
    dac::Query query(connection);
    query.SetSQL("insert into u (k, v) values (:k, :v)");
    query.SetArraySize(c.rows);
    for (std::size_t i = 0; i < c.rows; ++i) {
      query.ParamByName("k").SetInt64(static_cast<std::int64_t>(i == c.duplicateAt ? 0 : i), i);
      query.ParamByName("v").SetInt64(7, i);
    }
    try {
      query.ExecuteArray(c.rows);
      FAIL() << "the duplicate key was accepted";
    } catch (const rtl::EDatabaseError& e) {
      EXPECT_NE(e.Message().find("Duplicate entry '0'"), std::string::npos) << e.Message();
      EXPECT_EQ(e.ErrorCode(), 1062);
      EXPECT_EQ(e.SqlState(), "23000");
    }
    EXPECT_EQ(connection.InTransaction(), c.inTransaction);
    if (c.inTransaction) connection.Commit();
    EXPECT_EQ(Count("u"), 0);
  }
}

// An array sent runs as ExecuteArray would, while its elements are filled anew: ReceiveArray gives
// its outcome, whatever else used the connection in between, and a query destroyed before it
// leaves the reply to the connection's next use, which serves on.
TEST_F(MysqlQuery, AnArraySentGivesItsOutcomeThroughReceiveArrayWhileItsElementsAreFilledAnew) {
  connection.ExecSQL("create table a (k int primary key, v text)");
  constexpr std::size_t kRows = 1000;
  constexpr std::size_t kNone = kRows;
  enum class Between { Nothing, Count, Rollback };
  struct Case {
    const char* name;
    std::size_t duplicateAt;
    bool inTransaction;
    Between between;
    bool received;
    std::int64_t stored;
  } cases[] = {
      {"all rows stored", kNone, false, Between::Nothing, true, kRows},
      {"a duplicate stores none", 990, false, Between::Nothing, true, 0},
      {"a duplicate inside the caller's transaction", 130, true, Between::Nothing, true, 1},
      {"a count in between sees the rows", kNone, false, Between::Count, true, kRows},
      {"a count in between, then the failure", 130, false, Between::Count, true, 0},
      {"the caller's rollback in between", kNone, true, Between::Rollback, true, 0},
      {"query dropped before ReceiveArray", kNone, false, Between::Nothing, false, kRows},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    connection.ExecSQL("delete from a");
    if (c.inTransaction) {
      connection.StartTransaction();
      connection.ExecSQL("insert into a values (-1, 'kept')");
    }
    {
      dac::Query query(connection);
      query.SetSQL("insert into a (k, v) values (:k, :v)");
      query.SetArraySize(kRows);
      for (std::size_t i = 0; i < kRows; ++i) {
        query.ParamByName("k").SetInt64(static_cast<std::int64_t>(i == c.duplicateAt ? 0 : i), i);
        query.ParamByName("v").SetString(std::string(i % 300, 'x'), i);
      }
      query.SendArray(kRows);
      // The values sent are the server's already: the elements take the next round's.
      for (std::size_t i = 0; i < kRows; ++i) query.ParamByName("v").SetString("next", i);
      if (c.between == Between::Count) EXPECT_EQ(Count("a"), c.duplicateAt < kRows ? c.inTransaction : kRows);
      if (c.between == Between::Rollback) connection.Rollback();
      if (c.received && c.duplicateAt < kRows) {
        try {
          query.ReceiveArray();
          ADD_FAILURE() << "the duplicate key was accepted";
        } catch (const rtl::EDatabaseError& e) {
          EXPECT_EQ(e.ErrorCode(), 1062) << e.Message();
        }
      } else if (c.received) {
        query.ReceiveArray();
        EXPECT_EQ(query.RowsAffected(), static_cast<std::int64_t>(kRows));
      }
    }
    if (connection.InTransaction()) connection.Commit();
    EXPECT_EQ(Count("a"), c.stored);
    EXPECT_EQ(Count("a where v = 'next'"), 0);
  }
}

// An array the server holds back is not answered until the server runs it, also an update's,
// whose savepoint travels right ahead of it and is answered at once; ReceiveArray then gives its
// outcome. With nothing due, an array is answered.
TEST(MysqlConnection, AnArrayIsAnsweredOnlyOnceTheServerHasRunIt) {
  // Keys from first, the update's stored beforehand.
  const struct {
    const char* name;
    const char* sql;
    int first;
  } cases[] = {{"an insert", "insert into held (k) values (:k)", 0},
               {"an update behind its savepoint", "update held set n = n + 1 where k = :k", 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::MysqlSchema schema;
    dac::Connection writer = schema.Connect();
    dac::Connection locker = schema.Connect();
    writer.ExecSQL("create table held (k int primary key, n int not null default 0)");
    writer.ExecSQL("insert into held (k) select seq from seq_100_to_105");
    dac::Query query(writer);
    query.SetSQL(c.sql);
    EXPECT_TRUE(query.ArrayAnswered()) << "with nothing sent";
    const auto send = [&](int first) {
      query.SetArraySize(3);
      for (int i = 0; i < 3; ++i) query.ParamByName("k").SetInt64(first + i, static_cast<std::size_t>(i));
      query.SendArray(3);
    };
    // Sent once before the lock, so that the statement is prepared already.
    send(c.first);
    query.ReceiveArray();
    locker.ExecSQL("lock tables held write");
    // Within the caller's transaction an update array goes as one command, whose reply is read later.
    writer.StartTransaction();
    send(c.first + 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(query.ArrayAnswered());
    locker.ExecSQL("unlock tables");
    bool answered = false;
    for (int look = 0; look < 500 && !answered; ++look) {
      answered = query.ArrayAnswered();
      if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(answered);
    query.ReceiveArray();
    EXPECT_EQ(query.RowsAffected(), 3);
    EXPECT_TRUE(query.ArrayAnswered()) << "with the outcome taken";
    writer.Commit();
  }
}

// An update array, sent or executed, runs whole or not at all, in the caller's transaction or on
// its own, and counts the rows its elements matched.
TEST_F(MysqlQuery, AnUpdateArrayChangesEveryRowOrNoneAndCountsTheRowsMatched) {
  connection.ExecSQL("create table m (k int primary key, u int not null, v text, unique key (u))");
  constexpr std::size_t kRows = 1000;
  constexpr std::size_t kNone = kRows;
  struct Case {
    const char* name;
    /// Sent and received, else executed.
    bool sent;
    /// The element whose u takes that of another row; kNone: none does.
    std::size_t takenAt;
    /// Elements whose key no row holds.
    std::size_t missing;
    bool inTransaction;
    /// Rows matched, and changed.
    std::int64_t matched;
  } cases[] = {
      {"every row matched", true, kNone, 0, false, kRows},
      {"keys without a row", true, kNone, 3, false, kRows - 3},
      {"a unique value taken changes none", true, 700, 0, false, 0},
      {"the same inside the caller's transaction", true, 700, 0, true, 0},
      {"executed, a unique value taken changes none", false, 700, 0, false, 0},
      {"executed inside the caller's transaction", false, 700, 0, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    connection.ExecSQL("delete from m");
    connection.ExecSQL("insert into m select seq, seq, 'old' from seq_0_to_" + std::to_string(kRows - 1));
    if (c.inTransaction) connection.StartTransaction();
    dac::Query query(connection);
    query.SetSQL("update m set u = :u, v = :v where k = :k");
    query.SetArraySize(kRows);
    for (std::size_t i = 0; i < kRows; ++i) {
      const auto k = static_cast<std::int64_t>(i < c.missing ? kRows + i : i);
      query.ParamByName("k").SetInt64(k, i);
      query.ParamByName("u").SetInt64(i == c.takenAt ? 0 : k, i);
      query.ParamByName("v").SetString("new", i);
    }
    const auto run = [&] {
      if (!c.sent) return query.ExecuteArray(kRows);
      query.SendArray(kRows);
      for (std::size_t i = 0; i < kRows; ++i) query.ParamByName("v").SetString("next", i);
      query.ReceiveArray();
    };
    if (c.takenAt < kRows) {
      EXPECT_THROW(run(), rtl::EDatabaseError);
    } else {
      run();
      EXPECT_EQ(query.RowsAffected(), c.matched);
    }
    EXPECT_EQ(connection.InTransaction(), c.inTransaction);
    if (c.inTransaction) connection.Commit();
    EXPECT_EQ(Count("m where v = 'new'"), c.matched);
    EXPECT_EQ(Count("m where v = 'next'"), 0);
  }
}

TEST_F(MysqlQuery, StreamedResultKeepsTheConnectionBusyUntilReadOrClosed) {
  connection.ExecSQL("create table s (v int)");
  connection.ExecSQL("insert into s values (1), (2)");
  dac::Query reader(connection);
  reader.SetSQL("select v from s order by v");
  reader.Open();
  dac::Query other(connection);
  other.SetSQL("select 1");
  try {
    other.Open();
    FAIL() << "a second result was started while the first was streaming";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_NE(e.Message().find("busy"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(reader.AsString(0), "1");
  reader.Next();
  EXPECT_EQ(reader.AsString(0), "2");
  reader.Next();
  EXPECT_TRUE(reader.Eof());
  other.Open();
  EXPECT_EQ(other.AsString(0), "1");
  other.Close();
  reader.Open();
  reader.Close();
  connection.ExecSQL("delete from s");
}

TEST_F(MysqlQuery, AStreamedResultWithAReleaseHookGivesWayToTheNextStatement) {
  dac::Query reader(connection);
  reader.SetSQL("select seq from seq_1_to_5000");
  reader.Open();
  std::vector<std::string> read{reader.AsString(0)};
  int released = 0;
  connection.SetReleaseHook(&reader, [&] {
    ++released;
    for (reader.Next(); !reader.Eof(); reader.Next()) read.push_back(reader.AsString(0));
  });
  dac::Query other(connection);
  other.SetSQL("select 7");
  other.Open();
  EXPECT_EQ(other.AsString(0), "7");
  other.Close();
  connection.ExecSQL("do 1");
  EXPECT_EQ(released, 1);
  ASSERT_EQ(read.size(), 5000u);
  EXPECT_EQ(read.back(), "5000");
}

TEST_F(MysqlQuery, AWaitingStatementRunsTheWaitHookRefusesOthersAndStopsWhenCancelled) {
  const auto id = testsupport::MysqlKiller::IdOf(connection);
  testsupport::MysqlSchema schema;
  dac::Connection observer = schema.Connect();
  std::string busy;
  connection.SetWaitHook([&] {
    try {
      connection.ExecSQL("do 1");
    } catch (const rtl::EDatabaseError& e) {
      busy = e.Message();
    }
    connection.CancelStatement();
  });
  // A killed SLEEP ends early without an error; other statements raise rtl::EStatementCancelled.
  connection.ExecSQL("do sleep(600)");
  connection.SetWaitHook(nullptr);
  EXPECT_NE(busy.find("busy"), std::string::npos) << busy;
  dac::Query running(observer);
  running.SetSQL("select count(*) from information_schema.processlist where id = " + std::to_string(id) +
                 " and info is not null");
  // The server answers the stopped statement before it clears the statement's text.
  for (int look = 0; look < 100; ++look) {
    running.Open();
    if (running.AsString(0) == "0") break;
    running.Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(running.AsString(0), "0");
  connection.ExecSQL("do 1");
}

TEST_F(MysqlQuery, StrictModeIsKeptAndTransactionsRollBackUnlessCommitted) {
  connection.ExecSQL("create table x (v int)");
  EXPECT_THROW(connection.ExecSQL("insert into x values ('abc')"), rtl::EDatabaseError);
  {
    dac::Transaction transaction(connection);
    connection.ExecSQL("insert into x values (1)");
    EXPECT_TRUE(connection.InTransaction());
  }
  EXPECT_FALSE(connection.InTransaction());
  EXPECT_EQ(Count("x"), 0);
}

// A statement reports the warnings and notes the server raised, the first of them spelled out;
// an UPDATE counts the rows it matched, also those whose values stay as they were.
TEST_F(MysqlQuery, StatementsReportWarningsAndUpdatesCountMatchedRows) {
  connection.ExecSQL("create table w (id int, name varchar(3))");
  dac::Query query(connection);
  query.SetSQL("insert ignore into w values (1, 'abcdef'), (2, 'ok')");
  query.Execute();
  EXPECT_EQ(query.RowsAffected(), 2);
  EXPECT_EQ(query.WarningCount(), 1u);
  EXPECT_EQ(query.FirstWarning(), "Warning 1265: Data truncated for column 'name' at row 1");
  query.SetSQL("update w set name = 'ok' where id = 2");
  query.Execute();
  EXPECT_EQ(query.RowsAffected(), 1);
  EXPECT_EQ(query.WarningCount(), 0u);
  EXPECT_EQ(query.FirstWarning(), "");
}

// The text of a warning costs a round trip (SHOW WARNINGS). A query that looks at the count only
// runs none, whether its statement goes as text or prepared; a statement sent before and read on
// its way keeps its text.
TEST_F(MysqlQuery, AQueryThatCountsWarningsOnlyAsksForNoText) {
  connection.ExecSQL("create table w (id int, name varchar(3))");
  const auto asked = [&] {
    dac::Query status(connection);
    status.SetSQL("show session status like 'Com_show_warnings'");
    status.Open();
    return std::stoll(status.AsString(1));
  };
  const std::string truncated = "Warning 1265: Data truncated for column 'name' at row 1";
  struct Case {
    const char* sql;
    bool texts;
  };
  const Case cases[] = {{"insert ignore into w values (1, 'abcdef')", true},
                        {"insert ignore into w values (1, 'abcdef')", false},
                        {"insert ignore into w values (:id, 'abcdef')", true},
                        {"insert ignore into w values (:id, 'abcdef')", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sql) + (c.texts ? ", with texts" : ", count only"));
    dac::Query query(connection);
    query.SetWarningTexts(c.texts);
    query.SetSQL(c.sql);
    if (query.GetParams().Count() > 0) query.ParamByName("id").SetInt64(1);
    const long long before = asked();
    query.Execute();
    EXPECT_EQ(asked() - before, c.texts ? 1 : 0);
    EXPECT_EQ(query.WarningCount(), 1u);
    EXPECT_EQ(query.FirstWarning(), c.texts ? truncated : "");
  }

  dac::Command sent(connection);
  sent.Send("insert ignore into w values (2, 'abcdef')");
  dac::Query quiet(connection);
  quiet.SetWarningTexts(false);
  quiet.SetSQL("insert ignore into w values (3, 'abcdef')");
  quiet.Execute();
  sent.Receive();
  EXPECT_EQ(sent.FirstWarning(), truncated);
  EXPECT_EQ(quiet.WarningCount(), 1u);
  EXPECT_EQ(quiet.FirstWarning(), "");
}

// A sent statement runs on the server while the caller goes on. Any other use of the connection
// first waits for it, and its outcome, warnings included, stays for Receive; a connection lost
// meanwhile is raised by Receive.
TEST_F(MysqlQuery, ASentStatementRunsWhileTheCallerGoesOnAndKeepsItsOutcome) {
  connection.ExecSQL("create table c (got int, name varchar(3))");
  testsupport::MysqlSchema other;
  dac::Connection holder = other.Connect();
  const std::string lock = "'" + other.Name() + "'";
  dac::Query take(holder);
  take.SetSQL("select get_lock(" + lock + ", 10)");
  take.Open();
  ASSERT_EQ(take.AsString(0), "1");
  take.Close();
  dac::Command command(connection);
  // The statement waits on the server for the lock, given up only after Send returned: a Send
  // that waited for the statement would find it taken and store 0.
  command.Send("insert ignore into c select get_lock(" + lock + ", 5), 'abcdef'");
  holder.ExecSQL("do release_lock(" + lock + ")");
  EXPECT_EQ(Count("c"), 1);
  command.Receive();
  EXPECT_EQ(command.RowsAffected(), 1);
  EXPECT_EQ(command.WarningCount(), 1u);
  EXPECT_EQ(command.FirstWarning(), "Warning 1265: Data truncated for column 'name' at row 1");
  dac::Query read(connection);
  read.SetSQL("select got from c");
  read.Open();
  EXPECT_EQ(read.AsString(0), "1");
  read.Close();
  connection.ExecSQL("do release_lock(" + lock + ")");

  dac::Connection victim = other.Connect();
  testsupport::MysqlKiller().Kill(testsupport::MysqlKiller::IdOf(victim));
  dac::Command lost(victim);
  lost.Send("insert into c values (2, 'x')");
  EXPECT_THROW(lost.Receive(), rtl::EConnectionLost);
}

/// Table c of the statements sent ahead, made anew.
void MakeC(dac::Connection& connection) {
  connection.ExecSQL("drop table if exists c");
  connection.ExecSQL("create table c (k int primary key, v varchar(3))");
}

/// The rows of table c as "k:v", in key order.
std::string RowsOfC(dac::Connection& connection) {
  std::string rows;
  dac::Query read(connection);
  read.SetSQL("select k, v from c order by k");
  for (read.Open(); !read.Eof(); read.Next())
    rows += (rows.empty() ? "" : " ") + read.AsString(0) + ":" + read.AsString(1);
  return rows;
}

/// What Receive gives for a statement sent: its rows and warnings counted, or its failure.
std::string ReceivedBy(dac::Command& command) {
  try {
    command.Receive();
    return std::to_string(command.RowsAffected()) + " " + std::to_string(command.WarningCount());
  } catch (const rtl::EConnectionLost&) {
    return "lost";
  } catch (const rtl::EDatabaseError&) {
    return "failed";
  }
}

// A commit goes right behind a statement sent and not yet received whose warnings are only
// counted, in the same round trip. The server runs that statement first whatever it gives, so the
// commit takes what the transaction holds then, and the statement's outcome stays for Receive.
// When the connection dies while the statement runs, the commit sent behind it may have run:
// it is in doubt, not lost.
TEST(MysqlConnection, ASiblingTakesTheSessionSettingsThatDecideWhatAStatementMeans) {
  testsupport::MysqlSchema schema;
  dac::Connection main = schema.Connect();
  const auto settings = [](dac::Connection& connection) {
    dac::Query query(connection);
    query.SetSQL("select @@SESSION.sql_mode, @@SESSION.time_zone, @@SESSION.default_storage_engine, "
                 "@@SESSION.innodb_strict_mode, database()");
    query.Open();
    std::string text;
    for (std::size_t i = 0; i < 5; ++i) text += query.AsString(i) + "|";
    return text;
  };
  main.ExecSQL("SET SESSION sql_mode = 'ANSI_QUOTES,NO_BACKSLASH_ESCAPES', time_zone = '+05:30', "
               "default_storage_engine = 'MyISAM', innodb_strict_mode = 0");
  dac::Connection sibling = main.Sibling();
  EXPECT_EQ(settings(sibling), settings(main));
  EXPECT_TRUE(sibling.NoBackslashEscapes());
  // Its own session: what it sets stays its own.
  sibling.ExecSQL("SET SESSION time_zone = '+01:00'");
  EXPECT_NE(settings(sibling), settings(main));
}

// Siblings opened together: each its own session, with the settings of the first and the
// statement asked for, waiting with its hooks; a logon granted fewer connections gives those it
// grants.
TEST(MysqlConnection, SiblingsOpenedTogetherTakeTheSettingsAndTheStatementAndThoseRefusedAreLeftOut) {
  testsupport::MysqlSchema schema;
  const testsupport::MysqlLimitedUser limited(3, {});
  const auto text = [](dac::Connection& connection, const std::string& sql) {
    dac::Query query(connection);
    query.SetSQL(sql);
    query.Open();
    return query.AsString(0);
  };
  const std::string settings = "concat_ws('|', @@SESSION.sql_mode, @@SESSION.time_zone, @@SESSION.tx_isolation)";
  {
    dac::Connection main = testsupport::NewMysqlConnection(limited.Server());
    main.Connect();
    main.ExecSQL("SET SESSION sql_mode = 'ANSI_QUOTES,NO_BACKSLASH_ESCAPES', time_zone = '+05:30'");
    main.SetWaitHook([] {});
    std::vector<dac::Connection> siblings = main.Siblings(3, "SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED");
    ASSERT_EQ(siblings.size(), 2u);
    std::set<std::string> sessions = {text(main, "select connection_id()")};
    for (dac::Connection& sibling : siblings) {
      EXPECT_EQ(text(sibling, "select " + settings), "ANSI_QUOTES,NO_BACKSLASH_ESCAPES|+05:30|READ-COMMITTED");
      EXPECT_TRUE(sibling.NoBackslashEscapes());
      EXPECT_TRUE(static_cast<bool>(sibling.WaitHook()));
      sessions.insert(text(sibling, "select connection_id()"));
    }
    EXPECT_EQ(sessions.size(), 3u);
    EXPECT_EQ(text(main, "select @@SESSION.tx_isolation"), "REPEATABLE-READ");
  }
}

TEST(MysqlConnection, ACommitSentBehindAStatementSentAheadEndsTheTransactionWithThatStatementIn) {
  testsupport::MysqlSchema schema;
  dac::Connection reader = schema.Connect();
  enum class End { Commit, CommitAndContinue };
  const struct {
    const char* name;
    std::string ahead;
    End end;
    const char* received;  // what Receive gives: a count of rows and of warnings, or the failure
    const char* committed; // the rows another connection then reads
  } cases[] = {
      {"the statement ahead runs", "update c set v = 'b' where k = 1", End::Commit, "1 0", "1:b"},
      {"the transaction goes on", "update c set v = 'b' where k = 1", End::CommitAndContinue, "1 0", "1:b"},
      {"the statement ahead fails", "insert into c values (1, 'z')", End::Commit, "failed", "1:a"},
      {"the statement ahead warns", "insert ignore into c values (2, 'abcdef')", End::Commit, "1 1", "1:a 2:abc"},
      {"the connection dies while the statement ahead runs", "update c set v = 'b' where k = 1 and sleep(30) = 0",
       End::Commit, "lost", ""},
  };
  testsupport::MysqlKiller killer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeC(reader);
    const bool dies = c.committed[0] == '\0';
    dac::Connection writer = schema.Connect();
    const auto id = testsupport::MysqlKiller::IdOf(writer);
    std::string ended = "committed";
    {
      dac::Transaction transaction(writer, "test");
      writer.ExecSQL("insert into c values (1, 'a')");
      dac::Command ahead(writer);
      ahead.SetWarningTexts(false);
      ahead.Send(c.ahead);
      std::thread killing = killer.KillWhenRunning(dies, id, "sleep(30)", "");
      try {
        if (c.end == End::Commit)
          transaction.Commit();
        else
          transaction.CommitAndContinue();
      } catch (const rtl::ECommitInDoubt&) {
        ended = "in doubt";
      } catch (const rtl::EDatabaseError& e) {
        ended = std::string("failed: ") + e.what();
      }
      if (killing.joinable()) killing.join();
      EXPECT_EQ(ReceivedBy(ahead), c.received);
      if (c.end == End::CommitAndContinue) {
        // Still in the transaction the commit began: a row added now is undone with it.
        writer.ExecSQL("insert into c values (3, 'c')");
        transaction.Rollback();
      }
    }
    EXPECT_EQ(ended, dies ? "in doubt" : "committed");
    EXPECT_EQ(RowsOfC(reader), c.committed);
  }
}

// A statement from text goes right behind a statement sent whose warnings are only counted, in
// the same round trip. Each gives what it gives alone: the server runs them in turn whatever the
// first gives, and the first one's outcome stays for Receive. When the connection dies while the
// first runs, the one behind it was sent to a live server: its outcome is in doubt, not lost.
TEST(MysqlConnection, AStatementSentBehindAQuietStatementSentAheadGivesWhatItGivesAlone) {
  testsupport::MysqlSchema schema;
  dac::Connection reader = schema.Connect();
  const struct {
    const char* name;
    const char* ahead;
    const char* behind;
    const char* received; // what Receive gives: a count of rows and of warnings, or the failure
    const char* ran;      // what running the statement behind gave
    const char* rows;     // the rows another connection then reads
  } cases[] = {
      {"both run", "update c set v = 'b' where k = 1", "insert into c values (2, 'c')", "1 0", "ran", "1:b 2:c"},
      {"the statement ahead fails", "insert into c values (1, 'z')", "insert into c values (2, 'c')", "failed", "ran",
       "1:a 2:c"},
      {"the statement behind fails", "update c set v = 'b' where k = 1", "insert into c values (1, 'z')", "1 0",
       "failed", "1:b"},
      {"the statement ahead warns", "insert ignore into c values (2, 'abcdef')", "insert into c values (3, 'c')", "1 1",
       "ran", "1:a 2:abc 3:c"},
      {"the connection dies while the statement ahead runs", "update c set v = 'b' where k = 1 and sleep(30) = 0",
       "insert into c values (2, 'c')", "lost", "in doubt", "1:a"},
  };
  testsupport::MysqlKiller killer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeC(reader);
    reader.ExecSQL("insert into c values (1, 'a')");
    dac::Connection writer = schema.Connect();
    const auto id = testsupport::MysqlKiller::IdOf(writer);
    dac::Command ahead(writer);
    ahead.SetWarningTexts(false);
    ahead.Send(c.ahead);
    std::thread killing = killer.KillWhenRunning(std::string(c.ran) == "in doubt", id, "sleep(30)", "");
    std::string ran = "ran";
    try {
      writer.ExecSQL(c.behind);
    } catch (const rtl::ECommitInDoubt&) {
      ran = "in doubt";
    } catch (const rtl::EDatabaseError&) {
      ran = "failed";
    }
    if (killing.joinable()) killing.join();
    EXPECT_EQ(ReceivedBy(ahead), c.received);
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(RowsOfC(reader), c.rows);
  }
}

// Statements that set variables, sent ahead one after another with nothing waiting on them, each
// run and leave the connection answering every later statement with its own reply; so does one
// the client library must read itself (the connection's character set) before them.
TEST(MysqlConnection, QuietStatementsSentOneAfterAnotherLeaveEveryLaterReplyToItsOwnStatement) {
  testsupport::MysqlSchema schema;
  for (const int count : {2, 3, 4}) {
    SCOPED_TRACE(count);
    dac::Connection c = schema.Connect();
    std::vector<std::unique_ptr<dac::Command>> quiet;
    const auto send = [&](const std::string& sql) {
      quiet.push_back(std::make_unique<dac::Command>(c));
      quiet.back()->SetWarningTexts(false);
      quiet.back()->Send(sql);
    };
    send("set names utf8mb4");
    std::string select = "select concat_ws(' '";
    std::string expected;
    for (int i = 1; i <= count; ++i) {
      send("set @v" + std::to_string(i) + " = " + std::to_string(i));
      select += ", @v" + std::to_string(i);
      expected += (i > 1 ? " " : "") + std::to_string(i);
    }
    dac::Query query(c);
    query.SetSQL(select + ")");
    query.Open();
    EXPECT_EQ(query.AsString(std::size_t{0}), expected);
    query.Close();
    query.SetSQL("select 42");
    query.Open();
    EXPECT_EQ(query.AsString(std::size_t{0}), "42");
  }
}

/// How a statement follows a required statement sent ahead: it inserts row (2, 'c') into c.
struct Follower {
  const char* name;
  std::function<void(dac::Connection&)> run;
  /// It is sent ahead itself, which drops the outcome of a statement sent before it.
  bool sentAhead = false;
};

/// Table c's row (2, 'c') through each way a statement goes to the server.
std::vector<Follower> FollowersOfC() {
  const auto fill = [](dac::Query& insert, std::size_t element) {
    insert.ParamByName("k").SetInt64(2, element);
    insert.ParamByName("v").SetString("c", element);
  };
  return {
      {"a statement from text", [](dac::Connection& c) { c.ExecSQL("insert into c values (2, 'c')"); }},
      {"a statement sent ahead",
       [](dac::Connection& c) {
         dac::Command ahead(c);
         ahead.Send("insert into c values (2, 'c')");
         ahead.Receive();
       },
       true},
      {"a prepared statement",
       [fill](dac::Connection& c) {
         dac::Query insert(c);
         insert.SetSQL("insert into c values (:k, :v)");
         fill(insert, 0);
         insert.Execute();
       }},
      {"an array sent",
       [fill](dac::Connection& c) {
         dac::Query insert(c);
         insert.SetSQL("insert into c values (:k, :v)");
         insert.SetArraySize(1);
         fill(insert, 0);
         insert.SendArray(1);
         insert.ReceiveArray();
       }},
      {"a commit",
       [](dac::Connection& c) {
         dac::Transaction transaction(c, "test");
         transaction.Commit();
         c.ExecSQL("insert into c values (2, 'c')");
       }},
  };
}

// A statement sent as required travels alone, and what follows it on the connection runs only
// once it succeeded: its failure is raised instead, until Receive has given it; a connection lost
// under it is a plain loss for the statement that never left, not one in doubt. A statement sent
// ahead after one that succeeded drops that one's outcome, which Receive then refuses to give.
TEST(MysqlConnection, NothingRunsBehindARequiredStatementThatFailed) {
  testsupport::MysqlSchema schema;
  dac::Connection reader = schema.Connect();
  const struct {
    const char* name;
    const char* required;
    const char* received; // what Receive gives: a count of rows and of warnings, or the failure
    const char* follows;  // what the statement after it gives before Receive
    const char* rows;     // the rows another connection then reads
  } cases[] = {
      {"it runs", "set session sql_mode = 'STRICT_ALL_TABLES'", "0 0", "ran", "1:a 2:c"},
      {"it returns rows, which are dropped", "select 1", "0 0", "ran", "1:a 2:c"},
      {"it fails", "set session sql_mode = 'NO_SUCH_MODE'", "failed", "Variable 'sql_mode' can't be set", "1:a"},
      {"the connection dies under it", "do sleep(30)", "lost", "lost", "1:a"},
  };
  testsupport::MysqlKiller killer;
  for (const Follower& follower : FollowersOfC()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(follower.name) + ": " + c.name);
      MakeC(reader);
      reader.ExecSQL("insert into c values (1, 'a')");
      dac::Connection writer = schema.Connect();
      const auto id = testsupport::MysqlKiller::IdOf(writer);
      dac::Command required(writer);
      required.SetWarningTexts(false);
      required.SetRequired(true);
      required.Send(c.required);
      std::thread killing = killer.KillWhenRunning(std::string(c.follows) == "lost", id, "sleep(30)", "");
      std::string follows = "ran";
      try {
        follower.run(writer);
      } catch (const rtl::ECommitInDoubt&) {
        follows = "in doubt";
      } catch (const rtl::EConnectionLost&) {
        follows = "lost";
      } catch (const rtl::EDatabaseError& e) {
        follows = e.what();
      }
      if (killing.joinable()) killing.join();
      EXPECT_THAT(follows, testing::StartsWith(c.follows));
      EXPECT_EQ(RowsOfC(reader), c.rows);
      const bool dropped = follower.sentAhead && std::string(c.follows) == "ran";
      EXPECT_EQ(ReceivedBy(required), dropped ? "failed" : c.received);
      if (std::string(c.received) != "failed") continue;
      // Once received, the failure is the connection's no longer.
      follower.run(writer);
      EXPECT_EQ(RowsOfC(reader), "1:a 2:c");
    }
  }
}

/// The session's count of a statement status variable, such as Com_stmt_prepare.
std::int64_t SessionStatus(dac::Connection& connection, const std::string& name) {
  dac::Query status(connection);
  status.SetSQL("show session status like '" + name + "'");
  status.Open();
  return std::stoll(status.AsString(1));
}

// A statement prepared right behind a required statement sent ahead, in its round trip, runs by
// every path as one prepared once that statement was received, also when that statement went
// right behind a quiet one sent before it, which succeeds or fails: each case runs every way and
// must leave the same rows and give the same outcome, and close every statement it prepared.
TEST(MysqlConnection, AStatementPreparedBehindARequiredStatementRunsAsOnePreparedAlone) {
  testsupport::MysqlSchema schema;
  dac::Connection reader = schema.Connect();
  const auto insert = [](dac::Connection& c, const std::vector<std::pair<int, std::string>>& rows) {
    dac::Query query(c);
    query.SetSQL("insert into c values (:k, :v)");
    query.SetArraySize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      query.ParamByName("k").SetInt64(rows[i].first, i);
      query.ParamByName("v").SetString(rows[i].second, i);
    }
    query.SendArray(rows.size());
    query.ReceiveArray();
    return std::to_string(query.RowsAffected());
  };
  const auto executesWithK = [](std::string sql) {
    return [sql](dac::Connection& c) {
      dac::Query query(c);
      query.SetSQL(sql);
      query.ParamByName("k").SetInt64(2);
      query.Execute();
      return std::string("ran");
    };
  };
  const struct {
    const char* name;
    std::function<std::string(dac::Connection&)> run;
  } cases[] = {
      {"an array in one command",
       [&](dac::Connection& c) {
         return insert(c, {{2, "b"}, {3, "c"}, {4, "d"}});
       }},
      {"a value too long for the strict mode",
       [&](dac::Connection& c) {
         return insert(c, {{2, "b"}, {3, "ccc+"}});
       }},
      {"a row by itself",
       [](dac::Connection& c) {
         dac::Query query(c);
         query.SetSQL("insert into c values (:k, :v)");
         query.ParamByName("k").SetInt64(2);
         query.ParamByName("v").SetString("b");
         query.Execute();
         return std::to_string(query.RowsAffected());
       }},
      {"an update over an array in a transaction",
       [](dac::Connection& c) {
         dac::Transaction transaction(c, "test");
         dac::Query query(c);
         query.SetSQL("update c set v = :v where k = :k");
         query.SetArraySize(1);
         query.ParamByName("v").SetString("z");
         query.ParamByName("k").SetInt64(1);
         query.ExecuteArray(1);
         transaction.Commit();
         return std::to_string(query.RowsAffected());
       }},
      {"a statement that returns rows",
       [](dac::Connection& c) {
         dac::Query query(c);
         query.SetSQL("insert into c values (:k, :v) returning v");
         query.ParamByName("k").SetInt64(2);
         query.ParamByName("v").SetString("b");
         query.Open();
         return query.AsString(0);
       }},
      {"a statement with more parameters than one read of their definitions takes",
       [](dac::Connection& c) {
         std::string many;
         for (int i = 0; i < 2000; ++i) many += ":p" + std::to_string(i) + ", ";
         dac::Query query(c);
         query.SetSQL("insert into c select :k, :v from dual where coalesce(" + many + "1) = 1");
         query.ParamByName("k").SetInt64(2);
         query.ParamByName("v").SetString("b");
         query.Execute();
         return std::to_string(query.RowsAffected());
       }},
      {"a statement whose marks the server counts otherwise", executesWithK("insert into c values (:k, ?)")},
      {"a statement that does not prepare", executesWithK("insert into no_such_table values (:k)")},
  };
  const std::string strict = "set session sql_mode = 'STRICT_ALL_TABLES'";
  const struct {
    const char* name;
    bool ahead;
    const char* quiet; // sent before it, neither required nor read; none when empty
  } ways[] = {{"executed", false, ""},
              {"sent ahead", true, ""},
              {"sent behind a quiet statement", true, "set @quiet = 1"},
              {"sent behind a quiet statement that fails", true, "set session sql_mode = 'NO_SUCH_MODE'"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string alone;
    for (const auto& way : ways) {
      SCOPED_TRACE(way.name);
      MakeC(reader);
      reader.ExecSQL("insert into c values (1, 'a')");
      dac::Connection writer = schema.Connect();
      dac::Command quiet(writer);
      quiet.SetWarningTexts(false);
      if (*way.quiet) quiet.Send(way.quiet);
      dac::Command required(writer);
      required.SetWarningTexts(false);
      required.SetRequired(true);
      if (way.ahead) {
        required.Send(strict);
      } else {
        required.Execute(strict);
      }
      std::string outcome;
      try {
        outcome = c.run(writer);
      } catch (const rtl::EDatabaseError& e) {
        outcome = e.what();
      }
      outcome += " | " + RowsOfC(reader);
      if (way.ahead) {
        EXPECT_EQ(ReceivedBy(required), "0 0");
      }
      // A prepare that failed counts, and leaves nothing to close.
      outcome += " | prepared and not closed: " +
                 std::to_string(SessionStatus(writer, "Com_stmt_prepare") - SessionStatus(writer, "Com_stmt_close"));
      if (!way.ahead) alone = outcome;
      EXPECT_EQ(outcome, alone);
      dac::Query quietSet(writer);
      quietSet.SetSQL("select coalesce(@quiet, 'unset'), @@session.sql_mode");
      quietSet.Open();
      EXPECT_EQ(quietSet.AsString(std::size_t{0}), std::string(way.quiet) == "set @quiet = 1" ? "1" : "unset");
      EXPECT_EQ(quietSet.AsString(std::size_t{1}), "STRICT_ALL_TABLES");
    }
  }
}

// A literal spelled by the connection reads back as the value under either reading of
// backslashes, also after the session changed its mode.
TEST_F(MysqlQuery, LiteralsFollowTheSessionsSqlMode) {
  const std::string text("it's a \\'); -- \" \0 end", 22);
  dac::Value value;
  value.SetText(text);
  dac::Value bytes;
  bytes.SetBytes(text + "\xff");
  for (const char* mode : {"", "NO_BACKSLASH_ESCAPES", ""}) {
    SCOPED_TRACE(mode);
    connection.ExecSQL(std::string("SET SESSION sql_mode = '") + mode + "'");
    dac::Query query(connection);
    query.SetParamCheck(false);
    query.SetSQL("select " + connection.Literal(value) + ", " + connection.Literal(bytes));
    query.Open();
    EXPECT_EQ(query.AsString(std::size_t{0}), text);
    EXPECT_EQ(query.AsString(std::size_t{1}), text + "\xff");
  }
}

enum class Loss { ConnectionLost, CommitInDoubt };

/// Runs the statement and tells which kind of lost connection it raised; fails on anything else.
Loss LossOf(const std::function<void()>& statement, std::string& message) {
  try {
    statement();
  } catch (const rtl::ECommitInDoubt& e) {
    message = e.Message();
    return Loss::CommitInDoubt;
  } catch (const rtl::EConnectionLost& e) {
    message = e.Message();
    return Loss::ConnectionLost;
  }
  throw std::runtime_error("the statement did not lose its connection");
}

// The session is killed from an administrator session, before a statement or while it runs. The
// error says whether the server may have committed: only a commit that was on its way when the
// connection went, an explicit COMMIT or a statement committing on its own, leaves it unknown.
TEST(MysqlConnection, ALostConnectionRaisesItsOwnErrorAndACommitInFlightIsInDoubt) {
  testsupport::MysqlSchema schema;
  schema.Connect().ExecSQL("create table lost (v int) engine=InnoDB");
  const struct {
    const char* name;
    bool inTransaction;
    bool killWhileRunning;
    const char* statement;
    Loss expected;
  } cases[] = {
      {"statement after the kill, in a transaction", true, false, "insert into lost values (1)", Loss::ConnectionLost},
      {"COMMIT after the kill", true, false, "COMMIT", Loss::ConnectionLost},
      {"autocommit statement after the kill", false, false, "insert into lost values (1)", Loss::ConnectionLost},
      {"statement killed while it runs, in a transaction", true, true, "insert into lost select sleep(30)",
       Loss::ConnectionLost},
      {"autocommit statement killed while it runs", false, true, "insert into lost select sleep(30)",
       Loss::CommitInDoubt},
  };
  testsupport::MysqlKiller killer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dac::Connection victim = schema.Connect();
    const auto id = testsupport::MysqlKiller::IdOf(victim);
    if (c.inTransaction) victim.StartTransaction();
    std::thread killing = killer.KillWhenRunning(c.killWhileRunning, id, "sleep(30)", "User sleep");
    if (!c.killWhileRunning) killer.Kill(id);
    std::string message;
    const auto run = [&] { c.statement == std::string("COMMIT") ? victim.Commit() : victim.ExecSQL(c.statement); };
    const Loss loss = LossOf(run, message);
    if (killing.joinable()) killing.join();
    EXPECT_EQ(loss, c.expected);
    EXPECT_EQ(message, "Lost connection to server during query");
    // Whatever follows on the dead connection fails as lost too, without reaching the server.
    EXPECT_EQ(LossOf([&] { victim.ExecSQL("select 1"); }, message), Loss::ConnectionLost);
    EXPECT_EQ(message, "Server has gone away");
  }
}

TEST(MysqlConnection, ATransactionWhoseConnectionIsLostEndsWithIt) {
  testsupport::MysqlSchema schema;
  dac::Connection connection = schema.Connect();
  connection.ExecSQL("create table lost (v int) engine=InnoDB");
  dac::Transaction transaction(connection, "lost rows");
  connection.ExecSQL("insert into lost values (1)");
  testsupport::MysqlKiller().Kill(testsupport::MysqlKiller::IdOf(connection));
  EXPECT_THROW(transaction.Commit(), rtl::EConnectionLost);
  EXPECT_FALSE(transaction.Active());
  transaction.Rollback(); // nothing left to undo: the server did it
  dac::Connection other = schema.Connect();
  dac::Query count(other);
  count.SetSQL("select count(*) from lost");
  count.Open();
  EXPECT_EQ(count.AsString(0), "0");
}

/// What a statement gave: its rows (or, without any, its columns' names), or its error's kind and
/// message.
std::string OutcomeOf(dac::Connection& connection, const std::string& sql, int rowsRead = -1) {
  try {
    dac::Query query(connection);
    query.SetSQL(sql);
    query.Open();
    std::string seen;
    for (const auto& field : query.Fields()) seen += field.Name + ";";
    for (int row = 0; !query.Eof() && row != rowsRead; ++row, query.Next()) seen += " " + query.AsString(0);
    query.Close();
    return seen;
  } catch (const rtl::ECommitInDoubt& e) {
    return "in doubt: " + e.Message();
  } catch (const rtl::EConnectionLost& e) {
    return "lost: " + e.Message();
  } catch (const rtl::EDatabaseError& e) {
    return "failed: " + e.Message();
  }
}

// A query sent right behind another, to save a round trip, gives what it gives alone, and so do
// the query in front and the statement that follows: results, errors of either, a result left
// early, and a connection killed while the query behind runs.
TEST(MysqlConnection, AQuerySentBehindAnotherGivesWhatItGivesAlone) {
  testsupport::MysqlSchema schema;
  schema.Connect().ExecSQL("create table t (k int primary key, v text)");
  schema.Connect().ExecSQL("insert into t values (1, 'a'), (2, 'b'), (3, 'c')");
  const std::string many = "select a.ID from information_schema.COLLATIONS a, information_schema.COLLATIONS b";
  const struct {
    const char* name;
    std::string front;
    std::string behind;
    int frontRowsRead;
    bool killBehind;
  } cases[] = {
      {"both run", "select k from t order by k", "select * from t where 1=0", -1, false},
      {"the query behind fails", "select k from t order by k", "select * from missing where 1=0", -1, false},
      {"the query in front fails", "select * from missing", "select * from t where 1=0", -1, false},
      {"the result in front fails after its columns", "select k, (select k from t) from t", "select * from t where 1=0",
       -1, false},
      {"the result in front is left early", many, "select * from t where 1=0", 1, false},
      {"the connection is killed while the query behind runs", "select k from t order by k", "select sleep(30)", -1,
       true},
  };
  testsupport::MysqlKiller killer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> outcomes[2];
    for (const bool together : {false, true}) {
      dac::Connection connection = schema.Connect();
      const auto id = testsupport::MysqlKiller::IdOf(connection);
      std::thread killing = killer.KillWhenRunning(c.killBehind, id, "sleep(30)", "User sleep");
      if (together) connection.SendWithNext(c.behind);
      auto& outcome = outcomes[together ? 1 : 0];
      outcome.push_back(OutcomeOf(connection, c.front, c.frontRowsRead));
      outcome.push_back(OutcomeOf(connection, c.behind));
      if (killing.joinable()) killing.join();
      outcome.push_back(OutcomeOf(connection, "select v from t where k = 2"));
    }
    EXPECT_EQ(outcomes[1], outcomes[0]);
  }
}

/// What a statement without rows gave: its rows affected and first warning, or its error.
std::string StatementOutcomeOf(dac::Connection& connection, const std::string& sql) {
  try {
    dac::Query query(connection);
    query.SetSQL(sql);
    query.Execute();
    return "ok " + std::to_string(query.RowsAffected()) + " warnings " + std::to_string(query.WarningCount()) + " " +
           query.FirstWarning();
  } catch (const rtl::EDatabaseError& e) {
    return "failed: " + e.Message();
  }
}

/// The queries that read the structure of table n, as a run reads a table it made.
std::vector<std::string> StructureQueriesOfN() {
  return {"select COLUMN_NAME from information_schema.COLUMNS where TABLE_SCHEMA = database() and TABLE_NAME = 'n' "
          "order by ORDINAL_POSITION",
          "select * from n where 1=0"};
}

// Queries sent behind a statement without rows (a table's structure behind the statement that
// makes it) give what they give alone, and so does the statement, its first warning included:
// whether it fails or warns, whether a query behind fails, and behind a statement sent ahead.
TEST(MysqlConnection, QueriesSentBehindAStatementWithoutRowsGiveWhatTheyGiveAlone) {
  testsupport::MysqlSchema schema;
  schema.Connect().ExecSQL("create table t (k int primary key, v text)");
  const std::vector<std::string> structure = StructureQueriesOfN();
  const struct {
    const char* name;
    std::string front;
    std::vector<std::string> behind;
    bool afterSent;
  } cases[] = {
      {"both run", "create table n (a int, b text)", structure, false},
      {"the statement warns", "drop table if exists missing", {"select k from t", "select * from t where 1=0"}, false},
      {"the statement fails", "create table t (k int)", {"select k from t", "select * from t where 1=0"}, false},
      {"a query behind fails", "create table n (a int)", {"select * from missing where 1=0", structure[1]}, false},
      {"behind a statement sent ahead", "create table n (a int, b text)", structure, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> outcomes[2];
    for (const bool together : {false, true}) {
      dac::Connection connection = schema.Connect();
      connection.ExecSQL("drop table if exists n");
      dac::Command ahead(connection);
      ahead.SetWarningTexts(false);
      if (c.afterSent) ahead.Send("set @ahead = 1");
      if (together)
        for (const std::string& query : c.behind) connection.SendWithNext(query);
      auto& outcome = outcomes[together ? 1 : 0];
      outcome.push_back(StatementOutcomeOf(connection, c.front));
      for (const std::string& query : c.behind) outcome.push_back(OutcomeOf(connection, query));
      outcome.push_back(OutcomeOf(connection, "select @ahead"));
      outcome.push_back(OutcomeOf(connection, "select count(*) from t"));
    }
    EXPECT_EQ(outcomes[1], outcomes[0]);
  }
}

// Queries asked to travel with a statement sent ahead (a table's structure behind the statement
// that makes it) give what they give alone, and so does the statement: whether it fails or a query
// behind fails, however the connection is used before its outcome is received, and whether its
// first warning is read. A query taken there is not sent again.
TEST(MysqlConnection, QueriesSentBehindASentStatementGiveWhatTheyGiveAlone) {
  testsupport::MysqlSchema schema;
  schema.Connect().ExecSQL("create table t (k int primary key, v text)");
  const std::vector<std::string> structure = StructureQueriesOfN();
  const struct {
    const char* name;
    std::string front;
    std::vector<std::string> behind;
    /// A query run before the statement's outcome is received; empty: none.
    std::string first;
    /// Whether the statement's first warning is read with its outcome.
    bool warningTexts = false;
  } cases[] = {
      {"both run", "create table n (a int, b text)", structure, ""},
      {"the statement fails", "create table t (k int)", {"select k from t", "select * from t where 1=0"}, ""},
      {"a query behind fails", "create table n (a int)", {"select * from missing where 1=0", structure[1]}, ""},
      {"another query runs before the outcome", "create table n (a int, b text)", structure, "select count(*) from t"},
      {"a query behind runs before the outcome", "create table n (a int, b text)", structure, structure[0]},
      {"the statement fails and a query behind runs first", "create table t (k int)", structure, structure[1]},
      {"the statement's warning is read", "drop table if exists missing", structure, "", true},
      {"its warning is read and another query runs first", "drop table if exists missing", structure,
       "select count(*) from t", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> outcomes[2];
    for (const bool together : {false, true}) {
      dac::Connection connection = schema.Connect();
      connection.ExecSQL("drop table if exists n");
      if (together)
        for (const std::string& query : c.behind) connection.SendWithNext(query);
      dac::Command sent(connection);
      sent.SetWarningTexts(c.warningTexts);
      sent.Send(c.front);
      auto& outcome = outcomes[together ? 1 : 0];
      if (!c.first.empty()) outcome.push_back(OutcomeOf(connection, c.first));
      outcome.push_back(ReceivedBy(sent));
      outcome.push_back(sent.FirstWarning());
      for (const std::string& query : c.behind) outcome.push_back(OutcomeOf(connection, query));
      outcome.push_back(OutcomeOf(connection, "select count(*) from t"));
    }
    EXPECT_EQ(outcomes[1], outcomes[0]);
  }

  dac::Connection connection = schema.Connect();
  const auto selects = [&] {
    dac::Query status(connection);
    status.SetSQL("show session status like 'Com_select'");
    status.Open();
    return std::stoll(status.AsString(1));
  };
  const long long before = selects();
  connection.SendWithNext("select count(*) from t");
  dac::Command sent(connection);
  sent.SetWarningTexts(false);
  sent.Send("insert into t values (1, 'a')");
  EXPECT_EQ(ReceivedBy(sent), "1 0");
  EXPECT_EQ(OutcomeOf(connection, "select count(*) from t"), "count(*); 1");
  // The query ran once, behind the statement, and its reply was taken there.
  EXPECT_EQ(selects() - before, 1);
}

TEST_F(MysqlQuery, LocalInfileRequestsGetNoFileOfThisMachine) {
  connection.ExecSQL("create table leak (line text)");
  EXPECT_THROW(connection.ExecSQL("LOAD DATA LOCAL INFILE '/etc/passwd' INTO TABLE leak"), rtl::EDatabaseError);
  EXPECT_EQ(Count("leak"), 0);
}

TEST_F(MysqlQuery, NoBackslashEscapesModeFindsParametersAndStatementsWhereTheServerDoes) {
  // A server running with NO_BACKSLASH_ESCAPES ends 'C:\' at its second quote.
  connection.ExecSQL("set session sql_mode = concat(@@sql_mode, ',NO_BACKSLASH_ESCAPES')");
  connection.ExecSQL("create table p (k int, v text)");
  const std::string hostile = std::string("it's \\' \\ ; -- \0\r\n", 18);
  struct Case {
    const char* sql;
    std::vector<std::string> expected;
  } cases[] = {
      {"select 'C:\\', :p as v", {"C:\\", hostile}},
      {"select 'x\\', ':q' as lit, :p as v", {"x\\", ":q", hostile}},
      {"select \"y\\\", :p /* :q */ as v", {"y\\", hostile}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    dac::Query query(connection);
    query.SetSQL(c.sql);
    ASSERT_EQ(query.GetParams().Count(), 1u);
    query.ParamByName("p").SetString(hostile);
    query.Open();
    ASSERT_EQ(query.Fields().size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_TRUE(query.AsString(i) == c.expected[i]) << i;
  }

  dac::Query insert(connection);
  insert.SetSQL("insert into p (k, v) values (:k, concat('\\', :v))");
  insert.SetArraySize(2);
  for (int i = 0; i < 2; ++i) {
    insert.ParamByName("k").SetInt64(i, i);
    insert.ParamByName("v").SetString(hostile, i);
  }
  insert.ExecuteArray(2);
  dac::Script script(connection);
  script.SetSQL("insert into p values (2, 'a\\'); insert into p values (3, '\\');");
  script.Execute();
  dac::Query select(connection);
  select.SetSQL("select v from p order by k");
  select.Open();
  for (const std::string& expected : {"\\" + hostile, "\\" + hostile, std::string("a\\"), std::string("\\")}) {
    ASSERT_FALSE(select.Eof());
    EXPECT_TRUE(select.AsString(0) == expected) << select.AsString(0);
    select.Next();
  }
  EXPECT_TRUE(select.Eof());
}

TEST_F(MysqlQuery, AFailingStatementIsReportedWithItsMarksNotTheValuesSpelledIn) {
  connection.ExecSQL("create table two (v int)");
  connection.ExecSQL("insert into two values (1), (2)");
  dac::Query query(connection);
  query.SetSQL("select (select v from two) as v, :secret as s");
  query.ParamByName("secret").SetString("s3cret-value");
  try {
    query.Open();
    FAIL() << "a subquery of two rows went unnoticed";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_EQ(e.ErrorCode(), 1242);
    EXPECT_EQ(e.SqlState(), "21000");
    EXPECT_EQ(e.Statement(), "select (select v from two) as v, ? as s");
  }
}

TEST(MysqlConnection, LocalhostWithAPortConnectsOverTcpAndSwitchesDatabases) {
  testsupport::MysqlSchema first;
  testsupport::MysqlSchema second;
  auto connection = first.NewConnection();
  connection.SetServer("localhost");
  connection.Connect();
  EXPECT_FALSE(connection.ServerVersion().empty());
  connection.SetDatabase(second.Name());
  dac::Query query(connection);
  query.SetSQL("select database()");
  query.Open();
  EXPECT_EQ(query.AsString(0), second.Name());
}

TEST(MysqlConnection, WrongPasswordRaisesTheServersCodeAndMessage) {
  testsupport::MysqlSchema schema;
  auto connection = schema.NewConnection();
  connection.SetPassword("wrong");
  try {
    connection.Connect();
    FAIL();
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_EQ(e.ErrorCode(), 1045);
    EXPECT_EQ(e.SqlState(), "28000");
    EXPECT_NE(e.Message().find("Access denied"), std::string::npos);
  }
  EXPECT_FALSE(connection.Connected());
}

} // namespace

namespace {

TEST_F(MysqlQuery, ResultColumnsTellTheirBaseTableColumnBeforeAnyRowIsRead) {
  connection.ExecSQL("create table `o``t` (`a b` int, c int)");
  dac::Query database(connection);
  database.SetSQL("select database()");
  database.Open();
  const std::string schemaName = database.AsString(0);
  database.Close();
  dac::Query query(connection);
  query.SetSQL("select `a b` as x, c + 1, 5 from `o``t`");
  query.Open();
  const auto& fields = query.Fields();
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0].OriginSchema, schemaName);
  EXPECT_EQ(fields[0].OriginTable, "o`t");
  EXPECT_EQ(fields[0].OriginColumn, "a b");
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(fields[i].OriginTable, "");
    EXPECT_EQ(fields[i].OriginColumn, "");
  }
}

// Closed, or destroyed without a close (which leaves the stop to the connection's next statement).
TEST_F(MysqlQuery, ClosingAResultBeforeItsEndStopsTheStatementOnTheServer) {
  for (const bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "destroyed" : "closed");
    auto query = std::make_unique<dac::Query>(connection);
    query->SetSQL("select @n := @n + 1 from seq_1_to_100000000");
    connection.ExecSQL("set @n = 0");
    query->Open();
    query->Next();
    if (destroyed)
      query.reset();
    else
      query->Close();
    // The server computed only the rows it had sent before it was stopped, not all of them.
    dac::Query counted(connection);
    counted.SetSQL("select @n");
    counted.Open();
    EXPECT_LT(std::stoll(counted.AsString(0)), 100000000);
  }
}

// Every logon passes the relay: a short result's rest is read rather than stopped, and the
// statements that must be stopped share one spare connection.
TEST(MysqlConnection, EndingResultsBeforeTheirEndLogsOnAtMostOnceMore) {
  testsupport::MysqlSchema schema;
  const testsupport::MysqlServer user = testsupport::MysqlUser();
  testsupport::TcpRelay relay(user.host, user.port);
  dac::Connection connection("MySQL");
  connection.SetServer("127.0.0.1");
  connection.SetPort(relay.Port());
  connection.SetUsername(user.user);
  connection.SetPassword(user.password);
  connection.SetDatabase(schema.Name());
  connection.Connect();
  const struct {
    const char* name;
    const char* sql;
    bool stopped;
    int logons;
  } cases[] = {
      {"one row", "select count(*) from seq_1_to_10", false, 1},
      {"a few rows", "select seq from seq_1_to_20", false, 1},
      {"a long result", "select @n := @n + 1 from seq_1_to_100000000", true, 2},
      {"one row again", "select 7", false, 2},
      {"a long result again", "select @n := @n + 1 from seq_1_to_100000000", true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    connection.ExecSQL("set @n = 0");
    dac::Query query(connection);
    query.SetSQL(c.sql);
    query.Open();
    query.Close();
    EXPECT_EQ(relay.Accepted(), c.logons);
    if (!c.stopped) continue;
    // The server computed only the rows it had sent before it was stopped, not all of them.
    query.SetSQL("select @n");
    query.Open();
    EXPECT_LT(std::stoll(query.AsString(0)), 100000000);
    query.Close();
  }
}

} // namespace
