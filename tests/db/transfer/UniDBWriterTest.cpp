/*
 * Exercises TUniDBWriter strategies against a temporary SQLite file: the batch strategy through
 * WriterOfMethod and the row-by-row TSqliteWriter. Each test creates a table on the fixture's
 * connection, binds a writer with Bind, and calls BeforeWork. It then feeds rows through WriteRows
 * and finishes with AfterWork. The outcome's rejected count, messages, error texts and
 * rejected-rows text are checked against what a separate connection sees committed. Cases cover
 * collision replay, failed commits, restarts without finishing, Replace loads, and how text values
 * become NULLs or rejections per field type.
 */
#include "db/transfer/UniDBWriter.h"

#include "db/transfer/SqliteWriter.h"
#include "formats/TableStruct.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "support/TempDir.h"
#include "support/WriteRows.h"
#include "support/WriterOfMethod.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using dac::FieldType;
using dbtest::DescribeTable;
using dbtest::Row;
using dbtest::WriteRows;
using testing::HasSubstr;

/// The batch strategy against SQLite files.
class BatchWriter : public dbtest::WriterOfMethod {
public:
  BatchWriter() : dbtest::WriterOfMethod(WriteMethodBatchOperate) {}
};

class SqliteTarget : public testing::Test {
protected:
  // Open reads dir, which is declared before connection and so already exists when this
  // initializer runs; swapping the two members would open a database in a directory not yet made.
  SqliteTarget() : connection(Open()) {}

  dac::Connection Open() const {
    dac::Connection c("SQLite");
    c.SetDatabase(dir.File("target.db"));
    // Lets Connect create target.db, since the temporary directory starts empty.
    c.SetSpecificOption("ForceCreateDatabase", "True");
    c.Connect();
    return c;
  }

  void Bind(TUniDBWriter& writer, const std::string& table, const std::string& loadType,
            const std::vector<std::pair<std::string, FieldType>>& fields) {
    // tableStruct is a fixture member so a test can add settings such as NullIfs before Bind fills
    // in the table and fields.
    DescribeTable(tableStruct, "SQLite", table, loadType, fields);
    writer.SetTableStruct(tableStruct);
    writer.SetConnection(connection);
  }

  /// Every row of a statement, values as text and NULL as "<null>", read on a connection of
  /// its own so that only committed rows show.
  std::vector<Row> Committed(const std::string& sql) const {
    // A fresh connection per call, so every check sees the file's committed state at that moment.
    dac::Connection reader = Open();
    return dbtest::SelectRows(reader, sql);
  }

  testsupport::TempDir dir;
  dac::Connection connection;
  TTableStruct tableStruct;
};

TEST_F(SqliteTarget, FailedBatchesRejectOnlyTheirCollidingRowsWithTheirOwnIndexes) {
  connection.ExecSQL("create table t (id integer not null unique, name text)");
  // Seeds ids 3, 17 and 1500 so exactly those three incoming rows break the unique constraint.
  for (int seeded : {3, 17, 1500}) connection.ExecSQL("insert into t values (" + std::to_string(seeded) + ", 'seed')");
  BatchWriter writer;
  Bind(writer, "t", "Append", {{"id", FieldType::ftInteger}, {"name", FieldType::ftString}});
  std::vector<Row> rows;
  for (int i = 0; i < 2500; ++i)
    rows.push_back({std::to_string(i), i == 17 ? "say \"hi\"\r\nthen\nbye" : "name " + std::to_string(i)});

  writer.BeforeWork();
  const auto outcome = WriteRows(writer, rows);
  writer.AfterWork();

  EXPECT_EQ(outcome.rejected, 3);
  // 3 and 17 share one message and 1500 has its own, so each failed batch names only its own
  // colliding indexes, each after a space.
  EXPECT_THAT(outcome.messages, testing::ElementsAre("Write error at index:  3 17", "Write error at index:  1500"));
  ASSERT_EQ(outcome.errorTexts.size(), 2u);
  EXPECT_THAT(outcome.errorTexts[0], testing::StartsWith("At: 3, "));
  // Entries within one batch's error text are separated by CRLF.
  EXPECT_THAT(outcome.errorTexts[0], HasSubstr("\r\nAt: 17, "));
  EXPECT_THAT(outcome.errorTexts[1], testing::StartsWith("At: 1500, "));
  // Quotes are doubled, the CRLF in row 17 shows as one space and the bare LF vanishes, so each
  // rejected row stays on one line.
  EXPECT_EQ(outcome.failedRowsText,
            "\"3\",\"name 3\"\r\n\"17\",\"say \"\"hi\"\" thenbye\"\r\n\"1500\",\"name 1500\"\r\n");
  const auto stored = Committed("select id, name from t order by id");
  // 2497 new rows plus 3 seeds; each seed keeps 'seed', so no colliding row overwrote it.
  ASSERT_EQ(stored.size(), 2500u);
  for (int i = 0; i < 2500; ++i) {
    const bool seeded = i == 3 || i == 17 || i == 1500;
    ASSERT_EQ(stored[i], (Row{std::to_string(i), seeded ? "seed" : "name " + std::to_string(i)})) << i;
  }
}

