#include "db/transfer/MysqlWriter.h"
#include "db/transfer/OneByOneExecutor.h"

#include "formats/TableStruct.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"
#include "support/MysqlKiller.h"
#include "support/MysqlSchema.h"
#include "support/PrivateMariadb.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "support/WriteRows.h"
#include "support/WriterCopy.h"
#include "support/WriterOfMethod.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// A copy from a real SQLite file into MariaDB loses its target connection on the way: killed by an
// administrator, or with the whole server stopped. Whatever the moment, every row of the source
// ends up counted exactly once, as written, rejected, in doubt or not read, and the target holds
// exactly the rows counted as written (plus, for rows in doubt, either).

namespace {

using dac::FieldType;
using testing::HasSubstr;

constexpr std::int64_t kSourceRows = 200000;
/// Random kills come at least this many rows before the end, so that they land within the copy.
constexpr std::int64_t kKillMargin = 20000;
constexpr int kSeeds = 10;
/// How long a helper thread waits to be told to act before it gives up.
constexpr auto kHelperBound = std::chrono::minutes(5);

using MysqlMethodWriter = dbtest::WriterOfMethodOn<TMysqlWriter>;

/// The write paths the MySQL writer picks itself, by name: batches of binary values, of upserts
/// and of updates by the primary key.
struct WritePath {
  std::string loadType = "Append";
  bool binary = false;
};
const std::map<std::string, WritePath, std::less<>> kChosenBatchPaths = {
    {"batch_operate", {}},
    {"batch_operate_binary", {"Append", true}},
    {"batch_operate_upsert", {"Upsert"}},
    {"batch_operate_update", {"Update"}},
};

/// An SQLite file with a table "src" of ids 0..rows-1 and a few columns of the usual kinds; the
/// note of row i is the expression note of i.
dac::Connection MakeSource(const testsupport::TempDir& dir, std::int64_t rows,
                           const std::string& note = "printf('%.*c', 20 + i % 80, 'x')") {
  dac::Connection source = dbtest::ConnectSqliteFile(dir, "source.db");
  source.ExecSQL("create table src (id integer primary key, name text, amount numeric, created text, note text)");
  source.ExecSQL("insert into src with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
                 std::to_string(rows - 1) +
                 ") select i, 'name ' || i, i || '.25', '2024-01-02 03:04:05', " + note + " from n");
  return source;
}

/// What the record loop reported when the copy ended.
/// A copy's outcome with the ids of its rejected rows and of its rows in doubt.
struct Outcome : testsupport::WriterCopyOutcome {
  std::set<std::int64_t> rejectedIds;
  std::set<std::int64_t> inDoubtIds;
};

/// The ids of rejected-rows lines, each line starting with the quoted id.
std::set<std::int64_t> IdsOfLines(const std::string& lines) {
  std::set<std::int64_t> ids;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);)
    if (line.size() > 1) ids.insert(std::stoll(line.substr(1, line.find('"', 1) - 1)));
  return ids;
}

/// The ids of the rows the run log names in doubt, in the lines after its notice.
std::set<std::int64_t> InDoubtIdsOfLog(const std::string& log) {
  constexpr std::string_view kNotice = "Rows in doubt, check whether the table holds them:";
  const std::size_t at = log.find(kNotice);
  if (at == std::string::npos) return {};
  std::istringstream in(log.substr(at + kNotice.size()));
  std::string rows;
  for (std::string line; std::getline(in, line) && (line.size() <= 1 || line.front() == '"');) rows += line + "\n";
  return IdsOfLines(rows);
}

/// Something another thread does once it is told to, bounded so that it never outlives the test.
class Trigger {
public:
  explicit Trigger(std::function<void()> action)
      : thread_([this, action = std::move(action)] {
          std::unique_lock lock(mutex_);
          if (!changed_.wait_for(lock, kHelperBound, [this] { return fired_ || cancelled_; }) || cancelled_) return;
          lock.unlock();
          action();
        }) {}
  ~Trigger() {
    {
      std::lock_guard lock(mutex_);
      cancelled_ = !fired_;
    }
    changed_.notify_one();
    thread_.join();
  }
  void Fire() {
    {
      std::lock_guard lock(mutex_);
      fired_ = true;
    }
    changed_.notify_one();
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool fired_ = false;
  bool cancelled_ = false;
  std::thread thread_;
};

class LostTarget : public testing::Test {
protected:
  LostTarget() : LostTarget(testsupport::MysqlUser()) {}
  explicit LostTarget(const testsupport::MysqlServer& user) : schema_(user), target_(schema_.Connect()) {
    target_.ExecSQL("create table dst (id bigint not null primary key, name varchar(100), amount decimal(20,2), "
                    "created datetime, note text) engine=InnoDB");
  }

