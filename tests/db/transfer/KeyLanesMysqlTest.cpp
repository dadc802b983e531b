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

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// Updates and upserts of many rows spread over connections of their own by their key. Every key
// is written once in a first pass; the first half of the keys are written twice more in a second
// pass, two rows after each other, so that a row that overtook the row before it of its key
// would leave the older value. Rows too long for their column, updates that match no row, an
// error limit and a killed lane meet rows on every lane: every source row is counted once, as
// written, rejected, unmatched, in doubt or not read, and each key holds the last of its rows
// counted as written, byte for byte.

namespace {

using dac::FieldType;

constexpr int kKeys = 30000;
constexpr int kRows = 2 * kKeys;
/// Rows of the second pass whose names are too long: the first row of key 5000's pair, the second
/// of key 10000's and of the last key's.
const std::set<int> kTooLongRows{40000, 50001, 59999};
/// Keys an update finds no row for: one whose first row is written alone, one over the lanes.
const std::set<int> kMissingKeys{100, 25000};
/// Where a lane is killed: long after the rows spread.
constexpr std::int64_t kKillAfter = 45000;

int KeyOf(int row) { return row < kKeys ? row : (row - kKeys) / 2; }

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
                   std::to_string(kRows - 1) + ") select i, case when i < " + std::to_string(kKeys) +
                   " then i else (i - " + std::to_string(kKeys) + ") / 2 end, case when i in (" + tooLong +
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

  const testsupport::RejectedLineRows lines = testsupport::RowsOfRejectedLines(rejectedRows.Text(), 1);
  EXPECT_EQ(static_cast<std::int64_t>(lines.rejected.size()), status.ErrorRows);
  EXPECT_EQ(static_cast<std::int64_t>(lines.unmatched.size()), status.UnmatchedRows);
  std::set<int> unmatchedKeys;
  for (const int row : lines.unmatched) unmatchedKeys.insert(KeyOf(row));
  for (const int key : unmatchedKeys) EXPECT_TRUE(updates && kMissingKeys.contains(key)) << key;
  const bool limited = c.errorsToAllow > 0;
  const bool exact = !c.kill && !limited;
  if (exact) {
    EXPECT_EQ(lines.rejected, kTooLongRows);
    // Key 100 has a row in each pass, two in the second.
    EXPECT_EQ(status.UnmatchedRows, updates ? 4 : 0);
  }
  if (limited) {
    // Rows of the other lanes beside the row that passed the limit may be written all the same.
    EXPECT_GT(status.ErrorRows, c.errorsToAllow);
    EXPECT_TRUE(lines.rejected.contains(40000) && lines.rejected.contains(50001));
    for (const int row : lines.rejected) EXPECT_TRUE(kTooLongRows.contains(row)) << row;
  }

  // Each key holds one of its rows that was counted written (or in doubt, after the kill), byte
  // for byte; without a kill or a limit, its last row that was neither rejected nor unmatched.
  std::map<int, std::string> sourceBodies;
  std::map<int, int> lastRows;
  for (const auto& row : dbtest::SelectRows(source, "select seq, hex(body) from src order by seq")) {
    const int seq = std::stoi(row.at(0));
    sourceBodies[seq] = row.at(1);
    if (!kTooLongRows.contains(seq)) lastRows[KeyOf(seq)] = seq;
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
      EXPECT_TRUE(c.kill) << "every key was written";
      continue;
    }
    EXPECT_EQ(KeyOf(seq), key);
    if (!limited) {
      EXPECT_LT(seq, taken);
    }
    EXPECT_FALSE(lines.rejected.contains(seq) || lines.unmatched.contains(seq));
    EXPECT_EQ(row.at(2), "n" + std::to_string(seq));
    EXPECT_EQ(row.at(3), sourceBodies.at(seq));
    if (exact) {
      EXPECT_EQ(seq, lastRows.at(key));
    }
  }
  EXPECT_EQ(keys, updates ? kKeys - std::ssize(kMissingKeys) : kKeys);
}

INSTANTIATE_TEST_SUITE_P(LoadTypes, KeyLanes,
                         testing::Values(LanesCase{"Update", false, 0}, LanesCase{"Upsert", false, 0},
                                         LanesCase{"Update", true, 0}, LanesCase{"Upsert", true, 0},
                                         LanesCase{"Update", false, 1}, LanesCase{"Upsert", false, 1}),
                         [](const auto& info) {
                           return std::string(info.param.loadType) + (info.param.kill ? "Killed" : "") +
                                  (info.param.errorsToAllow > 0 ? "Limited" : "");
                         });

} // namespace
