#include "ItemRun.h"
#include "MysqlTargetSide.h"
#include "SqliteSourceSide.h"
#include "TaskSides.h"
#include "convert/dest/TableDestOptions.h"
#include "db/DBTableStruct.h"
#include "db/transfer/LoaderExecutor.h"
#include "db/transfer/MysqlWriter.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "support/ConfigHome.h"
#include "support/WriteRows.h"
#include "support/WriterOfMethod.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Each write method of the MySQL writer run as a real item: a SQLite file copied into an InnoDB
// table on the private MariaDB through the convert item and the grid converter.

namespace {

using converttest::ItemOutcome;
using converttest::ReadFile;
using testing::HasSubstr;

constexpr int kRows = 5000;
/// Source rows whose code the target already holds, in the first and a later block or batch.
constexpr int kCollidingIds[] = {5, 4100};
/// Source rows with a value the target column cannot hold.
constexpr int kTooLongId = 1200;
constexpr int kNonNumberId = 1700;
constexpr int kNoDateId = 2300;
constexpr int kOutOfRangeId = 1900;
/// The loader's block: a block the server refuses any row of is rejected whole.
constexpr int kLoaderBlockRows = TLoaderExecutor::kBlockRows;

/// The ids a method rejects: the values no column type can take are refused before the
/// server sees them, and the server refuses the rest of the bad values and, where the method
/// inserts only, the colliding keys; the loader each block holding such a row.
std::set<int> RejectedByMethod(const std::string& method) {
  const std::set<int> refusedBefore{kNonNumberId, kNoDateId};
  std::set<int> refusedByServer{kTooLongId, kOutOfRangeId};
  if (method != "simple_upsert") refusedByServer.insert(std::begin(kCollidingIds), std::end(kCollidingIds));
  std::set<int> rejected = refusedBefore;
  if (method != "loader") {
    rejected.insert(refusedByServer.begin(), refusedByServer.end());
    return rejected;
  }
  std::vector<int> block;
  const auto loadBlock = [&] {
    bool refused = false;
    for (int id : block) refused = refused || refusedByServer.contains(id);
    if (refused) rejected.insert(block.begin(), block.end());
    block.clear();
  };
  for (int id = 1; id <= kRows; ++id) {
    if (refusedBefore.contains(id)) continue;
    block.push_back(id);
    if (static_cast<int>(block.size()) == kLoaderBlockRows) loadBlock();
  }
  loadBlock();
  return rejected;
}

/// A table destination whose MySQL writer uses the given write method, as no destination
/// setting picks one.
class MethodDest : public TTableDestOptions {
public:
  MethodDest(const TDBSides& sides, const std::string& method, dac::Connection& connection)
      : TTableDestOptions(sides), method_(method), writer_(method) {
    writer_.SetConnection(connection);
  }
  void PrepareDataWriter(TClock& clock) override {
    // The destination's demand for a unique update key guards the upsert statement of the other
    // methods; "simple_upsert" finds its rows with an UPDATE and needs none.
    if (method_ != "simple_upsert") TTableDestOptions::PrepareDataWriter(clock);
    writer_.SetTableStruct(DBTableStruct());
    DataWriter = &writer_;
  }

private:
  std::string method_;
  dbtest::WriterOfMethodOn<TMysqlWriter> writer_;
};

using dbtest::Row;

/// The source row of id as the target stores it: id, code, qty, big, day, name.
Row SourceRow(int id) {
  const std::string n = std::to_string(id);
  return {n,
          "c" + n,
          id == kNonNumberId ? "abc" : n,
          id == kOutOfRangeId ? "9223372036854775808" : std::to_string(id * 1000000000000LL),
          id == kNoDateId ? "2023-02-30"
                          : "2023-01-" + std::string(id % 28 < 9 ? "0" : "") + std::to_string(id % 28 + 1),
          id == kTooLongId ? "a text far too long" : "name " + n};
}

class WriteMethodsMysqlTest : public testing::Test {
protected:
  WriteMethodsMysqlTest() {
    source_.Exec("create table src (id integer, code text, qty text, big text, day text, name text)");
    source_.Exec("begin");
    for (int id = 1; id <= kRows; ++id) {
      std::string values;
      for (const std::string& value : SourceRow(id)) values += (values.empty() ? "'" : ", '") + value + "'";
      source_.Exec("insert into src values (" + values + ")");
    }
    source_.Exec("commit");
  }

  void CreateTarget() {
    target_.Exec("drop table if exists dst");
    target_.Exec("create table dst (id int not null, code varchar(20) not null, qty int, big bigint, day date, "
                 "name varchar(10), unique key (code)) engine=InnoDB");
    for (int id : kCollidingIds)
      target_.Exec("insert into dst values (" + std::to_string(-id) + ", 'c" + std::to_string(id) +
                   "', 0, 0, '2000-01-01', 'seed')");
  }

