/*
 * Tests a row editor over query results shown from a private SQLite file. Each test creates tables
 * through the fixture's connection and opens a result with Show. It then calls Apply with a row
 * index and pairs of column index and new value, and checks both the cached rows and the database
 * through Dump. Dump prints each value followed by "|" and each row followed by a newline. The
 * tests cover read-only reasons, exact writes, schema-qualified tables, failed changes, the user's
 * transaction and rows fetched in steps.
 */
#include "db/RowEditor.h"

#include "RowEditorFixture.h"

#include "db/DBObjectFactory.h"
#include "db/ResultRows.h"
#include "db/dialects/DBHelper.h"
#include "db/schema/DBDictionary.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

/// The folder of the database file, made before the fixture that connects to it.
struct DatabaseFolder {
  testsupport::TempDir files;
};

/// A SQLite file of the test's own.
class RowEditorSqlite : protected DatabaseFolder, public dbtest::RowEditorFixture {
protected:
  // Base classes are initialized in declaration order, so the TempDir in DatabaseFolder already
  // exists when ConnectSqliteFile places edit.db in it; on destruction the fixture goes first,
  // while the folder still exists.
  RowEditorSqlite() : RowEditorFixture(dbtest::ConnectSqliteFile(files, "edit.db")) {}
};

TEST_F(RowEditorSqlite, ReadOnlyReasonsNameWhatIsMissing) {
  connection.ExecSQL("create table t (id integer primary key, v text, w text)");
  connection.ExecSQL("create table u (id integer primary key, t_id integer)");
  connection.ExecSQL("create table nokey (v text)");
  connection.ExecSQL("create table two (a integer, b text, v text, primary key (a, b))");
  connection.ExecSQL("insert into t values (1, 'x', 'y')");
  // An empty reason marks an editable result. Aliasing a column and listing a composite key's
  // columns in another order both stay editable.
  const struct {
    const char* sql;
    const char* reason;
  } cases[] = {
      {"select t.id, u.id from t join u on u.t_id = t.id", "Read-only: the columns come from more than one table."},
      {"select v from nokey", "Read-only: the table \"nokey\" has no primary key."},
      {"select v, w from t", "Read-only: the key column \"id\" is not in the result."},
      {"select id, v || 'x' from t", "Read-only: the column \"v || 'x'\" is no plain column of a table."},
      {"select a, v from two", "Read-only: the key column \"b\" is not in the result."},
      {"select id, v, id as again from t", "Read-only: the column \"id\" shows more than once."},
      {"select w as other, id from t", ""},
      {"select b, v, a from two", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    RowEditor& e = Show(c.sql);
    EXPECT_EQ(e.ReadOnlyReason(), c.reason);
    EXPECT_EQ(e.CanEdit(), std::string(c.reason).empty());
    // The tables nokey and two hold no rows, yet the exception must carry the read-only reason
    // rather than a missing-row error, so the read-only check answers before any row is looked up.
    if (!e.CanEdit()) {
      try {
        e.Apply(0, {{0, std::string("z")}});
        ADD_FAILURE() << "a read-only result took a change";
      } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()), c.reason);
      }
    }
  }
  // Table t still holds its one inserted row, so no refused Apply wrote anything.
  EXPECT_EQ(Dump("select * from t"), "1|x|y|\n");
}

TEST_F(RowEditorSqlite, AChangeWritesExactlyTheChangedValuesOfThatRowAndReadsItBack) {
  // Hostile names: the table looks quoted, a column holds markup and quotes.
  connection.ExecSQL("create table \"[t]\" (\"k 1\" integer, \"k'2\" text, \"<b>x</b>\" text, b blob, n text, "
                     "primary key (\"k 1\", \"k'2\"))");
  connection.ExecSQL("create table t (v text)");
  connection.ExecSQL("insert into t values ('bystander table')");
  // 3 << 20 is 3,145,728 'q' characters, followed by carriage returns, a line feed and bytes above
  // 0x7F, so any change to length or bytes would show on reading back.
  const std::string big = std::string(3 << 20, 'q') + "\r\n\r\xF0\x9F\x98\x80";
  dac::Query insert(connection);
  insert.SetSQL("insert into \"[t]\" values (:a, :b, :c, :d, :e)");
  for (int i = 1; i <= 2; ++i) {
    insert.ParamByName("a").SetInt64(i);
    insert.ParamByName("b").SetString("k");
    insert.ParamByName("c").SetString(big);
    // The explicit length 3 keeps the leading zero byte, which a constructor from a C string would
    // stop at.
    insert.ParamByName("d").SetBlob(std::string("\x00\xFF\x80", 3));
    insert.ParamByName("e").SetNull();
    insert.Execute();
  }
  RowEditor& e = Show("select * from \"[t]\" order by 1");
  ASSERT_TRUE(e.CanEdit()) << e.ReadOnlyReason();
  const std::string hostile = "'); drop table t; --";
  // Columns follow select * order: 0 "k 1", 1 "k'2", 2 "<b>x</b>", 3 b, 4 n. Row 1 is key 2
  // because of order by 1, and only its columns 2 and 4 change.
  e.Apply(1, {{2, big + "!"}, {4, hostile}});
  EXPECT_EQ(*rows->Row(1)[2], big + "!");
  EXPECT_EQ(*rows->Row(1)[4], hostile);
  EXPECT_EQ(*rows->Row(1)[3], std::string("\x00\xFF\x80", 3));
  // The other row, the untouched columns and the other table stay as they were.
  EXPECT_EQ(*rows->Row(0)[2], big);
  EXPECT_FALSE(rows->Row(0)[4].has_value());
  // Had the hostile text been spliced into the SQL it would have dropped t. The bystander row
  // remaining shows that it went in as data.
  EXPECT_EQ(Dump("select * from t"), "bystander table|\n");
  EXPECT_EQ(Dump("select count(*) from \"[t]\" where \"<b>x</b>\" = '" + big + "!' and n = '''); drop table t; --'"),
            "1|\n");

  // A key column changes: the row is found by its old key and read back by its new one.
  e.Apply(1, {{0, std::string("7")}});
  // Text "7" given for the integer key column reads back as "7", and Dump shows key 2 became 7
  // while key 1 stayed.
  EXPECT_EQ(*rows->Row(1)[0], "7");
  EXPECT_EQ(Dump("select \"k 1\" from \"[t]\" order by 1"), "1|\n7|\n");
  // NULL written as NULL, an empty text as an empty text.
  e.Apply(0, {{4, std::string()}, {2, std::nullopt}});
  // An empty std::string is stored as an empty text and std::nullopt as NULL, so for key 1 the
  // flags read not-null, equal to '', and null.
  EXPECT_EQ(Dump("select n is null, n = '', \"<b>x</b>\" is null from \"[t]\" where \"k 1\" = 1"), "0|1|1|\n");
}

