/*
 * Tests RowEditor on a MariaDB schema. The tests cover which results the editor refuses to edit
 * and why, and that an edit keeps every other stored byte. They check that an edit fails when a
 * value does not fit, and that nothing changes when the row has vanished or the connection died.
 * They also check that an edit joins the user's open transaction, and that the key is checked only
 * once the result is fully read. OwnSchema is a base listed before RowEditorFixture, so the schema
 * exists before the fixture connects to it.
 */
#include "db/RowEditor.h"

#include "RowEditorFixture.h"

#include "db/DBObjectFactory.h"
#include "db/ResultRows.h"
#include "db/dialects/DBHelper.h"
#include "db/schema/DBDictionary.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "support/MysqlKiller.h"
#include "support/MysqlSchema.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

/// The schema, made before the fixture that connects to it.
struct OwnSchema {
  // Base classes are constructed in the order they are listed, so this schema exists before
  // RowEditorFixture calls schema.Connect().
  testsupport::MysqlSchema schema;
};

/// A MariaDB schema of the test's own.
class RowEditorMysql : protected OwnSchema, public dbtest::RowEditorFixture {
protected:
  RowEditorMysql() : RowEditorFixture(schema.Connect()) {}

  // Returns the message Apply raised, or "(no error)" when it succeeded, so tests can compare the
  // two.
  std::string ApplyError(std::size_t row, const RowChanges& changes) {
    try {
      editor->Apply(row, changes);
    } catch (const std::exception& error) {
      return error.what();
    }
    return "(no error)";
  }
};

