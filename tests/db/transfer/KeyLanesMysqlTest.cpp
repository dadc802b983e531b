#include "db/transfer/MysqlWriter.h"

#include "db/transfer/KeyLanesExecutor.h"
#include "db/transfer/UniDBReader.h"
#include "formats/TableStruct.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Exception.h"
#include "rows/RowConverter.h"
#include "support/MemoryRejectedRows.h"
#include "support/MysqlKiller.h"
#include "support/MysqlSchema.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "support/WriteRows.h"
#include "support/WriterCopy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Updates and upserts of many rows spread over connections of their own by their key. The rows
// written alone each write a key of their own; the rows after them write keys in pairs, two rows
// after each other, from keys among the last written alone on, so that a row that overtook the
// row before it of its key would leave the older value. Rows too long for their column, updates
// that match no row, an error limit and a killed lane meet rows on every lane: every source row is
// counted once, as written, rejected, unmatched or in doubt, or is not read after every row
// taken, and each key holds the last of its rows counted as written, byte for byte.

namespace {

using dac::FieldType;

constexpr int kKeys = 30000;
constexpr int kRows = 2 * kKeys;
constexpr int kAlone = static_cast<int>(TKeyLanesExecutor::kRowsAlone);
/// The first key written in pairs.
constexpr int kPairsFrom = kAlone - 10;
/// Rows whose names are too long: one written alone, so that the rows spread in the middle of a
/// batch, then the first row of a pair, the second of another and the very last row.
const std::set<int> kTooLongRows{1000, 40000, 50001, 59999};
/// Keys an update finds no row for: one first written alone, one only in pairs.
const std::set<int> kMissingKeys{100, 25000};
/// Where a lane is killed: long after the rows spread.
constexpr std::int64_t kKillAfter = 45000;

int KeyOf(int row) { return row < kAlone ? row : ((row - kAlone) / 2 + kPairsFrom) % kKeys; }

struct LanesCase {
  const char* loadType;
  bool kill;
  std::int64_t errorsToAllow;
};

std::ostream& operator<<(std::ostream& out, const LanesCase& c) {
  return out << c.loadType << (c.kill ? " killed" : "") << " limit " << c.errorsToAllow;
}

class KeyLanes : public testing::TestWithParam<LanesCase> {
protected:
  KeyLanes() : target_(schema_.Connect()) {}

  /// src: row seq has key KeyOf(seq), its name and 24 random bytes.
  dac::Connection MakeSource() const {
    dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
    source.ExecSQL("create table src (seq integer primary key, id integer, name text, body blob)");
    std::string tooLong;
    for (const int row : kTooLongRows) tooLong += (tooLong.empty() ? "" : ", ") + std::to_string(row);
    source.ExecSQL("insert into src with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
                   std::to_string(kRows - 1) + ") select i, case when i < " + std::to_string(kAlone) +
                   " then i else ((i - " + std::to_string(kAlone) + ") / 2 + " + std::to_string(kPairsFrom) + ") % " +
                   std::to_string(kKeys) + " end, case when i in (" + tooLong +
                   ") then 'a name far too long' else 'n' || i end, randomblob(24) from n");
    return source;
  }

  /// dst keyed by id, named "old": for Upsert the even keys, for Update every key but the missing.
  void MakeTarget(const std::string& loadType) {
    target_.ExecSQL("create table dst (id bigint primary key, seq int, name varchar(12), body blob) engine=InnoDB");
    std::string where = "seq % 2 = 0";
    if (loadType == "Update") {
      where = "seq not in (";
      for (const int key : kMissingKeys) where += std::to_string(key) + (key == *kMissingKeys.rbegin() ? ")" : ", ");
    }
    target_.ExecSQL("insert into dst select seq, -1, 'old', null from seq_0_to_" + std::to_string(kKeys - 1) +
                    " where " + where);
  }

