#include "db/transfer/MysqlWriter.h"

#include "db/dialects/MysqlDBHelper.h"
#include "db/transfer/UniDBReader.h"
#include "formats/TableStruct.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/dac/StatementCheck.h"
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
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// Updates by the primary key of a table whose other columns hold no unique key go to MariaDB as
// one command over each statement's array; to a server without such commands they go through a
// temporary table and one joined update per statement, as the connection shows when it sends
// arrays as to such a server. Either way, a key repeated within a batch, a key the
// target lacks, a NULL key, a value too long, the error limit and a killed connection each end
// as the row-by-row updates of the same rows would: every row is counted once, as written,
// rejected, unmatched, in doubt or not read, and the target holds what those updates leave,
// also when every name holds every quote character.

namespace {

using dac::FieldType;

/// Three batches of 1000 rows.
constexpr int kRows = 3000;
/// The temporary table the writer makes for the run.
const std::string kStagingTable = "lithomere_staged_rows";
const std::string kTable = "st`a\"g'e[d]";
const std::vector<std::pair<std::string, FieldType>> kFields = {{"k`e\"y'", FieldType::ftLargeint},
                                                               {"n[a]me", FieldType::ftString},
                                                               {"v`al", FieldType::ftInteger},
                                                               {"b\"o'dy", FieldType::ftBlob},
                                                               {"a't", FieldType::ftDateTime}};

struct StagedCase {
  const char* name;
  /// Source row -> the key it updates instead of its own, or NULL for none.
  std::map<int, std::optional<int>> keys;
  /// Keys the target lacks.
  std::set<int> missing;
  /// Source rows whose name is too long for its column.
  std::pair<int, int> tooLong;
  std::int64_t errorsToAllow;
  /// Killed after this record; 0: not killed.
  std::int64_t killAfter;
  /// Records taken as when every batch is waited for; unused when killed.
  std::int64_t taken;
};

std::ostream& operator<<(std::ostream& out, const StagedCase& c) { return out << c.name; }

/// A case, and whether the updates go through the temporary table.
using StagedParam = std::tuple<StagedCase, bool>;

class StagedUpdate : public testing::TestWithParam<StagedParam> {
protected:
  StagedUpdate() : target_(schema_.Connect()) {}

  std::string Quoted(const std::string& name) const { return helper_.QuoteName(name); }

  /// src: row i updates key i with the name "new i" and value i, but for the case's changes.
  dac::Connection MakeSource(const StagedCase& c) const {
    dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
    source.ExecSQL("create table src (i integer primary key, k integer, name text, body blob, at text)");
    source.ExecSQL("insert into src with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
                   std::to_string(kRows - 1) + ") select i, i, case when i between " + std::to_string(c.tooLong.first) +
                   " and " + std::to_string(c.tooLong.second) +
                   " then 'a name far too long' else 'new ' || i end, cast(printf('b%05d', i) as blob), "
                   "'2024-01-02 03:04:05' from n");
    for (const auto& [row, key] : c.keys)
      source.ExecSQL("update src set k = " + (key ? std::to_string(*key) : std::string("null")) +
                     " where i = " + std::to_string(row));
    return source;
  }

  /// The target holds every key but the missing ones, named "old"; its key is its only unique key.
  void MakeTarget(const StagedCase& c) {
    const auto q = [this](int field) { return Quoted(kFields[static_cast<std::size_t>(field)].first); };
    target_.ExecSQL("create table " + Quoted(kTable) + " (" + q(0) + " bigint primary key, " + q(1) +
                    " varchar(12), " + q(2) + " int, " + q(3) + " blob, " + q(4) + " datetime) engine=InnoDB");
    std::string missing = "-1";
    for (const int key : c.missing) missing += ", " + std::to_string(key);
    target_.ExecSQL("insert into " + Quoted(kTable) + " select seq, 'old', -1, null, null from seq_0_to_" +
                    std::to_string(kRows - 1) + " where seq not in (" + missing + ")");
  }

  bool StagingTableThere() {
    try {
      dbtest::SelectRows(target_, "select count(*) from " + Quoted(kStagingTable));
      return true;
    } catch (const rtl::EDatabaseError&) {
      return false;
    }
  }

