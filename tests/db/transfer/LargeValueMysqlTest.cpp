#include "db/transfer/MysqlWriter.h"

#include "base/text/TxtLine.h"
#include "formats/TableStruct.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"
#include "support/MysqlKiller.h"
#include "support/MysqlSchema.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "support/WriteRows.h"
#include "support/WriterCopy.h"
#include "support/WriterOfMethod.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Large values travel from the SQLite reader to MariaDB without being copied on the way and go to
// the server in parts; what is stored, rejected and counted stays as for any other value.

namespace {

using dac::FieldType;
using dbtest::NullableRow;

/// Large enough to be borrowed from the reader and to end its batch (4 MiB), and to go to the server
/// in parts (1 MiB each); within the server's packet limit.
constexpr std::size_t kLargeBytes = (std::size_t{5} << 20) + 3;

/// Bytes of every value from 0 to 255, line breaks, quotes and NUL among them, differing by seed.
std::string Bytes(std::size_t size, int seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + static_cast<std::size_t>(seed)) & 0xFF);
  return bytes;
}

struct SourceRow {
  std::int64_t id;
  std::optional<std::string> data;
  std::optional<std::string> note;

  NullableRow Stored() const { return {std::to_string(id), data, note}; }
  std::string RejectedLine() const {
    return TxtLine(std::vector<std::string>{std::to_string(id), data.value_or(""), note.value_or("")});
  }
};

class LargeValues : public testing::Test {
protected:
  LargeValues() : target_(schema_.Connect()) {
    target_.ExecSQL("create table dst (id bigint not null primary key, data longblob, note longtext) engine=InnoDB");
  }

  void FillSource(const std::vector<SourceRow>& rows) {
    source_.ExecSQL("create table src (id integer primary key, data blob, note text)");
    dac::Query insert(source_);
    insert.SetSQL("insert into src (id, data, note) values (:id, :data, :note)");
    for (const SourceRow& row : rows) {
      insert.ParamByName("id").SetInt64(row.id);
      if (row.data)
        insert.ParamByName("data").SetBlob(*row.data);
      else
        insert.ParamByName("data").SetNull();
      if (row.note)
        insert.ParamByName("note").SetString(*row.note);
      else
        insert.ParamByName("note").SetNull();
      insert.Execute();
    }
  }

  /// A writer of the method, or of the writer's own choice for an empty one.
  std::unique_ptr<TMysqlWriter> NewWriter(const std::string& method, const std::string& loadType) {
    auto writer = method.empty() ? std::make_unique<TMysqlWriter>()
                                 : std::make_unique<dbtest::WriterOfMethodOn<TMysqlWriter>>(method);
    dbtest::DescribeTable(tableStruct_, "MySQL", "dst", loadType,
                          {{"id", FieldType::ftLargeint}, {"data", FieldType::ftBlob}, {"note", FieldType::ftMemo}});
    tableStruct_.Schema = schema_.Name();
    tableStruct_.UpdateKey = "id";
    tableStruct_.UpdateKeyUnique = true;
    writer->SetTableStruct(tableStruct_);
    writer->SetConnection(target_);
    return writer;
  }

  /// Copies src through the writer as a run does; afterRecord runs after each record with its number.
  testsupport::WriterCopyOutcome Copy(TMysqlWriter& writer, const std::function<void(std::int64_t)>& afterRecord = {}) {
    return testsupport::CopyThroughWriter(source_, "select id, data, note from src order by id", writer, afterRecord);
  }

  std::vector<NullableRow> Stored() {
    dac::Connection check = schema_.Connect();
    return dbtest::SelectNullableRows(check, "select id, data, note from dst order by id");
  }

  testsupport::TempDir dir_;
  dac::Connection source_ = dbtest::ConnectSqliteFile(dir_, "source.db");
  testsupport::MysqlSchema schema_;
  dac::Connection target_;
  TTableStruct tableStruct_;
};