  std::vector<Row> Stored(const std::string& where) {
    return Select("select id, code, qty, big, day, name from dst where " + where + " order by id");
  }

  /// The rows of a query on the target, NULL as "<null>".
  std::vector<Row> Select(const std::string& sql) {
    dac::Connection check = target_.Connect();
    return dbtest::SelectRows(check, sql);
  }

  /// Runs the whole source table into the target table through the method; the outcome's
  /// failure is asserted away.
  ItemOutcome RunMethod(const std::string& method, const std::string& sourceTable, const std::string& targetTable,
                        const std::string& loadType = "Append", const std::string& updateKey = "") {
    auto source = runner_.Source(sourceTable);
    MethodDest dest(runner_.Sides, method, target_.Factory().GetConnection());
    dest.SetTableName(targetTable);
    dest.SetLoadType(LoadTypeOfText(loadType).value());
    dest.TableOptions.UpdateKey = updateKey;
    dest.Refresh();
    dest.AddAllFieldsAutoDetect();
    ItemOutcome outcome = runner_.Run(*source, dest);
    if (dest.DataWriter) {
      EXPECT_EQ(static_cast<TUniDBWriter*>(dest.DataWriter)->GetWriteMethod(), method);
    }
    return outcome;
  }

  std::string BadFile() const { return home_.AppFolder() + "src_bad.csv"; }

  /// The ids of the rejected-rows file's lines after its header.
  std::vector<int> RejectedIds() const {
    std::vector<int> ids;
    if (!std::filesystem::exists(BadFile())) return ids;
    std::istringstream lines(ReadFile(BadFile()));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) ids.push_back(std::stoi(line.substr(1, line.find('"', 1) - 1)));
    return ids;
  }

  testsupport::ConfigHome home_;
  converttest::SqliteSourceSide source_;
  converttest::MysqlTargetSide target_;
  converttest::ItemRunner runner_{converttest::SidesOf(source_, target_)};
};

// Every row read is either stored as its source row or filed as rejected, counted either way;
// the seeded rows stay unless "simple_upsert" updates them to their source rows.
TEST_F(WriteMethodsMysqlTest, EachMethodStoresExactlyTheConvertedRowsAndFilesTheOthers) {
  for (const std::string method : {"loader", "values_array", "simple_upsert", "batch_operate", "one_by_one"}) {
    SCOPED_TRACE(method);
    const bool upsert = method == "simple_upsert";
    CreateTarget();
    std::filesystem::remove(BadFile());
    const ItemOutcome outcome = RunMethod(method, "src", "dst", upsert ? "Upsert" : "Append", "code");
    ASSERT_FALSE(outcome.failed) << outcome.error;

    EXPECT_EQ(outcome.converted + outcome.rejected, kRows);
    const std::vector<Row> stored = Stored(upsert ? "1" : "name <> 'seed'");
    EXPECT_EQ(static_cast<std::int64_t>(stored.size()), outcome.converted);
    std::set<int> storedIds;
    for (const Row& row : stored) {
      const int id = std::stoi(row[0]);
      storedIds.insert(id);
      EXPECT_EQ(row, SourceRow(id));
    }
    std::set<int> expectedRejected;
    for (int id = 1; id <= kRows; ++id)
      if (!storedIds.contains(id)) expectedRejected.insert(id);
    const std::vector<int> rejectedIds = RejectedIds();
    EXPECT_EQ(std::set<int>(rejectedIds.begin(), rejectedIds.end()), expectedRejected);
    EXPECT_EQ(static_cast<std::int64_t>(rejectedIds.size()), outcome.rejected);
    EXPECT_EQ(expectedRejected, RejectedByMethod(method));
    EXPECT_GT(outcome.converted, kRows / 3);
    if (!upsert) {
      EXPECT_EQ(Stored("name = 'seed'").size(), 2u);
    }
    std::string errors;
    for (const std::string& error : outcome.errors) errors += error + "\n";
    std::vector<std::string> serverMessages;
    if (!upsert) serverMessages = {"Duplicate entry 'c5' for key 'code'", "Duplicate entry 'c4100' for key 'code'"};
    if (method != "loader") {
      serverMessages.push_back(method == "values_array" ? "Data truncated for column 'name'"
                                                        : "Data too long for column 'name'");
      serverMessages.push_back("Out of range value for column 'big'");
    }
    for (const std::string& message : serverMessages) EXPECT_THAT(errors, HasSubstr(message));
  }
}

/// A SQLite string literal of the bytes.
std::string SqliteLiteral(const std::string& value) {
  std::string literal = "'";
  for (const char c : value) literal += c == '\'' ? std::string("''") : std::string(1, c);
  return literal + "'";
}

