#include "db/transfer/MysqlWriter.h"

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

// Batches of rows with a binary column, of upserts and of updates meet a duplicate key, a value
// too long for its column, updates that match no row and a connection killed while a batch fills:
// every source row is counted once, as written, rejected, unmatched, in doubt or not read, and the
// target holds exactly the rows counted as written, their bytes as read.

namespace {

using dac::FieldType;

/// Two batches of 1000 rows.
constexpr int kRows = 2000;
/// Rows of the first batch the server refuses: one takes a unique value another row holds, one
/// has a name longer than its column.
constexpr int kDuplicateRow = 300;
constexpr int kTooLongRow = 700;
/// The connection is killed while the second batch fills.
constexpr std::int64_t kKillAfter = 1500;
/// Ids an update finds no row for: two in the first batch, one in the second.
const std::set<int> kMissingIds{100, 200, 1100};

struct BatchCase {
  const char* loadType;
  bool kill;
  std::int64_t written;
  /// Rejected or in doubt: the rows of the batch the kill caught may be either.
  std::int64_t lost;
  std::int64_t unmatched;
};

std::ostream& operator<<(std::ostream& out, const BatchCase& c) {
  return out << c.loadType << (c.kill ? " killed" : "");
}

class BatchAccounting : public testing::TestWithParam<BatchCase> {
protected:
  BatchAccounting() : target_(schema_.Connect()) {}

  /// src: ids 0..kRows-1 with u = id, a name and 24 random bytes, but for the two bad rows.
  dac::Connection MakeSource() const {
    dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
    source.ExecSQL("create table src (id integer primary key, u integer, name text, body blob)");
    source.ExecSQL("insert into src with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
                   std::to_string(kRows - 1) + ") select i, case i when " + std::to_string(kDuplicateRow) +
                   " then -1 else i end, case i when " + std::to_string(kTooLongRow) +
                   " then 'a name far too long' else 'new ' || i end, randomblob(24) from n");
    return source;
  }

  /// dst keyed by id and unique in u, holding a row with u -1; for Upsert the even ids, for
  /// Update every id but the missing ones, each named "old".
  void MakeTarget(const std::string& loadType) {
    target_.ExecSQL("create table dst (id bigint primary key, u int not null, name varchar(12), body blob, "
                    "unique key (u)) engine=InnoDB");
    target_.ExecSQL("insert into dst values (1000000, -1, 'sentinel', null)");
    if (loadType == "Append") return;
    const std::string skip = loadType == "Upsert" ? "seq % 2 = 1" : "seq in (100, 200, 1100)";
    target_.ExecSQL("insert into dst select seq, seq, 'old', null from seq_0_to_" + std::to_string(kRows - 1) +
                    " where not (" + skip + ")");
  }

  TTableStruct tableStruct_;
  testsupport::TempDir dir_;
  testsupport::MysqlSchema schema_;
  dac::Connection target_;
};

TEST_P(BatchAccounting, EveryRowIsWrittenRejectedUnmatchedInDoubtOrNotRead) {
  const BatchCase& c = GetParam();
  dac::Connection source = MakeSource();
  MakeTarget(c.loadType);
  TMysqlWriter writer;
  dbtest::DescribeTable(tableStruct_, "MySQL", "dst", c.loadType,
                        {{"id", FieldType::ftLargeint},
                         {"u", FieldType::ftInteger},
                         {"name", FieldType::ftString},
                         {"body", FieldType::ftBlob}});
  tableStruct_.Schema = schema_.Name();
  tableStruct_.UpdateKey = "id";
  tableStruct_.UpdateKeyUnique = true; // as the destination finds it for a primary key
  writer.SetTableStruct(tableStruct_);
  writer.SetConnection(target_);

  TUniDBReader reader;
  reader.SetConnection(source);
  reader.SetSourceKind("Table");
  reader.SetSql("select id, u, name, body from src order by id");
  testsupport::MemoryRejectedRows rejectedRows(reader);
  TRowConverter converter(reader, writer, &rejectedRows);
  testsupport::MysqlKiller killer;
  const auto victim = testsupport::MysqlKiller::IdOf(target_);
  std::int64_t records = 0;
  converter.GetStatus().OnProgress = [&](TConvertStatus&) {
    if (++records == kKillAfter && c.kill) killer.Kill(victim);
  };
  bool lost = false;
  try {
    converter.Execute();
  } catch (const rtl::EConnectionLost&) {
    lost = true;
  }

  EXPECT_EQ(writer.GetWriteMethod(), TUniDBWriter::WriteMethodBatchOperate);
  EXPECT_EQ(lost, c.kill);
  const TConvertStatus& status = converter.GetStatus();
  EXPECT_EQ(converter.GetRecordCount(), kRows) << "every row was read";
  EXPECT_EQ(status.ConvertedRows, c.written);
  EXPECT_EQ(status.ErrorRows + status.InDoubtRows, c.lost);
  EXPECT_EQ(status.UnmatchedRows, c.unmatched);

  const testsupport::RejectedLineRows lines = testsupport::RowsOfRejectedLines(rejectedRows.Text(), 0);
  EXPECT_EQ(static_cast<std::int64_t>(lines.rejected.size()), status.ErrorRows);
  EXPECT_EQ(static_cast<std::int64_t>(lines.unmatched.size()), status.UnmatchedRows);
  EXPECT_TRUE(lines.rejected.contains(kDuplicateRow));
  EXPECT_TRUE(lines.rejected.contains(kTooLongRow));
  for (const int id : lines.unmatched) EXPECT_TRUE(kMissingIds.contains(id)) << id;

  // The rows counted as written hold the source's values byte for byte; no other row changed.
  std::map<std::int64_t, std::string> sourceBodies;
  for (const auto& row : dbtest::SelectRows(source, "select id, hex(body) from src"))
    sourceBodies[std::stoll(row.at(0))] = row.at(1);
  dac::Connection check = schema_.Connect();
  std::int64_t stored = 0;
  for (const auto& row : dbtest::SelectRows(check, "select id, hex(body) from dst where name like 'new %'")) {
    const std::int64_t id = std::stoll(row.at(0));
    SCOPED_TRACE(id);
    EXPECT_FALSE(lines.rejected.contains(static_cast<int>(id)) || lines.unmatched.contains(static_cast<int>(id)));
    EXPECT_EQ(row.at(1), sourceBodies.at(id));
    ++stored;
  }
  // Rows in doubt may be stored or not.
  EXPECT_GE(stored, status.ConvertedRows);
  EXPECT_LE(stored, status.ConvertedRows + status.InDoubtRows);
}

INSTANTIATE_TEST_SUITE_P(LoadTypes, BatchAccounting,
                         testing::Values(
                             // The first batch loses its two bad rows; the kill takes the second.
                             BatchCase{"Append", false, kRows - 2, 2, 0}, BatchCase{"Append", true, 998, 1002, 0},
                             BatchCase{"Upsert", false, kRows - 2, 2, 0}, BatchCase{"Upsert", true, 998, 1002, 0},
                             // Updates also leave out the ids the target lacks.
                             BatchCase{"Update", false, kRows - 5, 2, 3}, BatchCase{"Update", true, 996, 1002, 2}),
                         [](const auto& info) {
                           return std::string(info.param.loadType) + (info.param.kill ? "Killed" : "");
                         });

} // namespace