// A temporary table of the same name is found first by the bare name; each change goes to the
// table whose rows are shown.
TEST_F(RowEditorSqlite, AChangeGoesToTheTableShownBesideATemporaryTableOfItsName) {
  connection.ExecSQL("create table t (id integer primary key, v text)");
  connection.ExecSQL("insert into t values (1, 'file')");
  connection.ExecSQL("create temp table t (id integer primary key, v text)");
  connection.ExecSQL("insert into temp.t values (1, 'temporary')");
  // Each pass edits the table its schema prefix names. The final union shows that each table got
  // only its own change, not both going to the temporary one.
  for (const std::string schema : {"main", "temp"}) {
    SCOPED_TRACE(schema);
    RowEditor& e = Show("select id, v from " + schema + ".t");
    ASSERT_TRUE(e.CanEdit()) << e.ReadOnlyReason();
    e.Apply(0, {{1, schema + " changed"}});
    EXPECT_EQ(*rows->Row(0)[1], schema + " changed");
  }
  EXPECT_EQ(Dump("select v from main.t union all select v from temp.t"), "main changed|\ntemp changed|\n");
}

TEST_F(RowEditorSqlite, AFailedChangeLeavesDatabaseAndRowsAsTheyWere) {
  connection.ExecSQL("create table t (id integer primary key, v text unique)");
  connection.ExecSQL("insert into t values (1, 'a'), (2, 'b'), (3, 'c')");
  RowEditor& e = Show("select id, v from t order by id");
  ASSERT_TRUE(e.CanEdit());
  const std::string before = Dump("select * from t");

  try {
    e.Apply(0, {{1, std::string("b")}});
    ADD_FAILURE() << "the clash was not reported";
  } catch (const std::exception& error) {
    EXPECT_NE(std::string(error.what()).find("UNIQUE constraint failed"), std::string::npos) << error.what();
  }
  // Row id 3 is removed outside the editor while its cached rows still show it as row 2.
  connection.ExecSQL("delete from t where id = 3");
  try {
    e.Apply(2, {{1, std::string("z")}});
    ADD_FAILURE() << "a deleted row was reported saved";
  } catch (const std::exception& error) {
    // A row that no longer exists must fail with kRowNotFound instead of passing as saved.
    EXPECT_STREQ(error.what(), RowEditor::kRowNotFound);
  }
  EXPECT_EQ(Dump("select * from t"), "1|a|\n2|b|\n");
  EXPECT_EQ(*rows->Row(0)[1], "a");
  EXPECT_EQ(*rows->Row(2)[1], "c");
  // Neither failure may leave a transaction open, nor change the database or the cached values,
  // including the deleted row's 'c'.
  EXPECT_FALSE(connection.InTransaction());
  (void)before;
}

TEST_F(RowEditorSqlite, AChangeInTheUsersTransactionGoesWithItsRollback) {
  connection.ExecSQL("create table t (id integer primary key, v text)");
  connection.ExecSQL("insert into t values (1, 'a')");
  RowEditor& e = Show("select * from t");
  connection.StartTransaction();
  // Apply runs inside the transaction the user started and must neither commit nor end it, so the
  // rollback also undoes the change.
  e.Apply(0, {{1, std::string("changed")}});
  ASSERT_TRUE(connection.InTransaction()) << "the change must not end the user's transaction";
  EXPECT_EQ(Dump("select v from t"), "changed|\n");
  connection.Rollback();
  EXPECT_EQ(Dump("select v from t"), "a|\n");
}

TEST_F(RowEditorSqlite, OpeningReadsOneStepAndTheChangeReadsTheRestFirst) {
  connection.ExecSQL("create table t (id integer primary key, v text)");
  connection.ExecSQL("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
                     "insert into t select i, 'v' || i from n");
  RowEditor& e = Show("select * from t order by id");
  // Opening caches only 100 rows, while RecordCount already reports all 1000.
  EXPECT_EQ(rows->RowCount(), 100u);
  EXPECT_EQ(rows->RecordCount(), 1000);
  // Row 5 lies within the fetched rows, yet Apply first fetches the rest. Afterwards AtEnd is
  // true, 1000 rows are cached and row 999 holds 'v1000'.
  e.Apply(5, {{1, std::string("new")}});
  EXPECT_TRUE(rows->AtEnd());
  EXPECT_EQ(rows->RowCount(), 1000u);
  EXPECT_EQ(*rows->Row(999)[1], "v1000");
  EXPECT_EQ(Dump("select count(*) from t where v = 'new'"), "1|\n");
}

} // namespace