// Names that are SQL words or hold a space or a backquote, and values that would end a quoted
// literal, a row of a values list or the statement if pasted as they are, stored byte for byte
// whether the server reads a backslash as an escape or not; a table beside them is untouched.
TEST_F(WriteMethodsMysqlTest, HostileNamesAndValuesAreStoredByteExactWithAndWithoutBackslashEscapes) {
  const std::vector<std::string> values{"it's", "back\\slash", "'),(",  "-- ",   "'); drop table bystander; -- ",
                                        "\\'",  "end\\",       "\"q\"", "\\\\n", "`values`"};
  source_.Exec("create table \"my values\" (\"values\" integer, \"a`b\" text, \"insert into\" text)");
  std::vector<Row> expected;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string id = std::to_string(i + 1);
    const std::string other = values[values.size() - 1 - i];
    source_.Exec("insert into \"my values\" values (" + id + ", " + SqliteLiteral(values[i]) + ", " +
                 SqliteLiteral(other) + ")");
    expected.push_back({id, values[i], other});
  }
  dac::Connection& writerConnection = target_.Factory().GetConnection();
  if (!writerConnection.Connected()) writerConnection.Connect();
  for (const std::string method : {"values_array", "simple_upsert"}) {
    for (const bool noBackslashEscapes : {false, true}) {
      SCOPED_TRACE(method + (noBackslashEscapes ? " with NO_BACKSLASH_ESCAPES" : ""));
      target_.Exec("drop table if exists `my values`");
      target_.Exec("drop table if exists bystander");
      target_.Exec("create table `my values` (`values` int not null, `a``b` varchar(100), `insert into` text, "
                   "unique key (`values`)) engine=InnoDB");
      target_.Exec("create table bystander (id int) engine=InnoDB");
      target_.Exec("insert into bystander values (1)");
      // One key there before, so that "simple_upsert" updates as well as inserts.
      target_.Exec("insert into `my values` values (3, 'old', 'old')");
      writerConnection.ExecSQL(noBackslashEscapes ? "set session sql_mode = 'NO_BACKSLASH_ESCAPES'"
                                                  : "set session sql_mode = ''");
      const bool upsert = method == "simple_upsert";
      const ItemOutcome outcome =
          RunMethod(method, "my values", "my values", upsert ? "Upsert" : "Append", upsert ? "values" : "");
      ASSERT_FALSE(outcome.failed) << outcome.error;
      std::vector<Row> want = expected;
      // Appended, the row of key 3 collides and the row there before stays.
      if (!upsert) want[2] = Row{"3", "old", "old"};
      EXPECT_EQ(outcome.rejected, upsert ? 0 : 1);
      EXPECT_EQ(Select("select `values`, `a``b`, `insert into` from `my values` order by `values`"), want);
      EXPECT_EQ(Select("select id from bystander"), std::vector<Row>{{"1"}});
      // The run went on the session of that mode.
      dac::Query mode(writerConnection);
      mode.SetSQL("select @@session.sql_mode");
      mode.Open();
      EXPECT_EQ(mode.AsString(0), noBackslashEscapes ? "NO_BACKSLASH_ESCAPES" : "");
    }
  }
  writerConnection.ExecSQL("set session sql_mode = default");
}

// The extremes of each kind of value give equal tables through every method that can append.
TEST_F(WriteMethodsMysqlTest, ExtremeValuesGiveEqualTablesThroughEveryAppendingMethod) {
  source_.Exec("create table ext (id integer, n integer, d text, s text, b blob, t text, e text)");
  source_.Exec("insert into ext values "
               "(1, 9223372036854775807, '12345678901234567890123456.1234567890', '\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E', "
               "X'00FF0080C3', '2024-02-29 23:59:59.999999', ''),"
               "(2, -9223372036854775808, '-0.0000000001', '', X'', '0001-01-01 00:00:00.000001', NULL),"
               "(3, NULL, NULL, NULL, NULL, NULL, 'x')");
  const std::vector<Row> expected{
      {"1", "9223372036854775807", "12345678901234567890123456.1234567890", "\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E",
       std::string("\x00\xFF\x00\x80\xC3", 5), "2024-02-29 23:59:59.999999", ""},
      {"2", "-9223372036854775808", "-0.0000000001", "", "", "0001-01-01 00:00:00.000001", "<null>"},
      {"3", "<null>", "<null>", "<null>", "<null>", "<null>", "x"}};
  for (const std::string method : {"loader", "values_array", "batch_operate"}) {
    SCOPED_TRACE(method);
    target_.Exec("drop table if exists ext");
    target_.Exec("create table ext (id int, n bigint, d decimal(36,10), s varchar(20) character set utf8mb4, "
                 "b longblob, t datetime(6), e text) engine=InnoDB");
    const ItemOutcome outcome = RunMethod(method, "ext", "ext");
    ASSERT_FALSE(outcome.failed) << outcome.error;
    EXPECT_EQ(outcome.rejected, 0);
    for (const std::string& error : outcome.errors) ADD_FAILURE() << error;
    EXPECT_EQ(Select("select * from ext order by id"), expected);
  }
}