  /// A writer of the method; a batch path's writer chooses its method itself, and its target
  /// already holds the rows an upsert (the even ids) or an update (every id) finds, named "old".
  std::unique_ptr<TMysqlWriter> NewWriter(const std::string& method) {
    std::unique_ptr<TMysqlWriter> writer;
    const auto chosen = kChosenBatchPaths.find(method);
    const WritePath path = chosen == kChosenBatchPaths.end() ? WritePath{} : chosen->second;
    if (chosen != kChosenBatchPaths.end())
      writer = std::make_unique<TMysqlWriter>();
    else
      writer = std::make_unique<MysqlMethodWriter>(method);
    dbtest::DescribeTable(tableStruct_, "MySQL", "dst", path.loadType,
                          {{"id", FieldType::ftLargeint},
                           {"name", FieldType::ftString},
                           {"amount", FieldType::ftBCD},
                           {"created", FieldType::ftDateTime},
                           {"note", path.binary ? FieldType::ftBlob : FieldType::ftMemo}});
    tableStruct_.Schema = schema_.Name();
    tableStruct_.UpdateKey = "id";
    // As the destination finds them for the primary key beside no other unique key.
    tableStruct_.UpdateKeyUnique = true;
    tableStruct_.UpdatesCommute = true;
    if (path.loadType != "Append")
      target_.ExecSQL("insert into dst select seq, 'old', 0, null, null from seq_0_to_" +
                      std::to_string(kSourceRows - 1) + (path.loadType == "Upsert" ? " where seq % 2 = 0" : ""));
    writer->SetTableStruct(tableStruct_);
    writer->SetConnection(target_);
    return writer;
  }

  /// Copies the source through the writer; afterRecord runs at every progress report of the loop
  /// with its number: the n-th comes after the n-th record, and a batch writer's item or a lost
  /// connection reports once more at the end.
  Outcome Copy(dac::Connection& source, TMysqlWriter& writer,
               const std::function<void(std::int64_t record)>& afterRecord = {}) {
    Outcome outcome;
    static_cast<testsupport::WriterCopyOutcome&>(outcome) = testsupport::CopyThroughWriter(
        source, "select id, name, amount, created, note from src order by id", writer, afterRecord);
    outcome.rejectedIds = IdsOfLines(outcome.rejectedText);
    outcome.inDoubtIds = InDoubtIdsOfLog(outcome.errorLog);
    return outcome;
  }

  /// Every source row is counted once, and the target, read on a new connection, holds exactly
  /// the rows counted as written (their names are the source's), plus any of those in doubt.
  void ExpectEveryRowAccountedFor(const Outcome& outcome, std::int64_t sourceRows,
                                  const testsupport::MysqlSchema& schema) const {
    SCOPED_TRACE(outcome.message);
    EXPECT_TRUE(outcome.lost);
    EXPECT_THAT(outcome.message,
                HasSubstr(std::to_string(outcome.written) + " written, " + std::to_string(outcome.rejected) +
                          " rejected, " + std::to_string(outcome.inDoubt) + " in doubt, " +
                          std::to_string(sourceRows - outcome.taken) + " not read."));
    EXPECT_EQ(outcome.written + outcome.rejected + outcome.inDoubt + (sourceRows - outcome.taken), sourceRows);
    EXPECT_EQ(static_cast<std::int64_t>(outcome.rejectedIds.size()), outcome.rejected);
    EXPECT_EQ(static_cast<std::int64_t>(outcome.inDoubtIds.size()), outcome.inDoubt);

    dac::Connection check = schema.Connect();
    const auto stored = dbtest::SelectRows(check, "select id from dst where name like 'name %' order by id");
    std::set<std::int64_t> storedIds;
    for (const auto& row : stored) storedIds.insert(std::stoll(row.at(0)));
    std::int64_t missing = 0, unexpected = 0, inDoubtStored = 0;
    for (std::int64_t id = 0; id < outcome.taken; ++id) {
      const bool isStored = storedIds.contains(id);
      if (outcome.inDoubtIds.contains(id)) {
        inDoubtStored += isStored ? 1 : 0;
      } else if (outcome.rejectedIds.contains(id)) {
        unexpected += isStored ? 1 : 0;
      } else {
        missing += isStored ? 0 : 1;
      }
    }
    for (const std::int64_t id : storedIds) unexpected += id >= outcome.taken ? 1 : 0;
    EXPECT_EQ(missing, 0) << "rows counted as written are not in the table";
    EXPECT_EQ(unexpected, 0) << "rows counted as rejected or never read are in the table";
    EXPECT_EQ(static_cast<std::int64_t>(storedIds.size()), outcome.written + inDoubtStored);
  }