// Every rejected row's entry has one form, whatever its message says: a message that happens to
// hold another engine's error code is not taken for that engine's error.
TEST_F(SqliteTarget, ARejectedRowsEntryHasOneFormWhateverItsMessageSays) {
  // The check constraint is named like an Oracle error code; row 1 breaks the check and row 2
  // collides with the seed.
  connection.ExecSQL("create table t (id integer not null unique, name text, "
                     "constraint \"ORA-12899\" check (length(name) < 5))");
  connection.ExecSQL("insert into t values (2, 'seed')");
  BatchWriter writer;
  Bind(writer, "t", "Append", {{"id", FieldType::ftInteger}, {"name", FieldType::ftString}});

  writer.BeforeWork();
  const auto outcome = WriteRows(writer, {{"1", "too long"}, {"2", "b"}, {"3", "c"}});
  writer.AfterWork();

  EXPECT_EQ(outcome.rejected, 2);
  ASSERT_EQ(outcome.errorTexts.size(), 1u);
  // Both entries end alike, the one whose message holds the code as well.
  EXPECT_THAT(outcome.errorTexts[0], HasSubstr("failed: ORA-12899\r\n\r\nAt: 1, "));
  EXPECT_THAT(outcome.errorTexts[0], testing::EndsWith("failed: t.id\r\n"));
}

TEST_F(SqliteTarget, AnAbandonedRecordIsNeitherReplayedNorLeavesValuesForTheNextRow) {
  connection.ExecSQL("create table t (id integer not null unique, note text, qty integer)");
  connection.ExecSQL("insert into t values (1, 'seed', 0)");
  BatchWriter writer;
  Bind(writer, "t", "Append",
       {{"id", FieldType::ftInteger}, {"note", FieldType::ftString}, {"qty", FieldType::ftInteger}});

  writer.BeforeWork();
  // Row 2 fails on its last value after its note was set; row 1 collides, so the batch is replayed.
  const auto outcome = WriteRows(writer, {{"1", "first", "5"}, {"2", "leftover", "not a number"}, {"3", "null", "7"}});
  writer.AfterWork();

  EXPECT_EQ(outcome.rejected, 2);
  // The SetValue failure names the field and quotes the text it could not convert.
  EXPECT_THAT(outcome.messages.at(0), HasSubstr("TBatchOperateExecutor.SetValue qty"));
  EXPECT_THAT(outcome.messages.at(0), HasSubstr("'not a number'"));
  // Only row 1 reaches the rejected-rows text; row 2 was abandoned before its record was complete.
  EXPECT_EQ(outcome.failedRowsText, "\"1\",\"first\",\"5\"\r\n");
  // Row 3 keeps its own note "null" as text rather than the abandoned row's "leftover" or NULL.
  EXPECT_EQ(Committed("select id, note, qty from t order by id"),
            (std::vector<Row>{{"1", "seed", "0"}, {"3", "null", "7"}}));
}

