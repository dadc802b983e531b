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
#include "support/WriterCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

// Batches sent without waiting for the server's answer, several at a time, meet rows the server
// refuses and a connection killed under them: the counts, the point where the error limit stops
// the item and the order of the rejected rows are those of batches each waited for, and the
// target holds exactly the rows counted as written. Wide rows make statements of fewer rows, so
// that a full statement goes right behind the one on its way before that one is answered.

namespace {

using dac::FieldType;

constexpr int kRows = 20000;
/// Columns beside id, u and name in the wide form of the tables: a statement carries 4,000 rows.
constexpr int kWideColumns = 12;

struct InFlightCase {
  const char* name;
  const char* loadType;
  /// Source ids whose u is -1, which the target's sentinel holds already.
  std::vector<std::pair<int, int>> refusedRanges;
  /// Source ids whose u repeats that of the row a thousand ids before.
  std::vector<int> repeatedU;
  /// Source ids whose u is a text no integer reads: the writer refuses the value itself.
  std::vector<int> textU;
  std::int64_t errorsToAllow;
  /// Killed after this record; 0: not killed.
  std::int64_t killAfter;
  /// Records taken, written and rejected as when every batch is waited for; unused when killed.
  std::int64_t taken;
  std::int64_t written;
  /// The target's engine: one without transactions takes no statement behind another.
  const char* engine = "InnoDB";
  /// The target has a trigger that logs each row into a MyISAM table, which no undoing empties:
  /// it takes no statement behind another either.
  bool logged = false;
  /// The target is a view of the table, whose engine the server does not name for it.
  bool view = false;
};

std::ostream& operator<<(std::ostream& out, const InFlightCase& c) { return out << c.name; }

std::vector<int> IdsOfLines(const std::string& text) {
  std::vector<int> ids;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.size() > 1) ids.push_back(std::stoi(line.substr(1, line.find('"', 1) - 1)));
  return ids;
}

/// The names of the columns beside id, u and name.
std::vector<std::string> PadColumns(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("p" + std::to_string(i));
  return names;
}

std::string Joined(const std::vector<std::string>& parts, const std::string& each) {
  std::string text;
  for (const std::string& part : parts) text += ", " + part + each;
  return text;
}

class BatchesInFlight : public testing::TestWithParam<std::tuple<InFlightCase, bool>> {
protected:
  BatchesInFlight() : target_(schema_.Connect()), pads_(PadColumns(std::get<1>(GetParam()) ? kWideColumns : 0)) {}

  dac::Connection MakeSource(const InFlightCase& c) const {
    dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
    source.ExecSQL("create table src (id integer primary key, u integer, name text" + Joined(pads_, " integer") + ")");
    std::string refused = "0";
    for (const auto& [first, last] : c.refusedRanges)
      refused += " or i between " + std::to_string(first) + " and " + std::to_string(last);
    std::string repeated = "-2", texts = "-2";
    for (const int id : c.repeatedU) repeated += ", " + std::to_string(id);
    for (const int id : c.textU) texts += ", " + std::to_string(id);
    std::string padValues;
    for (std::size_t i = 0; i < pads_.size(); ++i) padValues += ", i % 7";
    source.ExecSQL("insert into src with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
                   std::to_string(kRows - 1) + ") select i, case when " + refused + " then -1 when i in (" +
                   repeated + ") then i - 1000 when i in (" + texts + ") then 'x' || i else i end, 'new ' || i" +
                   padValues + " from n");
    return source;
  }

  /// dst keyed by id and unique in u, holding a sentinel row with u -1; for Upsert the odd ids,
  /// for Update every id.
  void MakeTarget(const std::string& loadType, const std::string& engine, bool logged, bool view) {
    const std::string table = view ? "dst_table" : "dst";
    target_.ExecSQL("create table " + table + " (id bigint primary key, u int not null, name varchar(12)" +
                    Joined(pads_, " int") + ", unique key (u)) engine=" + engine);
    if (view) target_.ExecSQL("create view dst as select * from dst_table");
    if (logged) {
      target_.ExecSQL("create table dst_log (id bigint) engine=MyISAM");
      target_.ExecSQL("create trigger dst_logged after insert on dst for each row insert into dst_log values (new.id)");
    }
    target_.ExecSQL("insert into dst (id, u, name) values (1000000, -1, 'sentinel')");
    if (loadType == "Upsert")
      target_.ExecSQL("insert into dst (id, u, name) select seq, seq, 'old' from seq_1_to_" + std::to_string(kRows - 1) +
                      "_step_2");
    if (loadType == "Update")
      target_.ExecSQL("insert into dst (id, u, name) select seq, seq, 'old' from seq_0_to_" + std::to_string(kRows - 1));
  }