  testsupport::TempDir dir_;
  testsupport::MysqlSchema schema_;
  dac::Connection target_;
  TTableStruct tableStruct_;
};

class KilledAtRandom : public LostTarget, public testing::WithParamInterface<std::tuple<std::string, int>> {};

TEST_P(KilledAtRandom, EveryRowIsWrittenRejectedInDoubtOrNotRead) {
  const auto& [method, seed] = GetParam();
  dac::Connection source = MakeSource(dir_, kSourceRows);
  auto writer = NewWriter(method);
  std::mt19937_64 random(static_cast<std::uint64_t>(seed));
  const std::int64_t killAfter = std::uniform_int_distribution<std::int64_t>(1, kSourceRows - kKillMargin)(random);
  SCOPED_TRACE("killed after record " + std::to_string(killAfter));
  testsupport::MysqlKiller killer;
  const auto victim = testsupport::MysqlKiller::IdOf(target_);
  // The kill comes from another session while the copy goes on, so it lands wherever the writer
  // happens to be: between rows, inside a statement or a batch, during a commit. Where the writer
  // spread its rows over connections of its own, it takes the one opened last.
  Trigger kill([&] {
    const auto sessions = killer.SessionsFrom(victim, schema_.Name());
    if (sessions.empty()) {
      ADD_FAILURE() << "the copy has no session left to kill";
      return;
    }
    killer.Kill(sessions.back());
  });

  const Outcome outcome = Copy(source, *writer, [&](std::int64_t record) {
    if (record == killAfter) kill.Fire();
  });

  ASSERT_TRUE(outcome.lost) << "the copy ended before the kill landed";
  EXPECT_GE(outcome.taken, killAfter);
  ExpectEveryRowAccountedFor(outcome, kSourceRows, schema_);
}

INSTANTIATE_TEST_SUITE_P(Strategies, KilledAtRandom,
                         testing::Combine(testing::Values("one_by_one", "batch_operate", "loader", "values_array",
                                                          "batch_operate_binary", "batch_operate_upsert",
                                                          "batch_operate_update"),
                                          testing::Range(1, kSeeds + 1)),
                         [](const auto& info) {
                           return std::get<0>(info.param) + "_seed" + std::to_string(std::get<1>(info.param));
                         });

// Row by row, killed between two rows: a commit comes every 50 rows (the MySQL dialect's), or
// sooner once the values held since the last one reach the byte limit (values of 2 MiB: the 32nd
// row). Killed right after a commit only the next row is lost; right before it, the rows it would
// have committed.
TEST_F(LostTarget, RowByRowKilledRightAfterOrRightBeforeACommit) {
  const std::string smallNotes = "printf('%.*c', 20 + i % 80, 'x')";
  const std::string largeNotes = "hex(zeroblob(" + std::to_string(TOneByOneExecutor::kCommitBytes / 64) + "))";
  const struct {
    const char* name;
    std::int64_t rows;
    const std::string& note;
    std::int64_t killAfter;
    std::int64_t written;
    std::int64_t rejected;
  } cases[] = {{"right after the periodic commit of row 5000", 6000, smallNotes, 5000, 5000, 1},
               {"right before the periodic commit of row 5000", 6000, smallNotes, 4999, 4950, 50},
               {"right after the byte-limit commit of row 32", 40, largeNotes, 32, 32, 1},
               {"right before the byte-limit commit of row 32", 40, largeNotes, 31, 0, 32}};
  target_.ExecSQL("alter table dst modify note longtext");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const testsupport::TempDir dir;
    dac::Connection source = MakeSource(dir, c.rows, c.note);
    target_.Disconnect();
    target_.Connect();
    target_.ExecSQL("delete from dst");
    auto writer = NewWriter("one_by_one");
    testsupport::MysqlKiller killer;
    const auto victim = testsupport::MysqlKiller::IdOf(target_);

    const Outcome outcome = Copy(source, *writer, [&](std::int64_t record) {
      if (record == c.killAfter) killer.Kill(victim);
    });

    EXPECT_FALSE(outcome.commitInDoubt);
    EXPECT_EQ(outcome.taken, c.killAfter + 1);
    EXPECT_EQ(outcome.written, c.written);
    EXPECT_EQ(outcome.rejected, c.rejected);
    EXPECT_EQ(outcome.inDoubt, 0);
    ExpectEveryRowAccountedFor(outcome, c.rows, schema_);
  }
}

