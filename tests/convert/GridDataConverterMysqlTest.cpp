#include "convert/run/GridDataConverter.h"

#include "ItemRun.h"
#include "MysqlTargetSide.h"
#include "SqliteSourceSide.h"
#include "TaskSides.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/options/ConvertMiscOptions.h"
#include "convert/options/ConvertRowsSelectOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertItem.h"
#include "db/DBObjectFactory.h"
#include "db/transfer/UniDBWriter.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"
#include "support/ConfigHome.h"
#include "support/MysqlKiller.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Real items: a SQLite file of a few thousand rows copied into the private MariaDB through the
// convert item and the grid converter, with real source and destination options.

namespace {

using testing::HasSubstr;

constexpr int kRows = 3000;
/// Source rows whose code the target already holds, in the first and the third batch.
constexpr int kCollidingIds[] = {5, 2500};
/// The source row whose quantity is no number.
constexpr int kNonNumberId = 1700;

std::string SourceLine(int id) {
  const std::string qty = id == kNonNumberId ? "abc" : std::to_string(id);
  return "\"" + std::to_string(id) + "\",\"c" + std::to_string(id) + "\",\"" + qty + "\",\"name " + std::to_string(id) +
         "\"\r\n";
}

using converttest::ItemOutcome;
using converttest::ReadFile;

class GridDataConverterMysqlTest : public testing::Test {
protected:
  GridDataConverterMysqlTest() {
    source_.Exec("create table src (id integer, code text, qty text, name text)");
    source_.Exec("insert into src with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                 std::to_string(kRows) + ") select i, 'c' || i, case when i = " + std::to_string(kNonNumberId) +
                 " then 'abc' else i end, 'name ' || i from n");
  }

  /// dst with a UNIQUE code already holding the colliding codes; blob adds a binary column that
  /// no source column fills.
  void CreateTarget(bool blob) {
    target_.Exec("create table dst (id int not null, code varchar(20) not null, qty int, name varchar(50)" +
                 std::string(blob ? ", pic longblob" : "") + ", unique key (code)) engine=InnoDB");
    for (int id : kCollidingIds)
      target_.Exec("insert into dst (id, code, qty, name) values (" + std::to_string(-id) + ", 'c" +
                   std::to_string(id) + "', 0, 'seed')");
  }

  std::unique_ptr<TTableDestOptions> Dest(const std::string& loadType = "Append") {
    auto dest = std::make_unique<TTableDestOptions>(runner_.Sides);
    dest->SetTableName("dst");
    dest->SetLoadType(LoadTypeOfText(loadType).value());
    dest->Refresh();
    dest->AddAllFieldsAutoDetect();
    return dest;
  }

  std::int64_t Count(const std::string& where = "name <> 'seed'") {
    dac::Connection check = target_.Connect();
    dac::Query query(check);
    query.SetSQL("select count(*) from dst where " + where);
    query.Open();
    return std::stoll(query.AsString(0));
  }

  std::string BadFile() const { return home_.AppFolder() + "src_bad.csv"; }

  /// Lines of the rejected-rows file after its header; 0 without a file.
  std::int64_t BadFileRows() const {
    if (!std::filesystem::exists(BadFile())) return 0;
    std::istringstream lines(ReadFile(BadFile()));
    std::int64_t count = -1;
    for (std::string line; std::getline(lines, line);) ++count;
    return count;
  }

  /// Overwrites the table leaf page of the source file that holds text, and moves the file's
  /// change counter on so that no connection keeps the page from its cache.
  void DamageSourcePage(const std::string& text) {
    constexpr std::size_t kPageSize = 4096;
    constexpr unsigned char kTableLeafPage = 0x0D;
    const std::string path = source_.File("source.db");
    std::string file = ReadFile(path);
    ASSERT_EQ(static_cast<unsigned char>(file[16]) * 256 + static_cast<unsigned char>(file[17]), int(kPageSize));
    std::size_t page = 0;
    for (std::size_t at = file.find(text); at != std::string::npos; at = file.find(text, at + 1)) {
      page = at / kPageSize;
      if (page > 0 && static_cast<unsigned char>(file[page * kPageSize]) == kTableLeafPage) break;
      page = 0;
    }
    ASSERT_NE(page, 0u) << "no table leaf page holds " << text;
    std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(page * kPageSize), kPageSize, '\xFF');
    ++file[27];
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
  }

  /// Runs the item; when OnProgress has fired killAtProgress times, the writer's connection is
  /// killed from an administrator session.
  ItemOutcome RunKilling(TSourceOptions& source, TDestOptions& dest, int killAtProgress) {
    testsupport::MysqlKiller killer;
    const std::int64_t writerConnection = testsupport::MysqlKiller::IdOf(target_.Factory().GetConnection());
    int progress = 0;
    runner_.Converter.GetStatus().OnProgress = [&](TConvertStatus&) {
      if (++progress == killAtProgress) killer.Kill(writerConnection);
    };
    ItemOutcome outcome = runner_.Run(source, dest);
    runner_.Converter.GetStatus().OnProgress = nullptr;
    return outcome;
  }

  /// The target holds exactly the rows counted as written, plus any of those in doubt, and the
  /// rejected-rows file names every rejected row.
  void ExpectStoredAsCounted(const ItemOutcome& outcome) {
    const std::int64_t stored = Count();
    EXPECT_GE(stored, outcome.converted);
    EXPECT_LE(stored, outcome.converted + outcome.inDoubt);
    EXPECT_EQ(BadFileRows(), outcome.rejected);
  }

  testsupport::ConfigHome home_;
  converttest::SqliteSourceSide source_;
  converttest::MysqlTargetSide target_;
  converttest::ItemRunner runner_{converttest::SidesOf(source_, target_)};
};

