// Arrays sent ahead go to MariaDB as bulk commands that the provider builds itself: every value
// must arrive as the client library would have sent it, and the reply must tell what the library
// would have told.

#include "SharedSuites.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"
#include "support/MysqlKiller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

using MysqlBulkArray = dactest::EngineOnlyTest<dactest::MysqlParam>;

/// Text of a length, ending in a mark so that a length read one byte off shows.
std::string TextOfLength(std::size_t length) {
  std::string text(length, 'a');
  if (length > 0) text.back() = 'z';
  return text;
}

/// Sets elements 0 to count - 1 of parameter k to first, first + 1 and on.
void FillKeys(dac::Query& insert, std::int64_t first, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) insert.ParamByName("k").SetInt64(first + static_cast<std::int64_t>(i), i);
}

/// Sends two arrays of rows keys into column k of table, from 1 and from 11, the second readied
/// while the first is on its way and sent right behind it where it can go so; gives whether it did.
bool SendTwoArrays(dac::Query& insert, const std::string& table, std::size_t rows) {
  insert.SetSQL("insert into " + table + " (k) values (:k)");
  insert.SetArraySize(rows);
  FillKeys(insert, 1, rows);
  insert.SendArray(rows);
  FillKeys(insert, 11, rows);
  dac::ReadyArray ready = insert.Ready(rows);
  const bool behind = insert.SendsBehind(ready);
  insert.SendArray(rows, std::move(ready), behind);
  return behind;
}