// Ending a writer whose connection is gone fails with the count of the rows that ending lost,
// whatever the connection says about its transaction; after a loss reported earlier it still
// fails, with no more rows.
TEST_F(LostTarget, EndingAWriterWhoseConnectionWasLostAlwaysFails) {
  const struct {
    const char* method;
    int rows;
    bool writeAfterTheKill;
    std::int64_t lostAtTheWrite;
    std::int64_t lostAtTheEnd;
  } cases[] = {
      {"one_by_one", 120, false, 0, 20},   // committed at rows 50 and 100
      {"one_by_one", 120, true, 21, 0},    // the next row takes the 20 with it
      {"batch_operate", 30, false, 0, 30}, // the batch is sent at the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + (c.writeAfterTheKill ? ", one more row after the kill" : ""));
    target_.Disconnect();
    target_.Connect();
    target_.ExecSQL("delete from dst");
    auto writer = NewWriter(c.method);
    writer->BeforeWork();
    std::vector<dbtest::Row> rows;
    for (int i = 0; i < c.rows; ++i) rows.push_back({std::to_string(i), "n", "1.25", "2024-01-02 03:04:05", "x"});
    ASSERT_EQ(dbtest::WriteRows(*writer, rows, dbtest::RestCall::Skip).rejected, 0);
    testsupport::MysqlKiller().Kill(testsupport::MysqlKiller::IdOf(target_));
    std::optional<rtl::EConnectionLost> lossAtTheWrite;
    if (c.writeAfterTheKill) {
      writer->BeginRecord();
      for (int column = 0; column < 5; ++column) writer->SetValue(column, column == 0 ? "999" : "1");
      try {
        writer->Write();
      } catch (const rtl::EConnectionLost& e) {
        lossAtTheWrite = e;
      }
      ASSERT_TRUE(lossAtTheWrite) << "the write after the kill did not raise a lost connection";
      EXPECT_EQ(writer->GetFailedRowCount(), c.lostAtTheWrite);
    }
    try {
      writer->AfterWork();
      ADD_FAILURE() << "the writer ended as if nothing happened";
    } catch (const rtl::EConnectionLost& e) {
      EXPECT_THAT(e.Message(), HasSubstr("The connection was lost: the rows on their way were rejected."));
      // A loss reported before is raised again as the server reported it, told once.
      if (lossAtTheWrite) {
        EXPECT_NE(e.ErrorCode(), 0);
        EXPECT_EQ(e.ErrorCode(), lossAtTheWrite->ErrorCode());
        EXPECT_EQ(e.SqlState(), lossAtTheWrite->SqlState());
        EXPECT_EQ(e.Message(), lossAtTheWrite->Message());
      }
    }
    EXPECT_EQ(writer->GetFailedRowCount(), c.lostAtTheEnd);
    EXPECT_EQ(IdsOfLines(writer->GetFailedRowsText()).size(), static_cast<std::size_t>(c.lostAtTheEnd));
    dac::Connection check = schema_.Connect();
    EXPECT_EQ(dbtest::SelectRows(check, "select count(*) from dst").at(0).at(0),
              std::to_string(c.rows - c.lostAtTheWrite - c.lostAtTheEnd + (c.writeAfterTheKill ? 1 : 0)));
  }
}

/// The same copies against a server of the test's own, which the test may lock, stop and start.
class PrivateTarget : public LostTarget {
protected:
  PrivateTarget() : LostTarget(Server().User()) {}

  static testsupport::PrivateMariadb& Server() {
    static testsupport::PrivateMariadb server;
    return server;
  }

  /// Copies the source through the writer, the server locked for a backup after record
  /// lockedAfter, once the statement the target's connection runs then has ended, and kills that
  /// connection once its waiting statement waits for the lock.
  Outcome CopyKilledWhileLocked(dac::Connection& source, TMysqlWriter& writer, const std::string& waitingStatement,
                                std::int64_t lockedAfter) {
    testsupport::MysqlKiller killer(Server().Admin());
    const auto victim = testsupport::MysqlKiller::IdOf(target_);
    dac::Connection backup = testsupport::ConnectAs(Server().Admin());
    // Killed even when the wait was not seen, so that the copy cannot stay blocked by the lock.
    Trigger kill([&] {
      EXPECT_TRUE(killer.WaitUntilRunning(victim, waitingStatement, "backup lock"));
      killer.Kill(victim);
    });

    const Outcome outcome = Copy(source, writer, [&](std::int64_t record) {
      if (record != lockedAfter) return;
      EXPECT_TRUE(killer.WaitUntilIdle(victim));
      backup.ExecSQL("FLUSH TABLES WITH READ LOCK");
      kill.Fire();
    });
    backup.ExecSQL("UNLOCK TABLES");
    return outcome;
  }
};