  TMysqlDBHelper helper_;
  TTableStruct tableStruct_;
  testsupport::TempDir dir_;
  testsupport::MysqlSchema schema_;
  dac::Connection target_;
};

TEST_P(StagedUpdate, EveryRowEndsAsItsOwnUpdateWouldHaveIt) {
  const auto& [c, throughTable] = GetParam();
  dac::Connection source = MakeSource(c);
  MakeTarget(c);
  if (throughTable) dac::ForgoBulkArrays(target_);
  TMysqlWriter writer;
  dbtest::DescribeTable(tableStruct_, "MySQL", kTable, "Update", kFields);
  tableStruct_.Schema = schema_.Name();
  tableStruct_.UpdateKey = kFields[0].first;
  // As the destination finds them for a primary key beside no other unique key.
  tableStruct_.UpdateKeyUnique = true;
  tableStruct_.UpdatesCommute = true;
  writer.SetTableStruct(tableStruct_);
  writer.SetConnection(target_);

  TUniDBReader reader;
  reader.SetConnection(source);
  reader.SetSourceKind("Table");
  reader.SetSql("select k, name, i, body, at from src order by i");
  testsupport::MemoryRejectedRows rejectedRows(reader);
  TRowConverter converter(reader, writer, &rejectedRows, c.errorsToAllow);
  testsupport::MysqlKiller killer;
  const auto victim = testsupport::MysqlKiller::IdOf(target_);
  std::int64_t records = 0;
  bool staged = false;
  converter.GetStatus().OnProgress = [&](TConvertStatus&) {
    if (++records == c.killAfter) killer.Kill(victim);
    if (records == 1500 && c.killAfter == 0) staged = StagingTableThere();
  };
  bool lost = false;
  try {
    converter.Execute();
  } catch (const rtl::EConnectionLost&) {
    lost = true;
  }

  EXPECT_EQ(lost, c.killAfter > 0);
  const TConvertStatus& status = converter.GetStatus();
  const std::int64_t taken = converter.GetRecordCount();
  EXPECT_EQ(status.ConvertedRows + status.ErrorRows + status.UnmatchedRows + status.InDoubtRows, taken);
  // Each line's third value is its row's number, as its key may be NULL or another row's.
  const testsupport::RejectedLineRows lines = testsupport::RowsOfRejectedLines(rejectedRows.Text(), 2);
  EXPECT_EQ(static_cast<std::int64_t>(lines.rejected.size()), status.ErrorRows);
  EXPECT_EQ(static_cast<std::int64_t>(lines.unmatched.size()), status.UnmatchedRows);

  // What the updates of the rows taken, one after the other, leave: the last row written of each key.
  const auto keyOf = [&c](int row) { return c.keys.contains(row) ? c.keys.at(row) : std::optional<int>(row); };
  std::set<int> rejected, unmatched;
  std::map<int, int> lastWriter;
  for (int row = 0; row < taken; ++row) {
    const std::optional<int> key = keyOf(row);
    if (!key || c.missing.contains(*key))
      unmatched.insert(row);
    else if (row >= c.tooLong.first && row <= c.tooLong.second)
      rejected.insert(row);
    else
      lastWriter[*key] = row;
  }
  dac::Connection check = schema_.Connect();
  const auto stored = dbtest::SelectRows(check, "select " + Quoted(kFields[0].first) + ", " +
                                                    Quoted(kFields[1].first) + ", " + Quoted(kFields[2].first) +
                                                    " from " + Quoted(kTable) + " order by 1");
  if (lost) {
    // The rows of the statements the kill caught are rejected, or in doubt when their commit was on its way.
    std::int64_t updated = 0;
    for (const auto& row : stored) {
      if (row.at(1) == "old") continue;
      const int source = std::stoi(row.at(2));
      EXPECT_FALSE(lines.rejected.contains(source)) << source;
      EXPECT_LT(source, taken);
      ++updated;
    }
    EXPECT_GE(updated, status.ConvertedRows);
    EXPECT_LE(updated, status.ConvertedRows + status.InDoubtRows);
    return;
  }
  EXPECT_EQ(staged, throughTable) << "the temporary table was there: " << staged;
  EXPECT_FALSE(StagingTableThere()) << "the run left its temporary table";
  EXPECT_EQ(taken, c.taken);
  EXPECT_EQ(converter.GetNotReadRows(), kRows - c.taken);
  EXPECT_EQ(lines.rejected, rejected);
  EXPECT_EQ(lines.unmatched, unmatched);
  EXPECT_EQ(status.ConvertedRows, taken - static_cast<std::int64_t>(rejected.size() + unmatched.size()));
  ASSERT_EQ(stored.size(), static_cast<std::size_t>(kRows) - c.missing.size());
  for (const auto& row : stored) {
    const int key = std::stoi(row.at(0));
    SCOPED_TRACE(key);
    const auto writer = lastWriter.find(key);
    EXPECT_EQ(row.at(1), writer == lastWriter.end() ? "old" : "new " + std::to_string(writer->second));
    EXPECT_EQ(row.at(2), writer == lastWriter.end() ? "-1" : std::to_string(writer->second));
  }
}

constexpr std::pair<int, int> kNone{-1, -1};

INSTANTIATE_TEST_SUITE_P(
    Cases, StagedUpdate,
    testing::Combine(
        testing::Values(StagedCase{"Clean", {}, {}, kNone, 0, 0, kRows},
                        // Row 1500 updates the key of row 1400, in its batch, after it; row 2100 that of
                        // row 900, a batch before.
                        StagedCase{"RepeatedKeys", {{1500, 1400}, {2100, 900}}, {}, kNone, 0, 0, kRows},
                        StagedCase{"KeysNotThere", {}, {100, 1100, 2999}, kNone, 0, 0, kRows},
                        StagedCase{"NullKeys", {{700, std::nullopt}, {1701, std::nullopt}}, {}, kNone, 0, 0, kRows},
                        StagedCase{"TooLong", {}, {}, {300, 300}, 0, 0, kRows},
                        // A hundred rows too long in the second batch pass the limit: the third is not read.
                        StagedCase{"ErrorLimit", {}, {}, {1000, 1099}, 50, 0, 2000},
                        // Killed while the second batch's statement may be on its way.
                        StagedCase{"Killed", {}, {}, kNone, 0, 2500, 0}),
        testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "ThroughTable" : "InBulk");
    });