TEST_F(MysqlBulkArray, ValuesOfEveryKindAndLengthArriveByteExactBesideNulls) {
  const dactest::ValueCase cases[] = {
      {"largest int64", "bigint", [](dac::Param& p) { p.SetInt64(INT64_MAX, 1); }, "9223372036854775807", false},
      {"smallest int64", "bigint", [](dac::Param& p) { p.SetInt64(INT64_MIN, 1); }, "-9223372036854775808", false},
      {"double", "double", [](dac::Param& p) { p.SetFloat(0.1 + 0.2, 1); }, "0.30000000000000004", false},
      {"negative double", "double", [](dac::Param& p) { p.SetFloat(-1.5e300, 1); }, "-1.5e300", false},
      {"boolean", "tinyint(1)", [](dac::Param& p) { p.SetBoolean(true, 1); }, "1", false},
      {"empty text", "longtext", [](dac::Param& p) { p.SetString("", 1); }, "", false},
      // The lengths where the length prefix takes another form.
      {"text of 250 bytes", "longtext", [](dac::Param& p) { p.SetString(TextOfLength(250), 1); }, TextOfLength(250),
       false},
      {"text of 251 bytes", "longtext", [](dac::Param& p) { p.SetString(TextOfLength(251), 1); }, TextOfLength(251),
       false},
      {"text of 65535 bytes", "longtext", [](dac::Param& p) { p.SetString(TextOfLength(65535), 1); },
       TextOfLength(65535), false},
      {"text of 65536 bytes", "longtext", [](dac::Param& p) { p.SetString(TextOfLength(65536), 1); },
       TextOfLength(65536), false},
      {"bytes just short of a long value", "longblob",
       [](dac::Param& p) { p.SetBlob(dactest::TestBytes((1 << 20) - 1), 1); }, dactest::TestBytes((1 << 20) - 1),
       false},
      {"quotes, backslash, CR LF and NUL", "longtext",
       [](dac::Param& p) { p.SetString(std::string("a'b\"c\\d\r\ne\0f", 12), 1); },
       std::string("a'b\"c\\d\r\ne\0f", 12), false},
      {"4-byte UTF-8", "varchar(20)", [](dac::Param& p) { p.SetString("\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E", 1); },
       "\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E", false},
      {"NULL only", "text", [](dac::Param& p) { p.SetNull(1); }, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    connection.ExecSQL("drop table if exists t");
    connection.ExecSQL(std::string("create table t (k int primary key, v ") + c.column + ")");
    dac::Query insert(connection);
    insert.SetSQL("insert into t (k, v) values (:k, :v)");
    insert.SetArraySize(3);
    for (std::size_t i = 0; i < 3; ++i) insert.ParamByName("k").SetInt64(static_cast<std::int64_t>(i), i);
    // The value between two NULLs; the next array, sent ahead of the first's reply, is readied
    // while the first runs, as the writers do.
    insert.ParamByName("v").SetNull(0);
    c.set(insert.ParamByName("v"));
    insert.ParamByName("v").SetNull(2);
    insert.SendArray(3);
    dac::ReadyArray ready = insert.Ready(3);
    insert.ReceiveArray();
    EXPECT_EQ(insert.RowsAffected(), 3);
    connection.ExecSQL("update t set k = k + 10");
    insert.SendArray(3, std::move(ready));
    insert.ReceiveArray();

    dac::Query select(connection);
    select.SetSQL("select k, v from t order by k");
    select.Open();
    for (const std::int64_t k : {0, 1, 2, 10, 11, 12}) {
      SCOPED_TRACE(k);
      ASSERT_FALSE(select.Eof());
      EXPECT_EQ(select.AsString(0), std::to_string(k));
      const bool valueRow = k % 10 == 1;
      EXPECT_EQ(select.IsNull(1), !valueRow || c.isNull);
      if (valueRow) {
        EXPECT_TRUE(select.AsString(1) == c.expected) << "size " << select.Value(1).size();
      }
      select.Next();
    }
    EXPECT_TRUE(select.Eof());
  }
}

// The same update array fails alike whether the client library sends it (run at once) or the
// provider does (sent ahead): code, SQLSTATE and the server's message.
TEST_F(MysqlBulkArray, AFailingArrayTellsTheServersErrorAsTheClientLibraryDoes) {
  connection.ExecSQL("create table u (k int primary key, u int unique, v varchar(3) not null)");
  connection.ExecSQL("insert into u values (1, 1, 'a'), (2, 2, 'b'), (3, 3, 'c')");
  struct Case {
    const char* name;
    std::function<void(dac::Query&)> spoil;
    int code;
  } cases[] = {
      {"value too long", [](dac::Query& q) { q.ParamByName("v").SetString("toolong", 1); }, 1406},
      {"duplicate unique key", [](dac::Query& q) { q.ParamByName("u").SetInt64(12, 2); }, 1062},
      {"NULL into NOT NULL", [](dac::Query& q) { q.ParamByName("v").SetNull(2); }, 1048},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<rtl::EDatabaseError> failures[2];
    for (const bool sent : {false, true}) {
      dac::Query update(connection);
      update.SetSQL("update u set u = :u, v = :v where k = :k");
      update.SetArraySize(3);
      for (std::size_t i = 0; i < 3; ++i) {
        update.ParamByName("k").SetInt64(static_cast<std::int64_t>(i + 1), i);
        update.ParamByName("u").SetInt64(static_cast<std::int64_t>(i + 11), i);
        update.ParamByName("v").SetString("n", i);
      }
      c.spoil(update);
      connection.StartTransaction();
      try {
        if (sent) {
          update.SendArray(3);
          update.ReceiveArray();
        } else {
          update.ExecuteArray(3);
        }
        ADD_FAILURE() << "the array ran";
      } catch (const rtl::EDatabaseError& e) {
        failures[sent] = e;
      }
      connection.Rollback();
    }
    ASSERT_TRUE(failures[0] && failures[1]);
    EXPECT_EQ(failures[1]->ErrorCode(), c.code);
    EXPECT_EQ(failures[1]->ErrorCode(), failures[0]->ErrorCode());
    EXPECT_EQ(failures[1]->SqlState(), failures[0]->SqlState());
    EXPECT_EQ(failures[1]->Message(), failures[0]->Message());
    EXPECT_EQ(Count("u where v = 'n'"), 0) << "a failed array left rows changed";
  }
}

// With autocommit off, the server opens a transaction for the array's rows; the connection must
// learn that from the reply, or a rollback would find nothing to undo and a lost commit would
// not be counted in doubt.
TEST_F(MysqlBulkArray, TheReplyTellsTheConnectionOfTheTransactionTheArrayOpened) {
  connection.ExecSQL("create table a (k int primary key)");
  connection.ExecSQL("set autocommit = 0");
  dac::Query insert(connection);
  insert.SetSQL("insert into a (k) values (:k)");
  insert.SetArraySize(100);
  for (std::size_t i = 0; i < 100; ++i) insert.ParamByName("k").SetInt64(static_cast<std::int64_t>(i), i);
  insert.SendArray(100);
  insert.ReceiveArray();
  EXPECT_TRUE(connection.InTransaction());
  connection.Rollback();
  connection.ExecSQL("set autocommit = 1");
  EXPECT_EQ(Count("a"), 0);
}

// An array sent behind another, before that one's reply is read, must leave the table as if the two
// had gone one after the other, each waited for: nothing of it when the one before failed, also
// when the query is destroyed with both on their way, and no transaction left open.
TEST_F(MysqlBulkArray, AnArraySentBehindAnotherWritesOnlyWhenBothWouldHave) {
  connection.ExecSQL("create table b (k int primary key, u int unique)");
  struct Case {
    const char* name;
    bool firstFails;
    bool secondFails;
  } cases[] = {{"both write", false, false},
               {"the first fails", true, false},
               {"the second fails", false, true},
               {"both fail", true, true}};
  // Three rows; a failing array repeats its first row's unique value in its last.
  const auto fill = [](dac::Query& insert, int first, bool fails) {
    for (std::size_t i = 0; i < 3; ++i) {
      const int k = first + static_cast<int>(i);
      insert.ParamByName("k").SetInt64(k, i);
      insert.ParamByName("u").SetInt64(fails && i == 2 ? first : k, i);
    }
  };
  for (const auto& c : cases) {
    for (const bool abandoned : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (abandoned ? ", abandoned" : ", received"));
      connection.ExecSQL("delete from b");
      std::optional<bool> wrote[2];
      {
        dac::Query insert(connection);
        insert.SetSQL("insert into b (k, u) values (:k, :u)");
        insert.SetArraySize(3);
        fill(insert, 1, c.firstFails);
        insert.SendArray(3);
        fill(insert, 11, c.secondFails);
        dac::ReadyArray ready = insert.Ready(3);
        ASSERT_TRUE(insert.SendsBehind(ready));
        insert.SendArray(3, std::move(ready), true);
        for (auto& outcome : wrote) {
          if (abandoned) break;
          try {
            insert.ReceiveArray();
            outcome = true;
          } catch (const rtl::EDatabaseError&) {
            outcome = false;
          }
        }
      }
      const bool secondWrites = !c.firstFails && !c.secondFails;
      if (!abandoned) {
        EXPECT_EQ(wrote[0], !c.firstFails);
        EXPECT_EQ(wrote[1], secondWrites);
      }
      EXPECT_EQ(Count("b where k < 10"), c.firstFails ? 0 : 3);
      EXPECT_EQ(Count("b where k > 10"), secondWrites ? 3 : 0);
      EXPECT_FALSE(connection.InTransaction());
    }
  }
}

