/*
 * Tests TReadSnapshot on two connections to one SQLite file in WAL mode. While a snapshot lives,
 * the reader keeps seeing the row count it first read, even after the writer inserts. Once the
 * snapshot ends, the reader sees the new rows. A transaction the caller began is left open. A
 * transaction committed inside the snapshot's span ends without an error being logged.
 */
#include "db/sql/ReadSnapshot.h"

#include "base/log/Log.h"
#include "base/log/MemoryLogAppender.h"
#include "db/sql/ReadOnlyQueryCheck.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// A source file in WAL mode, so that another connection may write to it while one reads.
class ReadSnapshotTest : public testing::Test {
protected:
  ReadSnapshotTest()
      : reader(dbtest::ConnectSqliteFile(dir, "source.db")), writer(dbtest::ConnectSqliteFile(dir, "source.db")) {
    // Set on the reader once both connections are open. The writer shares the same file.
    reader.ExecSQL("PRAGMA journal_mode = WAL");
    reader.ExecSQL("create table t (a integer)");
    reader.ExecSQL("insert into t values (1)");
  }

  // Counts the rows of t through a Query and reads the first column as text, then turns it into an
  // int.
  static int Rows(dac::Connection& connection) {
    dac::Query query(connection);
    query.SetSQL("select count(*) from t");
    query.Open();
    return std::stoi(query.AsString(0));
  }

  testsupport::TempDir dir;
  dac::Connection reader;
  dac::Connection writer;
};

TEST_F(ReadSnapshotTest, ReadsOneStateOfTheSourceWhileItLivesAndTheNewOneAfterwards) {
  // As a run uses it: inside the span that keeps the source from being written.
  const TReadOnlySpan readOnly(reader);
  {
    const TReadSnapshot snapshot(&reader);
    EXPECT_EQ(Rows(reader), 1);
    writer.ExecSQL("insert into t values (2)");
    EXPECT_EQ(Rows(reader), 1);
  }
  // The snapshot's own transaction ended with it. The next read then sees the writer's row, giving
  // 2.
  EXPECT_FALSE(reader.InTransaction());
  EXPECT_EQ(Rows(reader), 2);
}

TEST_F(ReadSnapshotTest, LeavesATransactionItDidNotBeginToItsOwner) {
  reader.ExecSQL("BEGIN");
  reader.ExecSQL("insert into t values (2)");
  { const TReadSnapshot snapshot(&reader); }
  ASSERT_TRUE(reader.InTransaction());
  // Rolling back removes the uncommitted insert and brings the count back to 1. So the transaction
  // was still the caller's to end.
  reader.ExecSQL("ROLLBACK");
  EXPECT_EQ(Rows(reader), 1);
}

TEST_F(ReadSnapshotTest, EndsQuietlyWhenTheTransactionWasEndedWithinIt) {
  // Catches anything logged at error level while the snapshot ends. It is removed again before its
  // text is checked.
  TMemoryLogAppender errorLog;
  errorLog.SetLevelError();
  TLog::GetDefaultLogger().AddAppender(errorLog);
  {
    const TReadSnapshot snapshot(&reader);
    EXPECT_EQ(Rows(reader), 1);
    // Ends the snapshot's transaction from inside, before the snapshot's destructor runs.
    reader.ExecSQL("COMMIT");
  }
  TLog::GetDefaultLogger().RemoveAppender(errorLog);
  EXPECT_EQ(errorLog.GetText(), "");
  EXPECT_FALSE(reader.InTransaction());
}

} // namespace