TEST_F(SqliteTarget, AReplayThatCannotCommitRejectsEveryRowOfItsBatch) {
  // Foreign keys are on and the reference is deferred, so the violation surfaces only at commit.
  connection.ExecSQL("pragma foreign_keys = on");
  connection.ExecSQL("create table parent (id integer primary key)");
  connection.ExecSQL("create table child (id integer, parent_id integer references parent(id) "
                     "deferrable initially deferred)");
  connection.ExecSQL("insert into parent values (1)");
  BatchWriter writer;
  Bind(writer, "child", "Append", {{"id", FieldType::ftInteger}, {"parent_id", FieldType::ftInteger}});

  writer.BeforeWork();
  // Row 2 points at a missing parent 99, which fails the batch's commit and forces a replay that
  // fails the same way.
  const auto outcome = WriteRows(writer, {{"1", "1"}, {"2", "99"}, {"3", "1"}});
  writer.AfterWork();

  // All three are rejected though rows 1 and 3 were valid, because none of the replay could be
  // committed.
  EXPECT_EQ(outcome.rejected, 3);
  EXPECT_EQ(outcome.failedRowsText, "\"1\",\"1\"\r\n\"2\",\"99\"\r\n\"3\",\"1\"\r\n");
  // The failed commit must leave no open transaction for later runs.
  EXPECT_FALSE(connection.InTransaction());
  EXPECT_TRUE(Committed("select id from child").empty());
}

TEST_F(SqliteTarget, OneByOneFinishRollsBackWhatItCannotCommit) {
  connection.ExecSQL("pragma foreign_keys = on");
  connection.ExecSQL("create table parent (id integer primary key)");
  connection.ExecSQL("create table child (id integer, parent_id integer references parent(id) "
                     "deferrable initially deferred)");
  TSqliteWriter writer;
  Bind(writer, "child", "Append", {{"id", FieldType::ftInteger}, {"parent_id", FieldType::ftInteger}});

  writer.BeforeWork();
  // The deferred check lets the write itself succeed, so nothing is rejected yet.
  EXPECT_EQ(WriteRows(writer, {{"1", "99"}}).rejected, 0);
  // The orphan surfaces at AfterWork's commit as an exception.
  EXPECT_ANY_THROW(writer.AfterWork());
  EXPECT_FALSE(connection.InTransaction());

  connection.ExecSQL("insert into parent values (1)");
  writer.BeforeWork();
  WriteRows(writer, {{"2", "1"}});
  writer.AfterWork();
  // Only id 2: the first run's row was rolled back, not left pending into the second run's commit.
  EXPECT_EQ(Committed("select id from child"), (std::vector<Row>{{"2"}}));
}