// Inside a transaction of the caller's, the transaction an array sent behind would begin would
// end the caller's: it waits for the one before.
TEST_F(MysqlBulkArray, NoArrayGoesBehindAnotherInsideTheCallersTransaction) {
  connection.ExecSQL("create table t (k int primary key)");
  connection.StartTransaction();
  dac::Query insert(connection);
  EXPECT_FALSE(SendTwoArrays(insert, "t", 2));
  insert.ReceiveArray();
  insert.ReceiveArray();
  connection.Rollback();
  EXPECT_EQ(Count("t"), 0);
}

// The connection dies while the first of two arrays runs: that one may have been committed, the
// one behind it was not, as its COMMIT never went.
TEST_F(MysqlBulkArray, AConnectionLostUnderTwoArraysLeavesOnlyTheFirstInDoubt) {
  connection.ExecSQL("create table b (k int primary key)");
  connection.ExecSQL("create trigger slow before insert on b for each row set @slept = sleep(if(new.k = 2, 30, 0))");
  testsupport::MysqlKiller killer;
  const auto id = testsupport::MysqlKiller::IdOf(connection);
  std::string outcomes;
  {
    dac::Query insert(connection);
    ASSERT_TRUE(SendTwoArrays(insert, "b", 3));
    std::thread killing = killer.KillWhenRunning(true, id, "@slept", "");
    for (int array = 0; array < 2; ++array) {
      try {
        insert.ReceiveArray();
        outcomes += " written";
      } catch (const rtl::ECommitInDoubt&) {
        outcomes += " in doubt";
      } catch (const rtl::EConnectionLost&) {
        outcomes += " lost";
      }
    }
    killing.join();
  }
  EXPECT_EQ(outcomes, " in doubt lost");
  connection.Disconnect();
  connection.Connect();
  EXPECT_EQ(Count("b where k > 10"), 0);
}

} // namespace