// Into a table without a unique key: a key there is updated, a new one inserted once, and the
// same run again finds every key, also where nothing changed, and adds nothing. A row whose
// update fails is rejected and leaves the table's row as it was.
TEST_F(WriteMethodsMysqlTest, SimpleUpsertWithoutUniqueKeyUpdatesOrInsertsOnce) {
  source_.Exec("create table up (id integer, name text)");
  source_.Exec("insert into up values (1, 'new'), (2, 'same'), (3, 'added'), (2, 'far too long')");
  target_.Exec("drop table if exists up");
  target_.Exec("create table up (id int, name varchar(8)) engine=InnoDB");
  target_.Exec("insert into up values (1, 'old'), (2, 'same')");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    std::filesystem::remove(home_.AppFolder() + "up_bad.csv");
    const ItemOutcome outcome = RunMethod("simple_upsert", "up", "up", "Upsert", "id");
    ASSERT_FALSE(outcome.failed) << outcome.error;
    EXPECT_EQ(outcome.converted, 3);
    EXPECT_EQ(outcome.rejected, 1);
    std::string errors;
    for (const std::string& error : outcome.errors) errors += error + "\n";
    EXPECT_THAT(errors, HasSubstr("Data too long for column 'name'"));
    EXPECT_THAT(ReadFile(home_.AppFolder() + "up_bad.csv"), HasSubstr("\"2\",\"far too long\""));
    EXPECT_EQ(Select("select id, name from up order by id, name"),
              (std::vector<Row>{{"1", "new"}, {"2", "same"}, {"3", "added"}}));
  }
}

// A hundred rows of 3 MiB are more than the server takes in one statement: they are all stored,
// and the writer's connection is still usable afterwards.
TEST_F(WriteMethodsMysqlTest, ValuesArrayStoresRowsTooLargeForOneStatement) {
  constexpr int kBigRows = 100;
  constexpr int kBody = 3 << 20;
  source_.Exec("create table big (id integer, body text)");
  source_.Exec("insert into big with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
               std::to_string(kBigRows) + ") select i, replace(hex(zeroblob(" + std::to_string(kBody / 2) +
               ")), '0', 'b') from n");
  target_.Exec("drop table if exists big");
  target_.Exec("create table big (id int, body longtext) engine=InnoDB");
  dac::Connection& writerConnection = target_.Factory().GetConnection();
  if (!writerConnection.Connected()) writerConnection.Connect();
  const auto packet = std::stoull(Select("select @@max_allowed_packet").at(0).at(0));
  ASSERT_GT(static_cast<std::uint64_t>(kBigRows) * kBody, packet);

  const ItemOutcome outcome = RunMethod("values_array", "big", "big");
  ASSERT_FALSE(outcome.failed) << outcome.error;
  EXPECT_EQ(outcome.converted, kBigRows);
  EXPECT_EQ(outcome.rejected, 0);
  EXPECT_EQ(Select("select count(*), sum(length(body) = " + std::to_string(kBody) + " and body not like '%0%'), " +
                   "count(distinct id) from big"),
            (std::vector<Row>{{"100", "100", "100"}}));
  EXPECT_EQ(dbtest::SelectRows(writerConnection, "select 1"), (std::vector<Row>{{"1"}}));
}

// A row abandoned for a value its column cannot take leaves nothing behind: the next row, all
// NULL markers, stores NULLs, whichever method writes it.
TEST_F(WriteMethodsMysqlTest, AnAbandonedRowLeavesNothingForTheNextRow) {
  source_.Exec("create table ab (id integer, n text, d text, m text)");
  source_.Exec("insert into ab values (1, '77', '2024-01-02 03:04:05', 'oops'), (2, 'null', '(null)', 'N/A')");
  for (const std::string method : {"loader", "values_array", "simple_upsert", "batch_operate", "one_by_one"}) {
    SCOPED_TRACE(method);
    target_.Exec("drop table if exists ab");
    target_.Exec("create table ab (id int, n bigint, d datetime, m decimal(10,2)) engine=InnoDB");
    const bool upsert = method == "simple_upsert";
    const ItemOutcome outcome = RunMethod(method, "ab", "ab", upsert ? "Upsert" : "Append", upsert ? "id" : "");
    ASSERT_FALSE(outcome.failed) << outcome.error;
    EXPECT_EQ(outcome.converted, 1);
    EXPECT_EQ(outcome.rejected, 1);
    EXPECT_EQ(Select("select id, n, d, m from ab"), (std::vector<Row>{{"2", "<null>", "<null>", "<null>"}}));
  }
}

} // namespace