  TTableStruct tableStruct_;
  testsupport::TempDir dir_;
  testsupport::MysqlSchema schema_;
  dac::Connection target_;
};

TEST_P(KeyLanes, EveryRowIsCountedOnceAndEachKeyHoldsItsLastRowWritten) {
  const LanesCase& c = GetParam();
  const bool updates = std::string(c.loadType) == "Update";
  dac::Connection source = MakeSource();
  MakeTarget(c.loadType);
  TMysqlWriter writer;
  dbtest::DescribeTable(tableStruct_, "MySQL", "dst", c.loadType,
                        {{"id", FieldType::ftLargeint},
                         {"seq", FieldType::ftInteger},
                         {"name", FieldType::ftString},
                         {"body", FieldType::ftBlob}});
  tableStruct_.Schema = schema_.Name();
  tableStruct_.UpdateKey = "id";
  // As the destination finds them for a primary key that is the table's only unique key.
  tableStruct_.UpdateKeyUnique = updates;
  tableStruct_.UpdatesCommute = true;
  writer.SetTableStruct(tableStruct_);
  writer.SetConnection(target_);

  TUniDBReader reader;
  reader.SetConnection(source);
  reader.SetSourceKind("Table");
  reader.SetSql("select id, seq, name, body from src order by seq");
  testsupport::MemoryRejectedRows rejectedRows(reader);
  TRowConverter converter(reader, writer, &rejectedRows, c.errorsToAllow);
  testsupport::MysqlKiller killer;
  const auto writerId = testsupport::MysqlKiller::IdOf(target_);
  std::vector<std::int64_t> lanes;
  std::int64_t records = 0;
  converter.GetStatus().OnProgress = [&](TConvertStatus&) {
    if (++records != kKillAfter) return;
    lanes = killer.SessionsFrom(writerId + 1, schema_.Name());
    if (c.kill && !lanes.empty()) killer.Kill(lanes.back());
  };
  bool lost = false;
  try {
    converter.Execute();
  } catch (const rtl::EConnectionLost&) {
    lost = true;
  }

  EXPECT_EQ(lanes.size(), TKeyLanesExecutor::kLanes) << "the rows went over lanes of their own";
  EXPECT_EQ(lost, c.kill);
  const TConvertStatus& status = converter.GetStatus();
  const std::int64_t taken = converter.GetRecordCount();
  EXPECT_EQ(status.ConvertedRows + status.ErrorRows + status.UnmatchedRows + status.InDoubtRows, taken);
  EXPECT_EQ(taken + converter.GetNotReadRows(), c.kill ? taken : kRows);

  // The rows taken are the first ones, and the last taken row of each key that was neither
  // rejected nor unmatched is what the key holds (after the kill, one of its rows counted
  // written or in doubt).
  std::map<int, std::string> sourceBodies;
  std::map<int, int> lastRows;
  std::int64_t missingRows = 0;
  for (const auto& row : dbtest::SelectRows(source, "select seq, hex(body) from src order by seq")) {
    const int seq = std::stoi(row.at(0));
    sourceBodies[seq] = row.at(1);
    if (seq >= taken || kTooLongRows.contains(seq)) continue;
    lastRows[KeyOf(seq)] = seq;
    missingRows += kMissingKeys.contains(KeyOf(seq));
  }
  const testsupport::RejectedLineRows lines = testsupport::RowsOfRejectedLines(rejectedRows.Text(), 1);
  EXPECT_EQ(static_cast<std::int64_t>(lines.rejected.size()), status.ErrorRows);
  EXPECT_EQ(static_cast<std::int64_t>(lines.unmatched.size()), status.UnmatchedRows);
  for (const int row : lines.unmatched) EXPECT_TRUE(updates && kMissingKeys.contains(KeyOf(row))) << row;
  // The killed lane's rows on their way are rejected too.
  if (!c.kill) {
    for (const int row : lines.rejected) EXPECT_TRUE(kTooLongRows.contains(row)) << row;
    EXPECT_EQ(status.UnmatchedRows, updates ? missingRows : 0);
    for (const int row : kTooLongRows) EXPECT_EQ(lines.rejected.contains(row), row < taken) << row;
  }
  if (c.errorsToAllow > 0) {
    EXPECT_GT(status.ErrorRows, c.errorsToAllow);
  }

  dac::Connection check = schema_.Connect();
  std::int64_t keys = 0;
  for (const auto& row : dbtest::SelectRows(check, "select id, seq, name, hex(body) from dst")) {
    const int key = std::stoi(row.at(0));
    const int seq = std::stoi(row.at(1));
    SCOPED_TRACE(row.at(0));
    ++keys;
    if (seq < 0) {
      EXPECT_EQ(row.at(2), "old");
      EXPECT_TRUE(c.kill || !lastRows.contains(key)) << "a row of the key was written";
      continue;
    }
    EXPECT_EQ(KeyOf(seq), key);
    EXPECT_LT(seq, taken);
    EXPECT_FALSE(lines.rejected.contains(seq) || lines.unmatched.contains(seq));
    EXPECT_EQ(row.at(2), "n" + std::to_string(seq));
    EXPECT_EQ(row.at(3), sourceBodies.at(seq));
    if (!c.kill) {
      EXPECT_EQ(seq, lastRows.at(key));
    }
  }
  // An upsert inserts the odd keys; those the killed lane had on their way may be missing.
  if (!c.kill) {
    EXPECT_EQ(keys, updates ? kKeys - std::ssize(kMissingKeys) : kKeys);
  }
}

INSTANTIATE_TEST_SUITE_P(LoadTypes, KeyLanes,
                         testing::Values(LanesCase{"Update", false, 0}, LanesCase{"Upsert", false, 0},
                                         LanesCase{"Update", true, 0}, LanesCase{"Upsert", true, 0},
                                         LanesCase{"Update", false, 1}, LanesCase{"Upsert", false, 1}),
                         [](const auto& info) {
                           return std::string(info.param.loadType) + (info.param.kill ? "Killed" : "") +
                                  (info.param.errorsToAllow > 0 ? "Limited" : "");
                         });

// An upsert lane sends the rows it holds as soon as the statement before is answered, rather than
// hold them until they fill a statement: once the lanes' first statements are written, the rows
// bound after them reach the server while the loop still waits. Were the lanes to wait for whole
// statements, the rows written would stay those of the first statements, however long it waits.
TEST(KeyLanesAnswered, AnUpsertLaneSendsItsHeldRowsOnceTheStatementBeforeIsAnswered) {
  constexpr int kRows = 40000;
  constexpr int kFirstStatementRows = 1000;
  // The lanes' first statements and a third more, so that each lane, however its keys fall, has
  // sent its first batch by then; by the next look each has filled another.
  constexpr std::int64_t kSpreadRows =
      static_cast<std::int64_t>(TKeyLanesExecutor::kLanes) * kFirstStatementRows * 4 / 3;
  constexpr std::int64_t kFirstSentAt = kAlone + kSpreadRows;
  constexpr std::int64_t kLookedAt = kFirstSentAt + kSpreadRows;
  testsupport::TempDir dir;
  testsupport::MysqlSchema schema;
  // Opened before the writer's, so that it is not taken for a lane.
  dac::Connection check = schema.Connect();
  dac::Connection target = schema.Connect();
  dac::Connection source = dbtest::ConnectSqliteFile(dir, "source.db");
  source.ExecSQL("create table src (id integer primary key, seq integer, name text)");
  source.ExecSQL("insert into src with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
                 std::to_string(kRows - 1) + ") select i, i, 'n' || i from n");
  target.ExecSQL("create table dst (id bigint primary key, seq int, name varchar(12)) engine=InnoDB");
  target.ExecSQL("insert into dst select seq, -1, 'old' from seq_0_to_" + std::to_string(kRows - 1) +
                 " where seq % 2 = 0");
  TTableStruct tableStruct;
  dbtest::DescribeTable(tableStruct, "MySQL", "dst", "Upsert",
                        {{"id", FieldType::ftLargeint}, {"seq", FieldType::ftInteger}, {"name", FieldType::ftString}});
  tableStruct.Schema = schema.Name();
  tableStruct.UpdateKey = "id";
  tableStruct.UpdatesCommute = true;
  TMysqlWriter writer;
  writer.SetTableStruct(tableStruct);
  writer.SetConnection(target);

  const auto rowsWritten = [&]() -> std::int64_t {
    return std::stoll(dbtest::SelectRows(check, "select count(*) from dst where seq >= 0").at(0).at(0));
  };
  // Waits up to ten seconds for the rows written to reach more than floor.
  const auto waitForMoreThan = [&](std::int64_t floor) {
    for (int look = 0; look < 200; ++look) {
      if (const std::int64_t written = rowsWritten(); written > floor) return written;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return rowsWritten();
  };
  testsupport::MysqlKiller sessions;
  const auto writerId = testsupport::MysqlKiller::IdOf(target);
  std::vector<std::int64_t> lanes;
  std::int64_t firstWritten = 0;
  std::int64_t laterWritten = 0;
  const testsupport::WriterCopyOutcome outcome = testsupport::CopyThroughWriter(
      source, "select id, seq, name from src order by id", writer, [&](std::int64_t record) {
        if (record == kFirstSentAt) {
          lanes = sessions.SessionsFrom(writerId + 1, schema.Name());
          firstWritten = waitForMoreThan(kAlone + std::ssize(lanes) * kFirstStatementRows - 1);
        } else if (record == kLookedAt) {
          laterWritten = waitForMoreThan(firstWritten);
        }
      });

  ASSERT_EQ(lanes.size(), TKeyLanesExecutor::kLanes) << "the rows went over lanes of their own";
  EXPECT_EQ(firstWritten, kAlone + std::ssize(lanes) * kFirstStatementRows) << "each lane sent its first batch alone";
  EXPECT_GT(laterWritten, firstWritten) << "the lanes held their rows back for whole statements";
  EXPECT_EQ(outcome.written, kRows);
  EXPECT_EQ(rowsWritten(), kRows);
}

// Where rows of different keys may not be written apart, they are written in order over the
// writer's own connection: a year key of two digits names the same row as its four-digit year; a
// trigger, a foreign key of the table to itself or an auto-increment column make the outcome of
// one row depend on rows of other keys; a table that keeps no transactions cannot undo a statement.
TEST(KeyLanesRefused, RowsStayOnTheWritersConnectionInOrder) {
  const struct {
    const char* name;
    std::vector<std::string> create;
    const char* keyType;
    std::vector<dbtest::Row> expected;
  } cases[] = {
      {"year key", {"create table dst (y year primary key, seq int) engine=InnoDB"}, "year(4)", {{"2001", "24999"}}},
      {"auto-increment key",
       {"create table dst (y int auto_increment primary key, seq int) engine=InnoDB"},
       "int(11)",
       {{"1", "24998"}, {"2001", "24999"}}},
      {"auto-increment column beside the key",
       {"create table dst (y int primary key, seq int, n int auto_increment, key (n)) engine=InnoDB"},
       "int(11)",
       {{"1", "24998"}, {"2001", "24999"}}},
      {"trigger",
       {"create table dst (y int primary key, seq int) engine=InnoDB",
        "create trigger dst_seq before update on dst for each row set new.seq = new.seq"},
       "int(11)",
       {{"1", "24998"}, {"2001", "24999"}}},
      {"foreign key to itself",
       {"create table dst (y int primary key, seq int, up int, foreign key (up) references dst (y)) engine=InnoDB"},
       "int(11)",
       {{"1", "24998"}, {"2001", "24999"}}},
      {"no transactions",
       {"create table dst (y int primary key, seq int) engine=MyISAM"},
       "int(11)",
       {{"1", "24998"}, {"2001", "24999"}}},
  };
  testsupport::TempDir dir;
  dac::Connection source = dbtest::ConnectSqliteFile(dir, "source.db");
  source.ExecSQL("create table src (seq integer primary key, y integer)");
  source.ExecSQL("insert into src with recursive n(i) as (select 0 union all select i + 1 from n where i < 24999) "
                 "select i, case i % 2 when 0 then 1 else 2001 end from n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::MysqlSchema schema;
    dac::Connection target = schema.Connect();
    for (const std::string& statement : c.create) target.ExecSQL(statement);
    TTableStruct tableStruct;
    dbtest::DescribeTable(tableStruct, "MySQL", "dst", "Upsert",
                          {{"y", FieldType::ftInteger}, {"seq", FieldType::ftInteger}});
    tableStruct.Schema = schema.Name();
    tableStruct.UpdateKey = "y";
    tableStruct.UpdatesCommute = true;
    tableStruct.FieldDBTypes.Add(std::string("y=") + c.keyType);
    tableStruct.FieldDBTypes.Add("seq=int(11)");
    TMysqlWriter writer;
    writer.SetTableStruct(tableStruct);
    writer.SetConnection(target);
    TUniDBReader reader;
    reader.SetConnection(source);
    reader.SetSourceKind("Table");
    reader.SetSql("select y, seq from src order by seq");
    TRowConverter converter(reader, writer);
    testsupport::MysqlKiller sessions;
    const auto writerId = testsupport::MysqlKiller::IdOf(target);
    std::vector<std::int64_t> lanes;
    std::int64_t records = 0;
    converter.GetStatus().OnProgress = [&](TConvertStatus&) {
      if (++records == 24000) lanes = sessions.SessionsFrom(writerId + 1, schema.Name());
    };
    converter.Execute();

    EXPECT_TRUE(lanes.empty());
    EXPECT_EQ(converter.GetStatus().ConvertedRows, 25000);
    EXPECT_EQ(dbtest::SelectRows(target, "select y, seq from dst order by y"), c.expected);
  }
}

} // namespace