TEST_F(GridDataConverterMysqlTest, EveryOtherRowIsStoredOnceAndTheRejectedOnesAreCountedTextedAndFiled) {
  for (const bool blob : {false, true}) {
    SCOPED_TRACE(blob ? "batch with a blob column" : "batch");
    target_.Exec("drop table if exists dst");
    CreateTarget(blob);
    auto source = runner_.Source("src");
    auto dest = Dest();
    const ItemOutcome outcome = runner_.Run(*source, *dest);
    ASSERT_FALSE(outcome.failed) << outcome.error;
    EXPECT_EQ(static_cast<TUniDBWriter*>(dest->DataWriter)->GetWriteMethod(), "batch_operate");
    EXPECT_EQ(outcome.rejected, 3);
    EXPECT_EQ(outcome.converted, kRows - 3);
    EXPECT_EQ(Count(), kRows - 3);
    EXPECT_EQ(Count("name <> 'seed' and id in (5, 1700, 2500)"), 0);
    EXPECT_EQ(outcome.errorText, "On record index 3000, Please see the Bad File: " + BadFile() + ".");
    ASSERT_EQ(outcome.errors.size(), 4u);
    EXPECT_THAT(outcome.errors[0], HasSubstr("Duplicate entry 'c5'"));
    EXPECT_EQ(outcome.errors[1], "Set Value Error, at  Row 1700, Col: 2 [qty], Value: abc\r\n"
                                 "TBatchOperateExecutor.SetValue qty\r\nColumn qty of table " +
                                     testsupport::MysqlName(target_.Schema()) + ".`dst`: 'abc' is not a number");
    EXPECT_THAT(outcome.errors[2], HasSubstr("Duplicate entry 'c2500'"));
    // A failed batch hands back its rows as the writer holds them: the blob column left NULL too.
    const auto batchLine = [&](int id) {
      const std::string line = SourceLine(id);
      return blob ? line.substr(0, line.size() - 2) + ",\"\"\r\n" : line;
    };
    EXPECT_EQ(ReadFile(BadFile()), "\xEF\xBB\xBF\"id\",\"code\",\"qty\",\"name\"\r\n" + batchLine(5) +
                                       SourceLine(kNonNumberId) + batchLine(2500));
    if (blob) {
      EXPECT_EQ(Count("name <> 'seed' and pic is null"), kRows - 3);
    }
  }
  // A clean rerun deletes the rejected-rows file of the run before.
  target_.Exec("delete from dst");
  source_.Exec("update src set qty = id");
  auto source = runner_.Source("src");
  auto dest = Dest();
  const ItemOutcome clean = runner_.Run(*source, *dest);
  EXPECT_EQ(clean.rejected, 0);
  EXPECT_EQ(Count(), kRows);
  EXPECT_FALSE(std::filesystem::exists(BadFile()));
}