  /// The statements the writer's session began a transaction with.
  std::int64_t TransactionsBegun() {
    return std::stoll(dbtest::SelectRows(target_, "show session status like 'Com_begin'").at(0).at(1));
  }

  TTableStruct tableStruct_;
  testsupport::TempDir dir_;
  testsupport::MysqlSchema schema_;
  dac::Connection target_;
  std::vector<std::string> pads_;
};

TEST_P(BatchesInFlight, CountAndRejectRowsAsBatchesEachWaitedFor) {
  const InFlightCase& c = std::get<0>(GetParam());
  dac::Connection source = MakeSource(c);
  MakeTarget(c.loadType, c.engine, c.logged, c.view);
  TMysqlWriter writer;
  std::vector<std::pair<std::string, FieldType>> fields{
      {"id", FieldType::ftLargeint}, {"u", FieldType::ftInteger}, {"name", FieldType::ftString}};
  for (const std::string& pad : pads_) fields.emplace_back(pad, FieldType::ftInteger);
  dbtest::DescribeTable(tableStruct_, "MySQL", "dst", c.loadType, fields);
  tableStruct_.Schema = schema_.Name();
  tableStruct_.UpdateKey = "id";
  tableStruct_.UpdateKeyUnique = true;
  writer.SetTableStruct(tableStruct_);
  writer.SetConnection(target_);

  TUniDBReader reader;
  reader.SetConnection(source);
  reader.SetSourceKind("Table");
  reader.SetSql("select id, u, name" + Joined(pads_, "") + " from src order by id");
  testsupport::MemoryRejectedRows rejectedRows(reader);
  TRowConverter converter(reader, writer, &rejectedRows, c.errorsToAllow);
  testsupport::MysqlKiller killer;
  const auto victim = testsupport::MysqlKiller::IdOf(target_);
  std::int64_t records = 0, mostAwaiting = 0;
  converter.GetStatus().OnProgress = [&](TConvertStatus&) {
    mostAwaiting = std::max(mostAwaiting, writer.GetRowsAwaitingOutcome());
    if (++records == c.killAfter) killer.Kill(victim);
  };
  const std::int64_t transactionsBefore = TransactionsBegun();
  bool lost = false;
  try {
    converter.Execute();
  } catch (const rtl::EConnectionLost&) {
    lost = true;
  }

  EXPECT_EQ(lost, c.killAfter > 0);
  EXPECT_GT(mostAwaiting, 1000) << "no batch went out before the answer of the one before";
  const TConvertStatus& status = converter.GetStatus();
  // Without rows to replay, appended and upserted statements begin a transaction only when sent
  // behind another, which wide rows make statements enough for, into a table that keeps them.
  if (!pads_.empty() && !lost && status.ErrorRows == 0 && std::string(c.loadType) != "Update") {
    EXPECT_EQ(TransactionsBegun() > transactionsBefore, std::string(c.engine) == "InnoDB" && !c.logged);
  }
  const std::int64_t taken = converter.GetRecordCount();
  EXPECT_EQ(status.ConvertedRows + status.ErrorRows + status.InDoubtRows, taken);
  // The rejected rows come in the order they were read.
  const std::vector<int> rejected = IdsOfLines(rejectedRows.Text());
  EXPECT_EQ(static_cast<std::int64_t>(rejected.size()), status.ErrorRows);
  EXPECT_TRUE(std::is_sorted(rejected.begin(), rejected.end()));
  if (!lost) {
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(status.ConvertedRows, c.written);
    EXPECT_EQ(converter.GetNotReadRows(), c.errorsToAllow > 0 ? kRows - c.taken : 0);
    std::vector<int> refused;
    for (int id = 0; id < c.taken; ++id) {
      const bool inRange = std::any_of(c.refusedRanges.begin(), c.refusedRanges.end(),
                                       [id](const auto& range) { return id >= range.first && id <= range.second; });
      const auto among = [id](const std::vector<int>& ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
      if (inRange || among(c.repeatedU) || among(c.textU)) refused.push_back(id);
    }
    EXPECT_EQ(rejected, refused);
  }

  // Exactly the rows counted as written are there, but for rows in doubt, which may be.
  dac::Connection check = schema_.Connect();
  const std::set<int> rejectedIds(rejected.begin(), rejected.end());
  std::int64_t stored = 0;
  for (const auto& row : dbtest::SelectRows(check, "select id from dst where name like 'new %'")) {
    const int id = std::stoi(row.at(0));
    EXPECT_FALSE(rejectedIds.contains(id)) << id;
    EXPECT_LT(id, taken) << "a row never read is stored";
    ++stored;
  }
  EXPECT_GE(stored, status.ConvertedRows);
  EXPECT_LE(stored, status.ConvertedRows + status.InDoubtRows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchesInFlight,
    testing::Combine(
        testing::Values(
            // Refused rows spread over batches that go out together, a row repeating the unique value
            // of one written a thousand rows before, in the batch after it, and a value the writer
            // refuses while the batch before it, holding refused rows, waits for its outcome.
            InFlightCase{"Refused",
                         "Append",
                         {{2500, 2500}, {9100, 9100}, {9200, 9200}, {12100, 12100}, {15050, 15060}},
                         {12000},
                         {13500},
                         0,
                         0,
                         kRows,
                         kRows - 17},
            // Upserts of rows that are there (the odd ids), refused as their new u is taken.
            InFlightCase{
                "RefusedUpserts", "Upsert", {{9101, 9101}, {15051, 15051}}, {12001}, {}, 0, 0, kRows, kRows - 3},
            // Updates of every id, refused as their new u is taken, or as the writer refuses it.
            InFlightCase{"RefusedUpdates",
                         "Update",
                         {{2500, 2500}, {9100, 9100}, {15050, 15060}},
                         {12000},
                         {13500},
                         0,
                         0,
                         kRows,
                         kRows - 15},
            // Batches 8 to 10 are refused whole: the third pushes the count over 2500, and nothing after
            // it is read.
            InFlightCase{"ErrorLimit", "Append", {{8000, 10999}}, {}, {}, 2500, 0, 11000, 8000},
            // Just within the limit: the item reads on to its end.
            InFlightCase{"WithinTheErrorLimit", "Append", {{8000, 10999}}, {}, {}, 3000, 0, kRows, kRows - 3000},
            // Four refused rows in one batch of a statement that holds batches after it, and rows
            // read behind it: the limit passes at that batch's end, and nothing after it is stored.
            InFlightCase{"ErrorLimitInsideAStatement",
                         "Append",
                         {{12100, 12100}, {12200, 12200}, {12300, 12300}, {12400, 12400}},
                         {},
                         {},
                         3,
                         0,
                         13000,
                         12996},
            // A refused batch brings the count to the limit; a refused value then passes it, and the
            // rows read between them are written.
            InFlightCase{"ErrorLimitPassedByAValue", "Append", {{8000, 8999}}, {}, {9500}, 1000, 0, 9501, 8500},
            // The refused batch alone passes the limit, learnt only when a refused value comes: the
            // rows read after the batch and the value are not read.
            InFlightCase{"ErrorLimitPassedBeforeAValue", "Append", {{8000, 8999}}, {}, {9500}, 999, 0, 9000, 8000},
            // The limit passes in the last batches read: the rows after it, read already, are not read.
            InFlightCase{"ErrorLimitPassedNearTheEnd", "Append", {{18000, 18999}}, {}, {}, 500, 0, 19000, 18000},
            InFlightCase{"Killed", "Append", {{9100, 9100}}, {}, {}, 0, 14500, 0, 0},
            InFlightCase{"AllWritten", "Append", {}, {}, {}, 0, 0, kRows, kRows},
            InFlightCase{"AllUpserted", "Upsert", {}, {}, {}, 0, 0, kRows, kRows},
            InFlightCase{"AllWrittenWithoutTransactions", "Append", {}, {}, {}, 0, 0, kRows, kRows, "MyISAM"},
            InFlightCase{"AllWrittenLogged", "Append", {}, {}, {}, 0, 0, kRows, kRows, "InnoDB", true},
            InFlightCase{"RefusedThroughAView",
                         "Append",
                         {{2500, 2500}, {9100, 9100}, {15050, 15060}},
                         {12000},
                         {13500},
                         0,
                         0,
                         kRows,
                         kRows - 15,
                         "InnoDB",
                         false,
                         true},
            InFlightCase{"KilledUpdates", "Update", {{9100, 9100}}, {}, {}, 0, 14500, 0, 0}),
        testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Wide" : "");
    });

/// A table that cannot undo a statement keeps the rows a failed insert stored before the row that
/// failed, and the server does not tell which: rows refused by a unique key (the replay would
/// reject the stored rows as duplicates of themselves) and by a check (with no key, the replay
/// would store them twice).
struct UndoneNeverCase {
  const char* name;
  /// The target's columns beside id, name; the row refused is the one whose u is -1.
  const char* columns;
  /// Its sentinel row, holding u -1 where the key refuses it; empty: none.
  const char* sentinel;
  /// Upserts by id go in twice as well where id is not unique in the table.
  const char* loadType = "Append";
};

std::ostream& operator<<(std::ostream& out, const UndoneNeverCase& c) { return out << c.name; }

class FailedStatementsInATableThatCannotUndoThem : public testing::TestWithParam<UndoneNeverCase> {
protected:
  static constexpr int kSourceRows = 6000;
  /// Refused: one within the first statements, which go many rows each, and one much later.
  static constexpr int kFirstRefused = 1500;
  static constexpr int kLaterRefused = 5000;

  FailedStatementsInATableThatCannotUndoThem() : target_(schema_.Connect()) {}

  testsupport::TempDir dir_;
  testsupport::MysqlSchema schema_;
  dac::Connection target_;
};

TEST_P(FailedStatementsInATableThatCannotUndoThem, PutTheFailedStatementInDoubtAndTheRowsAfterItRowByRow) {
  const UndoneNeverCase& c = GetParam();
  dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
  source.ExecSQL("create table src (id integer primary key, u integer, name text)");
  source.ExecSQL("insert into src with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
                 std::to_string(kSourceRows - 1) + ") select i, case when i in (" + std::to_string(kFirstRefused) +
                 ", " + std::to_string(kLaterRefused) + ") then -1 else i end, 'new ' || i from n");
  target_.ExecSQL(std::string("create table dst (id bigint, ") + c.columns + ", name varchar(12)) engine=MyISAM");
  if (*c.sentinel) target_.ExecSQL(c.sentinel);

  TMysqlWriter writer;
  TTableStruct table;
  dbtest::DescribeTable(table, "MySQL", "dst", c.loadType,
                        {{"id", FieldType::ftLargeint}, {"u", FieldType::ftInteger}, {"name", FieldType::ftString}});
  table.Schema = schema_.Name();
  table.UpdateKey = "id";
  writer.SetTableStruct(table);
  writer.SetConnection(target_);
  TUniDBReader reader;
  reader.SetConnection(source);
  reader.SetSourceKind("Table");
  reader.SetSql("select id, u, name from src order by id");
  testsupport::MemoryRejectedRows rejectedRows(reader);
  TRowConverter converter(reader, writer, &rejectedRows, 0);
  converter.Execute();

  const TConvertStatus& status = converter.GetStatus();
  EXPECT_EQ(converter.GetRecordCount(), kSourceRows);
  EXPECT_EQ(status.ConvertedRows + status.ErrorRows + status.InDoubtRows, kSourceRows);
  // The first refused row's statement is in doubt, whole; the later one is rejected by itself.
  EXPECT_GT(status.InDoubtRows, 1);
  EXPECT_LT(status.InDoubtRows, kLaterRefused - kFirstRefused);
  EXPECT_EQ(IdsOfLines(rejectedRows.Text()), std::vector<int>{kLaterRefused});

  dac::Connection check = schema_.Connect();
  EXPECT_TRUE(dbtest::SelectRows(check, "select id from dst group by id having count(*) > 1").empty())
      << "a row is stored twice";
  std::int64_t stored = 0;
  for (const auto& row : dbtest::SelectRows(check, "select id from dst where name like 'new %'")) {
    const int id = std::stoi(row.at(0));
    EXPECT_NE(id, kLaterRefused);
    EXPECT_NE(id, kFirstRefused);
    ++stored;
  }
  EXPECT_GE(stored, status.ConvertedRows);
  EXPECT_LE(stored, status.ConvertedRows + status.InDoubtRows);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedStatementsInATableThatCannotUndoThem,
                         testing::Values(UndoneNeverCase{"RefusedByAKey", "u int not null, unique key (u)",
                                                         "insert into dst values (1000000, -1, 'sentinel')"},
                                         UndoneNeverCase{"RefusedByACheck", "u int not null check (u >= 0)", ""},
                                         UndoneNeverCase{"UpsertsRefusedByACheck", "u int not null check (u >= 0)", "",
                                                         "Upsert"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A statement the server holds back goes on its own while the rows read after it wait for its
// reply: the writer reads and binds them meanwhile rather than wait, and sends them once the
// server has answered. Were it to wait, only the watchdog, ending the lock's session after some
// seconds, would let the statement run.
TEST(HeldBackStatement, TheWriterReadsOnWhileTheServerHoldsBackAStatement) {
  constexpr int kRows = 6000;
  // The first batch is waited for; the second goes at row 2000, into the locked table.
  constexpr int kLockedAt = 1500;
  constexpr int kReleasedAt = 4500;
  testsupport::TempDir dir;
  testsupport::MysqlSchema schema;
  dac::Connection target = schema.Connect();
  dac::Connection locker = schema.Connect();
  dac::Connection source = dbtest::ConnectSqliteFile(dir, "source.db");
  source.ExecSQL("create table src (id integer primary key, name text)");
  source.ExecSQL("insert into src with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
                 std::to_string(kRows - 1) + ") select i, 'new ' || i from n");
  target.ExecSQL("create table dst (id bigint primary key, name varchar(12)) engine=InnoDB");
  TTableStruct tableStruct;
  dbtest::DescribeTable(tableStruct, "MySQL", "dst", "Append",
                        {{"id", FieldType::ftLargeint}, {"name", FieldType::ftString}});
  tableStruct.Schema = schema.Name();
  TMysqlWriter writer;
  writer.SetTableStruct(tableStruct);
  writer.SetConnection(target);

  enum Release { Locked, ByTheLoop, ByTheWatchdog };
  std::atomic<int> released{Locked};
  std::atomic<bool> ended{false};
  testsupport::MysqlKiller watcher;
  const auto writerId = testsupport::MysqlKiller::IdOf(target);
  const auto lockerId = testsupport::MysqlKiller::IdOf(locker);
  bool heldBack = false;
  const auto afterRecord = [&](std::int64_t record) {
    if (record == kLockedAt) locker.ExecSQL("lock tables dst write");
    if (record != kReleasedAt) return;
    heldBack = watcher.WaitUntilRunning(writerId, "insert", "metadata lock");
    if (int locked = Locked; released.compare_exchange_strong(locked, ByTheLoop)) locker.ExecSQL("unlock tables");
  };
  std::thread watchdog([&, lockerId] {
    testsupport::MysqlKiller killer;
    for (int look = 0; look < 200 && !ended; ++look) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (int locked = Locked; released.compare_exchange_strong(locked, ByTheWatchdog)) killer.Kill(lockerId);
  });
  testsupport::WriterCopyOutcome outcome;
  try {
    outcome = testsupport::CopyThroughWriter(source, "select id, name from src order by id", writer, afterRecord);
  } catch (...) {
    ADD_FAILURE() << "the copy failed";
  }
  ended = true;
  watchdog.join();

  EXPECT_TRUE(heldBack) << "the server did not hold the statement back";
  EXPECT_EQ(released, ByTheLoop) << "the writer waited for the statement the server held back";
  EXPECT_FALSE(outcome.lost) << "the copy failed";
  EXPECT_EQ(outcome.written, kRows);
  dac::Connection check = schema.Connect();
  EXPECT_EQ(dbtest::SelectRows(check, "select count(*) from dst").at(0).at(0), std::to_string(kRows));
}

} // namespace