// A failed commit loses every row written since the previous one: each of them is rejected
// and goes to the rejected-rows text, at a periodic commit and at the final one alike. A row
// whose own statement failed was rejected already and is not counted twice.
TEST_F(SqliteTarget, RowsLostByAFailedCommitAreRejectedNotCountedAsWritten) {
  connection.ExecSQL("pragma foreign_keys = on");
  connection.ExecSQL("create table parent (id integer primary key)");
  connection.ExecSQL("create table child (id integer not null, parent_id integer references parent(id) "
                     "deferrable initially deferred)");
  connection.ExecSQL("insert into parent values (1)");
  TSqliteWriter writer;
  Bind(writer, "child", "Append", {{"id", FieldType::ftInteger}, {"parent_id", FieldType::ftInteger}});
  constexpr int kCommitCount = 1000; // the SQLite dialect's
  // Row 1200 gets id "null" and fails NOT NULL at once; orphans at 1500 and 2002 break the
  // periodic commit of 1000..1999 and the final commit of 2000..2004.
  constexpr int kStatementFails = 1200, kPeriodicCommitFails = 1500, kFinalCommitFails = 2002, kRows = 2005;
  std::vector<Row> rows;
  for (int i = 0; i < kRows; ++i) {
    const bool orphan = i == kPeriodicCommitFails || i == kFinalCommitFails;
    rows.push_back({i == kStatementFails ? "null" : std::to_string(i), orphan ? "99" : "1"});
  }
  std::string lostRows;
  std::string lostIndexes;
  // Builds the expected lost rows of the second thousand, skipping 1200, which was rejected by its
  // own statement; each index gets a leading space, hence two spaces after the colon.
  for (int i = kCommitCount; i < 2 * kCommitCount; ++i) {
    if (i == kStatementFails) continue;
    lostRows += "\"" + rows[i][0] + "\",\"" + rows[i][1] + "\"\r\n";
    lostIndexes += " " + std::to_string(i);
  }

  writer.BeforeWork();
  auto outcome = WriteRows(writer, rows);
  // The final commit's failure must be recorded in outcome too, so the run is finished through
  // FinishWriter.
  dbtest::FinishWriter(writer, outcome);

  // 1 (row 1200) + 999 (rest of 1000..1999) + 5 (2000..2004) = 1005.
  EXPECT_EQ(outcome.rejected, 1 + (kCommitCount - 1) + (kRows - 2 * kCommitCount));
  ASSERT_EQ(outcome.messages.size(), 3u);
  EXPECT_THAT(outcome.messages[0], HasSubstr("NOT NULL"));
  EXPECT_THAT(outcome.messages[1], testing::StartsWith("Commit error at index: " + lostIndexes + "\r\n"));
  EXPECT_THAT(outcome.messages[2], testing::StartsWith("Commit error at index:  2000 2001 2002 2003 2004\r\n"));
  ASSERT_EQ(outcome.errorTexts.size(), 2u);
  // A commit error is reported at the last index its commit covered: 1999, then 2004.
  EXPECT_THAT(outcome.errorTexts[0], testing::StartsWith("At: 1999, Commit error at index:  1000 1001 "));
  EXPECT_THAT(outcome.errorTexts[1], testing::StartsWith("At: 2004, Commit error at index:  2000 "));
  EXPECT_EQ(outcome.failedRowsText, lostRows + "\"2000\",\"1\"\r\n\"2001\",\"1\"\r\n\"2002\",\"99\"\r\n"
                                               "\"2003\",\"1\"\r\n\"2004\",\"1\"\r\n");
  EXPECT_FALSE(connection.InTransaction());
  // Only the first periodic commit, rows 0..999, survives.
  EXPECT_EQ(Committed("select count(*), min(id), max(id) from child"), (std::vector<Row>{{"1000", "0", "999"}}));
}

TEST_F(SqliteTarget, AWriterBegunAgainFirstCommitsWhatItsUnfinishedRunWrote) {
  connection.ExecSQL("create table t (id integer)");
  TSqliteWriter writer;
  Bind(writer, "t", "Append", {{"id", FieldType::ftInteger}});
  writer.BeforeWork();
  WriteRows(writer, {{"1"}, {"2"}, {"3"}});

  writer.BeforeWork(); // the first run never reached AfterWork
  // The second BeforeWork committed the three rows left by the unfinished run before starting
  // anew.
  EXPECT_EQ(Committed("select count(*) from t"), (std::vector<Row>{{"3"}}));
  WriteRows(writer, {{"4"}});
  writer.AfterWork();
  EXPECT_EQ(Committed("select count(*) from t"), (std::vector<Row>{{"4"}}));
}