// Large values among small ones, NULL beside empty ones, are stored byte for byte by every path a
// large value can take: batches of inserts, upserts and updates by key, and row by row. A large row
// that the server refuses (a duplicate key) is rejected with its whole line.
TEST_F(LargeValues, AreStoredByteExactAndARefusedOneIsRejectedWhole) {
  const std::vector<SourceRow> rows = {
      {1, std::string("a\0b", 3), "small"},
      {2, Bytes(kLargeBytes, 2), "large blob"},
      {3, std::nullopt, ""},
      {4, "", std::nullopt},
      {5, Bytes(kLargeBytes, 5), "refused"},
      {6, "six", std::string(kLargeBytes, 'n')},
      {7, Bytes(std::size_t{3} << 20, 7), "sent in parts, but copied"},
  };
  FillSource(rows);
  const struct {
    const char* method;
    const char* loadType;
    /// The target holds every id already ("old"), else only id 5, which refuses an insert of it.
    bool seedAll;
  } cases[] = {{"", "Append", false}, {"", "Upsert", true}, {"", "Update", true}, {"one_by_one", "Append", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.loadType);
    target_.ExecSQL("delete from dst");
    target_.ExecSQL(c.seedAll ? "insert into dst select seq, 'old', 'old' from seq_1_to_7"
                              : "insert into dst values (5, 'seed', 'seed')");
    auto writer = NewWriter(c.method, c.loadType);

    const testsupport::WriterCopyOutcome outcome = Copy(*writer);

    ASSERT_FALSE(outcome.lost);
    std::vector<NullableRow> expected;
    for (const SourceRow& row : rows)
      expected.push_back(row.id == 5 && !c.seedAll ? NullableRow{"5", "seed", "seed"} : row.Stored());
    EXPECT_EQ(outcome.written, c.seedAll ? 7 : 6);
    EXPECT_EQ(outcome.rejected, c.seedAll ? 0 : 1);
    EXPECT_TRUE(outcome.rejectedText == (c.seedAll ? "" : rows[4].RejectedLine()))
        << outcome.rejectedText.substr(0, 200);
    EXPECT_TRUE(Stored() == expected) << "the stored rows differ from the source";
  }
}

// The connection is killed just before a batch ending in a large value goes out: the loss meets
// the value on its way in parts. The batch's rows are rejected with their exact lines, nothing of
// them is stored, none is in doubt, and the rows after it are not read.
TEST_F(LargeValues, AConnectionKilledBeforeAStreamedValueLosesItsBatchExactly) {
  std::vector<SourceRow> rows;
  for (std::int64_t id = 0; id < 6; ++id)
    rows.push_back(id % 2 == 0 ? SourceRow{id, "small " + std::to_string(id), "n"}
                               : SourceRow{id, Bytes(kLargeBytes, static_cast<int>(id)), "large"});
  FillSource(rows);
  const struct {
    std::int64_t killAfter;
    std::int64_t written;
  } cases[] = {{1, 0}, {3, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE("killed after record " + std::to_string(c.killAfter));
    target_.Disconnect();
    target_.Connect();
    target_.ExecSQL("delete from dst");
    auto writer = NewWriter("", "Append");
    testsupport::MysqlKiller killer;
    const auto victim = testsupport::MysqlKiller::IdOf(target_);

    const testsupport::WriterCopyOutcome outcome = Copy(*writer, [&](std::int64_t record) {
      if (record == c.killAfter) killer.Kill(victim);
    });

    ASSERT_TRUE(outcome.lost);
    EXPECT_FALSE(outcome.commitInDoubt);
    EXPECT_EQ(outcome.taken, c.killAfter + 1);
    EXPECT_EQ(outcome.written, c.written);
    EXPECT_EQ(outcome.rejected, 2);
    EXPECT_EQ(outcome.inDoubt, 0);
    const std::string lost = rows[c.written].RejectedLine() + rows[c.written + 1].RejectedLine();
    EXPECT_TRUE(outcome.rejectedText == lost) << outcome.rejectedText.substr(0, 200);
    std::vector<NullableRow> expected;
    for (std::int64_t id = 0; id < c.written; ++id) expected.push_back(rows[id].Stored());
    EXPECT_TRUE(Stored() == expected) << "the stored rows differ from the rows counted as written";
  }
}

} // namespace