// A text key one trailing blank longer than its column, under a collation that does not pad:
// its own update finds no row, while the key stored in a table of the column's type would have
// lost the blank (with a note only) and found one. Sent as to a server that would stage it.
TEST(StagedUpdateTextKey, AKeyLongerByATrailingBlankMatchesNoRowUnderANoPadCollation) {
  testsupport::MysqlSchema schema;
  testsupport::TempDir dir;
  dac::Connection target = schema.Connect();
  target.ExecSQL("create table t (k varchar(3) collate utf8mb4_nopad_bin primary key, v int) engine=InnoDB");
  target.ExecSQL("insert into t values ('abc', 0), ('xyz', 0)");
  dac::ForgoBulkArrays(target);
  dac::Connection source = dbtest::ConnectSqliteFile(dir, "source.db");
  source.ExecSQL("create table src (k text, v integer)");
  source.ExecSQL("insert into src values ('abc ', 1), ('xyz', 2)");

  TTableStruct tableStruct;
  dbtest::DescribeTable(tableStruct, "MySQL", "t", "Update", {{"k", FieldType::ftString}, {"v", FieldType::ftInteger}});
  tableStruct.Schema = schema.Name();
  tableStruct.UpdateKey = "k";
  tableStruct.UpdateKeyUnique = true;
  tableStruct.UpdatesCommute = true;
  TMysqlWriter writer;
  writer.SetTableStruct(tableStruct);
  writer.SetConnection(target);
  TUniDBReader reader;
  reader.SetConnection(source);
  reader.SetSourceKind("Table");
  reader.SetSql("select k, v from src order by v");
  testsupport::MemoryRejectedRows rejectedRows(reader);
  TRowConverter converter(reader, writer, &rejectedRows, 0);
  converter.Execute();

  EXPECT_EQ(converter.GetStatus().ConvertedRows, 1);
  EXPECT_EQ(converter.GetStatus().UnmatchedRows, 1);
  EXPECT_EQ(dbtest::SelectRows(target, "select k, v from t order by k"),
            (std::vector<std::vector<std::string>>{{"abc", "0"}, {"xyz", "2"}}));
}

} // namespace