TEST_F(SqliteTarget, FinishingABatchWriterWritesTheRowsItWasGivenSinceItsLastBatch) {
  connection.ExecSQL("create table t (id integer unique)");
  connection.ExecSQL("insert into t values (2)");
  BatchWriter writer;
  Bind(writer, "t", "Append", {{"id", FieldType::ftInteger}});
  writer.BeforeWork();
  // Skip leaves the rows given to the writer without the closing WriteRest call.
  WriteRows(writer, {{"1"}, {"2"}, {"3"}}, dbtest::RestCall::Skip);
  try {
    writer.AfterWork(); // the run ended without WriteRest
    FAIL() << "the colliding row must be reported";
  } catch (const std::exception& e) {
    // AfterWork writes the pending rows; index 1 (id 2) collides with the seed and is reported by
    // throwing.
    EXPECT_STREQ(e.what(), "Write error at index:  1");
  }
  // Rows 1 and 3 were still committed despite the collision.
  EXPECT_EQ(Committed("select id from t order by id"), (std::vector<Row>{{"1"}, {"2"}, {"3"}}));

  writer.BeforeWork();
  WriteRows(writer, {{"4"}, {"5"}}, dbtest::RestCall::Skip);
  writer.BeforeWork(); // begun again before the first run was finished
  writer.AfterWork();
  // 3 rows from before plus ids 4 and 5: the second BeforeWork wrote the rows pending from the
  // unfinished run.
  EXPECT_EQ(Committed("select count(*) from t"), (std::vector<Row>{{"5"}}));
}

TEST_F(SqliteTarget, ReplaceEmptiesTheTableThroughDeleteWhereTruncateFails) {
  connection.ExecSQL("create table t (id integer)");
  connection.ExecSQL("insert into t values (7), (8)");
  TSqliteWriter writer;
  // SQLite has no TRUNCATE statement, so a Replace load must empty the table another way.
  Bind(writer, "t", "Replace", {{"id", FieldType::ftInteger}});
  writer.BeforeWork();
  WriteRows(writer, {{"1"}});
  writer.AfterWork();
  // Seeds 7 and 8 are gone and only the loaded row remains.
  EXPECT_EQ(Committed("select id from t"), (std::vector<Row>{{"1"}}));
}

TEST_F(SqliteTarget, MissingFieldNamesStopBeforeAnythingIsWritten) {
  TSqliteWriter writer;
  // No fields are described, and the table t is never created.
  Bind(writer, "t", "Replace", {});
  try {
    writer.BeforeWork();
    FAIL();
  } catch (const std::exception& e) {
    // BeforeWork throws before any database work.
    EXPECT_STREQ(e.what(), "FieldNames is not init.");
  }
}

TEST_F(SqliteTarget, ErrorEntriesStopAtFiftyWithOneMarker) {
  connection.ExecSQL("create table t (id integer unique)");
  // Every one of the 60 incoming ids collides.
  for (int i = 0; i < 60; ++i) connection.ExecSQL("insert into t values (" + std::to_string(i) + ")");
  BatchWriter writer;
  Bind(writer, "t", "Append", {{"id", FieldType::ftInteger}});
  std::vector<Row> rows;
  for (int i = 0; i < 60; ++i) rows.push_back({std::to_string(i)});
  writer.BeforeWork();
  const auto outcome = WriteRows(writer, rows);
  writer.AfterWork();
  EXPECT_EQ(outcome.rejected, 60);
  ASSERT_EQ(outcome.errorTexts.size(), 1u);
  const std::string& text = outcome.errorTexts[0];
  // Entries for indexes 0..49 are kept, fifty in all, then one marker line ends the text.
  EXPECT_THAT(text, HasSubstr("At: 49, "));
  EXPECT_THAT(text, testing::EndsWith("\r\nWrite Error Count>50"));
  EXPECT_THAT(text, testing::Not(HasSubstr("At: 50, ")));
}

// Runs a test once per write-method name handed to WriterOfMethod.
class NumberValues : public SqliteTarget, public testing::WithParamInterface<std::string> {};