// A COMMIT that waits (the server is locked for a backup) when the connection is killed may or
// may not have been carried out: its rows are reported in doubt, with their lines, and ending the
// writer fails saying so. The same for a batch, whose statement commits on its own.
TEST_F(PrivateTarget, ACommitCaughtOnItsWayByTheLossLeavesItsRowsInDoubt) {
  const struct {
    const char* method;
    const char* waitingStatement;
  } cases[] = {{"one_by_one", "commit"}, {"batch_operate", "insert into"}};
  constexpr std::int64_t kRows = 30; // less than a commit or a batch: everything waits for the end
  dac::Connection source = MakeSource(dir_, kRows);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    target_.Disconnect();
    target_.Connect();
    auto writer = NewWriter(c.method);
    const Outcome outcome = CopyKilledWhileLocked(source, *writer, c.waitingStatement, kRows);

    EXPECT_TRUE(outcome.commitInDoubt);
    EXPECT_THAT(outcome.message, HasSubstr("or are in doubt where their commit was on its way"));
    EXPECT_EQ(outcome.inDoubt, kRows);
    EXPECT_EQ(outcome.written, 0);
    ExpectEveryRowAccountedFor(outcome, kRows, schema_);
  }
}

// Batches of updates sent one after the other: the commit of one begins the transaction of the
// next, whose rows wait, held, for it. Caught on its way by the loss, that commit leaves the rows of
// its own statement in doubt, while the rows held are rejected and nothing after them is read.
TEST_F(PrivateTarget, AnUpdateCommitThatBeginsTheNextBatchLeavesOnlyItsOwnRowsInDoubt) {
  constexpr std::int64_t kRows = 20000;
  // While a statement is on its way, its update sent and its commit not yet: rows 3001 to 5000 go
  // after three statements of 1000 rows, their update when rows 5001 to 6000 are in, and their
  // commit when rows 6001 to 7000 are.
  constexpr std::int64_t kLockedAfter = 6500;
  // A trigger keeps every row on the writer's own connection, whose commits this test follows.
  target_.ExecSQL("create trigger dst_kept before update on dst for each row set @kept = 1");
  dac::Connection source = MakeSource(dir_, kRows);
  auto writer = NewWriter("batch_operate_update");
  const Outcome outcome = CopyKilledWhileLocked(source, *writer, "commit and chain", kLockedAfter);

  EXPECT_TRUE(outcome.commitInDoubt);
  EXPECT_GT(outcome.inDoubt, 0);
  EXPECT_GT(outcome.rejected, 0);
  EXPECT_GT(outcome.written, 0);
  ExpectEveryRowAccountedFor(outcome, kRows, schema_);
}

class ServerStopped : public PrivateTarget, public testing::WithParamInterface<std::string> {};

// The whole server goes down at some point of the copy and comes back: nothing counted as
// written is missing, nothing rejected is there.
TEST_P(ServerStopped, NothingCountedAsWrittenIsMissingAfterTheRestart) {
  dac::Connection source = MakeSource(dir_, kSourceRows);
  auto writer = NewWriter(GetParam());
  std::mt19937_64 random(std::hash<std::string>{}(GetParam()));
  const std::int64_t stopAfter = std::uniform_int_distribution<std::int64_t>(1, kSourceRows - kKillMargin)(random);
  SCOPED_TRACE("stopped after record " + std::to_string(stopAfter));
  std::optional<Outcome> outcome;
  {
    Trigger stop([&] { Server().Stop(); });
    outcome = Copy(source, *writer, [&](std::int64_t record) {
      if (record == stopAfter) stop.Fire();
    });
  }
  Server().Resume();
  ASSERT_TRUE(outcome->lost);
  ExpectEveryRowAccountedFor(*outcome, kSourceRows, schema_);
}

INSTANTIATE_TEST_SUITE_P(Strategies, ServerStopped, testing::Values("one_by_one", "batch_operate"));

} // namespace