TEST_F(RowEditorMysql, KeysComparedThroughADoubleMakeTheResultReadOnly) {
  connection.ExecSQL("create table d (k decimal(30,10) primary key, v text)");
  connection.ExecSQL("create table f (k double primary key, v text)");
  connection.ExecSQL("create table u (k bigint unsigned primary key, v text)");
  connection.ExecSQL("create table i (k bigint primary key, v text)");
  const struct {
    const char* table;
    bool editable;
  } cases[] = {{"d", false}, {"f", false}, {"u", false}, {"i", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    RowEditor& e = Show(std::string("select * from ") + c.table);
    EXPECT_EQ(e.CanEdit(), c.editable) << e.ReadOnlyReason();
    if (!c.editable) {
      EXPECT_EQ(e.ReadOnlyReason(), "Read-only: the key column \"k\" holds decimal or floating-point numbers.");
    }
  }
  // A join is refused for its several tables even though its key columns come from those tables.
  RowEditor& join = Show("select d.v, i.v from d join i on d.k = i.k");
  EXPECT_EQ(join.ReadOnlyReason(), "Read-only: the columns come from more than one table.");
  RowEditor& expression = Show("select k, concat(v, 'x') from i");
  EXPECT_EQ(expression.ReadOnlyReason(), "Read-only: the column \"concat(v, 'x')\" is no plain column of a table.");
}

TEST_F(RowEditorMysql, AChangeKeepsEveryOtherByteAndTheFractionOfADateTime) {
  // The table name holds a doubled backtick, and the column name holds markup, so both must be
  // quoted correctly in the generated statement.
  connection.ExecSQL("create table `a``b` (id bigint primary key, `<b>x</b>` longtext, dt datetime(6), "
                     "big bigint, bl longblob) character set utf8mb4");
  // The values test the limits: the largest bigint as key, CR LF, a lone CR and a four-byte UTF-8
  // character. There are also microseconds, the bigint minimum plus one, and a blob with a zero
  // byte.
  connection.ExecSQL("insert into `a``b` values (9223372036854775807, 'x\r\ny\rz\xF0\x9F\x98\x80', "
                     "'2021-03-05 14:07:09.123456', -9223372036854775807, x'00FF80'), (1, 'keep', null, 0, null)");
  RowEditor& e = Show("select * from `a``b` order by id desc");
  ASSERT_TRUE(e.CanEdit()) << e.ReadOnlyReason();
  // Only columns 1 and 2 change, and the checks below read the cached row back afterwards.
  e.Apply(0, {{1, std::string("x\r\ny\rz\xF0\x9F\x98\x80!")}, {2, std::string("2021-03-06 14:07:09.123456")}});
  EXPECT_EQ(*rows->Row(0)[1], "x\r\ny\rz\xF0\x9F\x98\x80!");
  EXPECT_EQ(*rows->Row(0)[2], "2021-03-06 14:07:09.123456");
  EXPECT_EQ(*rows->Row(0)[3], "-9223372036854775807");
  // The length 3 is given explicitly so the leading zero byte counts.
  EXPECT_EQ(*rows->Row(0)[4], std::string("\x00\xFF\x80", 3));
  // The second row is untouched, and its dt is still NULL.
  EXPECT_EQ(Dump("select id, `<b>x</b>`, dt is null from `a``b` where id = 1"), "1|keep|1|\n");
}

TEST_F(RowEditorMysql, AValueThatDoesNotFitFailsEvenOnANonStrictConnection) {
  connection.ExecSQL("create table t (id int primary key, v varchar(3))");
  connection.ExecSQL("insert into t values (1, 'abc')");
  // An empty sql_mode would let the server truncate silently, but the edit must still report the
  // overflow.
  connection.ExecSQL("set session sql_mode = ''");
  Show("select * from t");
  EXPECT_NE(ApplyError(0, {{1, std::string("abcd")}}).find("Data too long"), std::string::npos);
  // The value is unchanged, and the session's sql_mode is still empty afterwards.
  EXPECT_EQ(Dump("select v, @@session.sql_mode from t"), "abc||\n");
  EXPECT_EQ(*rows->Row(0)[1], "abc");
}

TEST_F(RowEditorMysql, ARowDeletedElsewhereOrAKilledConnectionChangesNothing) {
  connection.ExecSQL("create table t (id int primary key, v text)");
  connection.ExecSQL("insert into t values (1, 'a'), (2, 'b')");
  Show("select * from t order by id");
  dac::Connection other = schema.Connect();
  other.ExecSQL("delete from t where id = 2");
  // Row 1 is id 2, which the other connection deleted.
  EXPECT_EQ(ApplyError(1, {{1, std::string("z")}}), RowEditor::kRowNotFound);

  testsupport::MysqlKiller killer;
  // After the kill, Apply must fail, and neither the cached row nor the stored value may change.
  killer.Kill(testsupport::MysqlKiller::IdOf(connection));
  EXPECT_NE(ApplyError(0, {{1, std::string("z")}}), "(no error)");
  EXPECT_EQ(*rows->Row(0)[1], "a");
  dac::Query check(other);
  check.SetSQL("select v from t");
  check.Open();
  EXPECT_EQ(check.AsString(0), "a");
}

TEST_F(RowEditorMysql, AKeyThatCannotBeLookedUpMakesTheRowsReadOnly) {
  connection.ExecSQL("create table t (id int primary key, v text)");
  connection.ExecSQL("insert into t values (1, 'a')");
  Show("select * from t");
  testsupport::MysqlKiller killer;
  killer.Kill(testsupport::MysqlKiller::IdOf(connection));
  // Asked while a grid paints its cells: it must answer, not raise.
  const std::string reason = editor->ReadOnlyReason();
  // A position of 0 from rfind means the text starts with "Read-only: ".
  EXPECT_EQ(reason.rfind("Read-only: ", 0), 0u) << reason;
  EXPECT_FALSE(editor->CanEdit());
  // Apply raises exactly the reason that ReadOnlyReason returned.
  EXPECT_EQ(ApplyError(0, {{1, std::string("z")}}), reason);
}

TEST_F(RowEditorMysql, AChangeInTheUsersTransactionGoesWithItsRollback) {
  connection.ExecSQL("create table t (id int primary key, v text)");
  connection.ExecSQL("insert into t values (1, 'a')");
  Show("select * from t");
  // The user opens the transaction, and the edit must neither commit it nor end it.
  connection.ExecSQL("start transaction");
  editor->Apply(0, {{1, std::string("changed")}});
  ASSERT_TRUE(connection.InTransaction());
  connection.ExecSQL("rollback");
  EXPECT_EQ(Dump("select v from t"), "a|\n");
}

TEST_F(RowEditorMysql, TheKeyIsCheckedOnceTheResultIsReadAndACountThatFailsLeavesTheRows) {
  connection.ExecSQL("create table t (n int primary key)");
  connection.ExecSQL("insert into t values (1), (2), (3)");
  // Only the first row is read. The count fails for this statement, so RecordCount is -1, and the
  // one row read stays in place.
  RowEditor& e = Show("select n, n from t order by n", 1);
  EXPECT_EQ(rows->RecordCount(), -1);
  EXPECT_EQ(rows->RowCount(), 1u);
  EXPECT_EQ(e.ReadOnlyReason(), "Read-only: the column \"n\" shows more than once.");

  RowEditor& streaming = Show("select * from t order by n", 1);
  EXPECT_EQ(rows->RecordCount(), 3);
  // While rows remain unread, the reason is still empty.
  EXPECT_EQ(streaming.ReadOnlyReason(), "") << "the dictionary waits for the connection";
  EXPECT_FALSE(rows->AtEnd());
  // CanEdit reads the remaining rows before it checks the key, which is why AtEnd turns true
  // afterwards.
  EXPECT_TRUE(streaming.CanEdit());
  EXPECT_TRUE(rows->AtEnd());
  EXPECT_EQ(rows->RowCount(), 3u);
}

} // namespace