TEST_P(NumberValues, NotAvailableTextsAreNullInNumbersDataInTextsAndNonNumbersRejectTheirRow) {
  connection.ExecSQL("create table t (k integer, n integer, d numeric, s text)");
  auto writer = std::make_unique<dbtest::WriterOfMethod>(GetParam());
  // Row 3's "NONE" matches "s=none", so the match ignores case.
  tableStruct.NullIfs.Add("s=none");
  Bind(
      *writer, "t", "Append",
      {{"k", FieldType::ftInteger}, {"n", FieldType::ftLargeint}, {"d", FieldType::ftBCD}, {"s", FieldType::ftString}});
  writer->BeforeWork();
  // Row 1 shows "(12)" stored as 12, " 1234.5 " trimmed to 1234.5, and "" kept as empty text.
  const auto outcome = WriteRows(*writer, {{"1", "(12)", " 1234.5 ", ""},
                                           {"2", "N/A", "n/a", "null"},
                                           {"3", "null", "-", "NONE"},
                                           {"4", "12abc", "1", "x"},
                                           {"5", "9223372036854775807", "", "(null)"}});
  writer->AfterWork();
  EXPECT_EQ(outcome.rejected, 1);
  ASSERT_EQ(outcome.messages.size(), 1u);
  // Only row 4 is rejected, for "12abc" in the large-integer field n.
  EXPECT_THAT(outcome.messages[0], HasSubstr(".SetValue n\r\n"));
  EXPECT_THAT(outcome.messages[0], HasSubstr("'12abc'"));
  // In numeric fields "null", "N/A", "n/a", "-" and "" all become NULL; in the text field only the
  // NullIfs match does. The int64 maximum is stored intact.
  EXPECT_EQ(Committed("select k, n, d, s from t order by k"),
            (std::vector<Row>{{"1", "12", "1234.5", ""},
                              {"2", "<null>", "<null>", "null"},
                              {"3", "<null>", "<null>", "<null>"},
                              {"5", "9223372036854775807", "<null>", "(null)"}}));
}

INSTANTIATE_TEST_SUITE_P(Strategies, NumberValues, testing::Values("one_by_one", "batch_operate"));

class NullTexts : public SqliteTarget, public testing::WithParamInterface<std::string> {};

// A failed batch is replayed row by row, so both strategies must store a value alike: a row's
// result may not depend on whether another row of its batch collided.
TEST_P(NullTexts, DatesAndBooleansStoreTheSameWhicheverStrategyWritesThem) {
  connection.ExecSQL("create table t (k integer, b boolean, d datetime)");
  auto writer = std::make_unique<dbtest::WriterOfMethod>(GetParam());
  Bind(*writer, "t", "Append",
       {{"k", FieldType::ftInteger}, {"b", FieldType::ftBoolean}, {"d", FieldType::ftDateTime}});
  writer->BeforeWork();
  // Blank and "n/a" booleans and blank or "-" dates should become NULL; padded dates should be
  // trimmed.
  const auto outcome = WriteRows(*writer, {{"1", "", "1900-01-01"},
                                           {"2", "n/a", " 1899-12-31 00:00:00 "},
                                           {"3", "True", "2014-01-02 10:11:12"},
                                           {"4", "0", ""},
                                           {"5", "5", "-"}});
  writer->AfterWork();
  EXPECT_EQ(outcome.rejected, 0);
  // The boolean "True" is stored as 1 and "5" stays 5 rather than being folded to 1.
  EXPECT_EQ(Committed("select k, b, d from t order by k"), (std::vector<Row>{{"1", "<null>", "1900-01-01"},
                                                                             {"2", "<null>", "1899-12-31 00:00:00"},
                                                                             {"3", "1", "2014-01-02 10:11:12"},
                                                                             {"4", "0", "<null>"},
                                                                             {"5", "5", "<null>"}}));
}

INSTANTIATE_TEST_SUITE_P(Strategies, NullTexts, testing::Values("one_by_one", "batch_operate"));

} // namespace