TEST_F(GridDataConverterMysqlTest, AKilledTargetConnectionFailsTheItemWithTheStoredRowsCounted) {
  struct Case {
    std::string name;
    bool blob;
    /// OnProgress fires once per record, and once more after a batch writer's last rows.
    int killAtProgress;
    /// Whether anything the item needs is still to come from the server when the connection dies.
    bool fails;
  };
  const Case cases[] = {
      {"batch, after a few batches", false, 1500, true},
      {"one by one, after a few commits", true, 2500, true},
      // Every row is answered stored by then: the item stands, the loss is the next user's to meet.
      {"batch, after its last rows were answered", false, kRows + 1, false},
      {"one by one, just before the final commit", true, kRows, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dac::Connection& writerConnection = target_.Factory().GetConnection();
    if (!writerConnection.Connected()) writerConnection.Connect();
    target_.Exec("drop table if exists dst");
    CreateTarget(c.blob);
    auto source = runner_.Source("src");
    auto dest = Dest();
    const ItemOutcome outcome = RunKilling(*source, *dest, c.killAtProgress);
    EXPECT_EQ(outcome.failed, c.fails) << outcome.error;
    if (c.fails) {
      EXPECT_THAT(outcome.error, HasSubstr("The connection was lost after "));
    } else {
      EXPECT_EQ(outcome.converted + outcome.rejected, kRows);
      EXPECT_EQ(outcome.inDoubt, 0);
    }
    ExpectStoredAsCounted(outcome);
    writerConnection.Disconnect();
  }
}

TEST_F(GridDataConverterMysqlTest, ASourceDamagedHalfWayFailsTheItemAfterStoringAndCountingTheRowsBefore) {
  source_.Exec("update src set qty = id, name = printf('%.*c', 300, 'x')");
  source_.Exec("create index src_id on src (id)");
  DamageSourcePage("c1500");
  for (const bool blob : {false, true}) {
    SCOPED_TRACE(blob ? "one by one" : "batch");
    target_.Exec("drop table if exists dst");
    CreateTarget(blob);
    target_.Exec("alter table dst modify name text");
    auto source = runner_.Source("src");
    auto dest = Dest();
    const ItemOutcome outcome = runner_.Run(*source, *dest);
    EXPECT_TRUE(outcome.failed);
    EXPECT_THAT(outcome.error, HasSubstr("malformed"));
    EXPECT_GT(outcome.converted, 100);
    EXPECT_LT(outcome.converted, kRows / 2 + 500);
    ExpectStoredAsCounted(outcome);
  }
}

/// Three sources into one MariaDB table through one shared writer, run as the session executor
/// runs them; the table holds rows from before that "Replace" empties.
class NTo1MysqlTest : public GridDataConverterMysqlTest {
protected:
  NTo1MysqlTest() {
    runner_.ConvertType.ConvertType = "TableSetToTable";
    runner_.ConvertType.SourceType = "TableSet";
    for (const std::string name : {"a", "b", "c"})
      source_.Exec("create table " + name + " as select id, '" + name + "' || id as code, qty, name from src");
    source_.Exec("update b set qty = 1");
    source_.Exec("create table e as select * from a where 0");
    source_.Exec("create view bad as select id, case when id = 1200 then json('not json') else code end as code, "
                 "qty, name from b");
  }

  /// Runs the first itemsToRun of the tables as one run; stopInItem (1-based) presses Stop
  /// after 700 records of that item. Returns the rows counted.
  std::int64_t Run(TTableDestOptions& dest, const std::vector<std::string>& tables, std::size_t itemsToRun,
                   int stopInItem) {
    const converttest::NTo1Outcome run =
        converttest::RunNTo1(runner_.Converter, dest, tables.size(), itemsToRun, stopInItem, 700, [&](std::size_t i) {
          auto source = runner_.Source(tables[i]);
          return runner_.Run(*source, dest, true);
        });
    EXPECT_EQ(run.end.FailedRows, 0);
    return run.converted;
  }
};

TEST_F(NTo1MysqlTest, EveryCountedRowIsStoredAndReplaceEmptiesOnceOnEveryRoad) {
  struct Case {
    std::string name;
    std::vector<std::string> tables;
    std::size_t itemsToRun;
    int stopInItem;
    bool skipEmpty;
  };
  const Case cases[] = {
      {"first source missing", {"missing", "b", "c"}, 3, 0, false},
      {"first source empty and skipped", {"e", "b", "c"}, 3, 0, true},
      {"middle source failing", {"a", "bad", "c"}, 3, 0, false},
      {"last source missing", {"a", "b", "missing"}, 3, 0, false},
      {"last item never run", {"a", "b", "c"}, 2, 0, false},
      {"stop in item 2", {"a", "b", "c"}, 3, 2, false},
  };
  for (const bool blob : {false, true}) {
    target_.Exec("drop table if exists dst");
    CreateTarget(blob);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (blob ? ", one by one" : ", batch"));
      runner_.Converter.SetSkipEmptySources(c.skipEmpty);
      target_.Exec("insert into dst (id, code, qty, name) values (0, 'old', 0, 'old')");
      auto dest = Dest("Replace");
      dest->IsNTo1Item = true;
      const std::int64_t counted = Run(*dest, c.tables, c.itemsToRun, c.stopInItem);
      EXPECT_GT(counted, 0);
      EXPECT_EQ(Count("1"), counted);
    }
  }
  // The same runs into one script: one delete line, one statement per counted row, complete.
  target_.Exec("drop table if exists dst");
  CreateTarget(false);
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + ", script");
    runner_.Converter.SetSkipEmptySources(c.skipEmpty);
    auto dest = Dest("Replace");
    dest->IsNTo1Item = true;
    dest->TableOptions.SaveTo = TSaveTo::SqlFile;
    dest->TableOptions.SaveToSqlFile = dir.File("run.sql");
    dest->TableOptions.SqlToSqlEncoding = "UTF-8";
    const std::int64_t counted = Run(*dest, c.tables, c.itemsToRun, c.stopInItem);
    EXPECT_GT(counted, 0);
    std::istringstream script(ReadFile(dir.File("run.sql")));
    std::int64_t deletes = 0;
    std::int64_t inserts = 0;
    std::int64_t statementEnds = 0;
    std::string last;
    for (std::string line; std::getline(script, line); last = line) {
      deletes += line.starts_with("delete ") ? 1 : 0;
      inserts += line.starts_with("insert ") ? 1 : 0;
      statementEnds += line.ends_with(";\r") ? 1 : 0;
    }
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(inserts, counted);
    // "SET NAMES", the delete and every insert ended, the last one too.
    EXPECT_EQ(statementEnds, 2 + counted);
    EXPECT_TRUE(last.ends_with(") ;\r")) << last;
  }
}

} // namespace
