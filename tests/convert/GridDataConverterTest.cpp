/*
 * Runs a grid data converter over SQLite table sources the way the session executor does, then
 * checks what each run leaves behind: the converter's counts, messages and error texts, the rows a
 * memory writer stored, how often that writer was begun and ended, and the bad file of rejected
 * rows. ItemRunner holds the options, the item and the converter for every run in a test, so
 * settings such as SkipRows or a status handler carry over from one run to the next within that
 * test. A single item starts its own run. NTo1RunTest instead runs several items through RunNTo1,
 * which starts and ends one run around them and shares one writer.
 */
#include "convert/run/GridDataConverter.h"

#include "ItemRun.h"
#include "SqliteSourceSide.h"
#include "TaskSides.h"
#include "convert/dest/DestOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/options/ConvertMiscOptions.h"
#include "convert/options/ConvertRowsSelectOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertItem.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"
#include "support/ConfigHome.h"
#include "support/MemoryDataWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;
using testing::StartsWith;

/// A destination that hands the item a writer keeping its rows in memory, failing where a test
/// injects it.
class MemoryDestOptions : public TDestOptions {
public:
  // The field names go to the writer. Their count is what the converter weighs against the
  // source's columns, as the narrow and wide writers below show.
  explicit MemoryDestOptions(rtl::StringList fields) : Writer(std::move(fields)) {}

  testsupport::MemoryDataWriter Writer;
  // Counts PrepareDataWriter calls, so the N-to-1 tests can check that the shared writer was
  // prepared once per run.
  int Prepared = 0;

  void PrepareDataWriter(TClock&) override {
    ++Prepared;
    // Rows land in this object's own writer, which tests read through Writer after the run.
    DataWriter = &Writer;
  }
  std::string GetCaption() const override { return "Memory"; }
  std::string GetItemName() const override { return "memory"; }
  // These are stubs: the fields are fixed at construction, and nothing is saved, loaded or
  // compared.
  void AddAllFieldsAutoDetect() override {}
  void SaveToFile(const std::string&, const std::string&) const override {}
  void LoadFromFile(const std::string&, const std::string&) override {}
  bool IsSame(const TDataConvertModel&) const override { return false; }
};

using converttest::ItemOutcome;
using converttest::ReadFile;

/// Items from tables of a SQLite file into a memory destination, run as the session executor
/// runs them: one convert item and one converter for the whole run.
class GridDataConverterTest : public testing::Test {
protected:
  /// Table name with rows ids 1..rows and a name 'n' || id.
  void MakeTable(const std::string& name, int rows) {
    // Every table gets the same three columns, matching the default writer fields id, name and
    // amount.
    side_.Exec("create table " + name + " (id integer, name text, amount numeric)");
    // The guard matters because the recursive query seeds with 1, so even a limit of 0 would
    // insert one row. With rows = 3 it inserts (1, 'n1', 2), (2, 'n2', 4) and (3, 'n3', 6).
    if (rows > 0)
      side_.Exec("insert into " + name + " with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                 std::to_string(rows) + ") select i, 'n' || i, i * 2 from n");
  }

  /// A view over table that fails to read at row failingId (a malformed JSON text).
  void MakeFailingView(const std::string& name, const std::string& table, int failingId) {
    // Only the row with failingId evaluates json('not json'), so the rows before it read fine and
    // the error comes when that row is fetched. With failingId 6 over ten rows, five rows get
    // through.
    side_.Exec("create view " + name + " as select id, case when id = " + std::to_string(failingId) +
               " then json('not json') else name end as name, amount from " + table);
  }

  std::vector<std::string> Ids(const MemoryDestOptions& dest) const {
    std::vector<std::string> ids;
    // The id is the first written field of each row.
    for (const auto& row : dest.Writer.Written()) ids.push_back(row.at(0));
    return ids;
  }

  // Supplies the app folder where bad files of rejected rows are written.
  testsupport::ConfigHome home_;
  converttest::SqliteSourceSide side_;
  // Built from side_, so side_ must stay declared before runner_, because members are initialised
  // in declaration order.
  converttest::ItemRunner runner_{converttest::SourceSideOf(side_)};
  MemoryDestOptions dest_{{"id", "name", "amount"}};
};

TEST_F(GridDataConverterTest, RowsWindowCopiesTheRowsAfterTheSkippedOnesOrRefusesAWindowPastTheEnd) {
  struct Case {
    std::string table;
    int rows;
    std::string loadRowsType;
    std::vector<std::string> ids; // empty with an error
    std::string error;
  };
  // SkipRows 10 and LoadRows 5 apply to every case. A Part window on 100 rows copies ids 11..15.
  // On 12 rows only 11 and 12 are left. On 10 rows the skip reaches the total, so the item fails
  // before writing. The type is matched regardless of case, and All or an empty type ignores the
  // window.
  const Case cases[] = {
      {"t100", 100, "Part", {"11", "12", "13", "14", "15"}, ""},
      {"t12", 12, "PART", {"11", "12"}, ""},
      {"t10", 10, "part", {}, "Error: Skip rows (10) >= Total rows (10)"},
      {"t13", 13, "All", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}, ""},
      {"t3", 3, "", {"1", "2", "3"}, ""},
  };
  runner_.RowsSelect.SkipRows = 10;
  runner_.RowsSelect.LoadRows = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table + " " + c.loadRowsType);
    // Each case makes its own table, since tables stay in the one source file for the whole test.
    MakeTable(c.table, c.rows);
    runner_.RowsSelect.LoadRowsType = c.loadRowsType;
    // A fresh destination per case keeps the stored rows and call counts to this case only.
    MemoryDestOptions dest({"id", "name", "amount"});
    auto source = runner_.Source(c.table);
    const ItemOutcome outcome = runner_.Run(*source, dest);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(Ids(dest), c.ids);
    // The refused window has no ids, so it must count zero converted rows.
    EXPECT_EQ(outcome.converted, static_cast<std::int64_t>(c.ids.size()));
    // The window's end comes from its total, so the writer began only where the item ran.
    EXPECT_EQ(dest.Writer.BeforeWorkCalls(), c.error.empty() ? 1 : 0);
  }
}

TEST_F(GridDataConverterTest, AWriterWithFewerFieldsThanColumnsFailsWithTheCountsAndOneWithMoreIsAccepted) {
  MakeTable("t", 3);
  // One source serves both runs; only the writer's field count changes.
  auto source = runner_.Source("t");
  MemoryDestOptions narrow({"id", "name"});
  const ItemOutcome refused = runner_.Run(*source, narrow);
  EXPECT_EQ(refused.error, "ReadColumnCount: 3 > WriteColumnCount: 2, SourceOptions.SelectedColumnCount: 3, "
                           "SourceOptions.OriginColumnCount: 3. ");
  // The count check refuses the item before the writer is begun.
  EXPECT_EQ(narrow.Writer.BeforeWorkCalls(), 0);

  MemoryDestOptions wide({"id", "name", "amount", "extra"});
  const ItemOutcome accepted = runner_.Run(*source, wide);
  EXPECT_FALSE(accepted.failed) << accepted.error;
  EXPECT_EQ(accepted.converted, 3);
}

TEST_F(GridDataConverterTest, RejectedWritesAreCountedTextedAndFiledAndACleanRerunDeletesTheFile) {
  MakeTable("Orders", 5);
  auto source = runner_.Source("Orders");
  // Rows 2 and 4 fail to write, so only 1, 3 and 5 are stored.
  dest_.Writer.FailWrite(2);
  dest_.Writer.FailWrite(4);
  const ItemOutcome outcome = runner_.Run(*source, dest_);
  const std::vector<std::string>& errors = outcome.errors;
  ASSERT_FALSE(outcome.failed) << outcome.error;
  EXPECT_EQ(outcome.rejected, 2);
  EXPECT_EQ(outcome.converted, 3);
  EXPECT_EQ(Ids(dest_), (std::vector<std::string>{"1", "3", "5"}));
  // One error text per rejected row, then a closing note that points to the bad file.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[1], "Write Data Error, at:  Row 4\r\nCol: 0  Value: 4  Length: 1\r\nCol: 1  Value: n4  Length: 2\r\n"
                       "Col: 2  Value: 8  Length: 1\r\n\r\nDuplicate entry");
  // The bad file sits in the app folder and is named after the table in lower case, with _bad.csv
  // appended.
  const std::string badFile = home_.AppFolder() + "orders_bad.csv";
  EXPECT_EQ(errors[2], "On record index 5, Please see the Bad File: " + badFile + ".");
  // The file holds a quoted header line and the two rejected rows, each line ended by CRLF.
  EXPECT_EQ(ReadFile(badFile),
            "\xEF\xBB\xBF\"id\",\"name\",\"amount\"\r\n\"2\",\"n2\",\"4\"\r\n\"4\",\"n4\",\"8\"\r\n");

  MemoryDestOptions clean({"id", "name", "amount"});
  // With the same source and no injected failures, nothing is rejected and the earlier bad file is
  // removed.
  const ItemOutcome rerun = runner_.Run(*source, clean);
  EXPECT_EQ(rerun.rejected, 0);
  EXPECT_FALSE(std::filesystem::exists(badFile));
}

TEST_F(GridDataConverterTest, TheErrorLimitEndsTheLoopAfterTheRowBeyondIt) {
  MakeTable("t", 10);
  auto source = runner_.Source("t");
  // Two errors are allowed. The third rejected row exceeds the limit and ends the loop without
  // failing the item, and the writer is still ended once.
  runner_.Misc.ErrorsToAllow = 2;
  dest_.Writer.FailEveryWrite();
  const ItemOutcome outcome = runner_.Run(*source, dest_);
  EXPECT_FALSE(outcome.failed);
  EXPECT_EQ(outcome.rejected, 3);
  EXPECT_EQ(outcome.message, "Maxinum error count (2) exceeded. ");
  EXPECT_EQ(dest_.Writer.AfterWorkCalls(), 1);
}

TEST_F(GridDataConverterTest, AnEmptySourceIsSkippedWithoutOpeningTheWriterOnlyWhenConfigured) {
  MakeTable("empty", 0);
  auto source = runner_.Source("empty");
  int events = 0;
  // Both handlers bump one counter, so a total of 2 means start and finish each fired once.
  runner_.Converter.GetStatus().OnStart = [&](TConvertStatus&) { ++events; };
  runner_.Converter.GetStatus().OnFinish = [&](TConvertStatus&) { ++events; };

  // Skipping an empty source skips the writer and the start and finish events altogether.
  runner_.Converter.SetSkipEmptySources(true);
  EXPECT_FALSE(runner_.Run(*source, dest_).failed);
  EXPECT_EQ(dest_.Writer.BeforeWorkCalls(), 0);
  EXPECT_EQ(dest_.Writer.AfterWorkCalls(), 0);
  EXPECT_EQ(events, 0);

  // When not skipped, the empty source runs as usual: the writer is begun and ended, and both
  // events fire.
  runner_.Converter.SetSkipEmptySources(false);
  EXPECT_FALSE(runner_.Run(*source, dest_).failed);
  EXPECT_EQ(dest_.Writer.BeforeWorkCalls(), 1);
  EXPECT_EQ(dest_.Writer.AfterWorkCalls(), 1);
  EXPECT_EQ(events, 2);
}

TEST_F(GridDataConverterTest, StopEndsTheLoopAfterTheCurrentRecordAndStillFinishes) {
  MakeTable("t", 10);
  auto source = runner_.Source("t");
  bool finished = false;
  runner_.Converter.GetStatus().OnProgress = [&](TConvertStatus& status) {
    // Stop is pressed during the third progress event, so no further record is read after it.
    if (status.ConvertedRows == 3) runner_.Converter.Stop();
  };
  runner_.Converter.GetStatus().OnFinish = [&](TConvertStatus&) { finished = true; };
  const ItemOutcome outcome = runner_.Run(*source, dest_);
  EXPECT_EQ(outcome.converted, 3);
  EXPECT_EQ(dest_.Writer.Written().size(), 3u);
  // TotalRows is known before the loop, so it stays at the table's 10 rows.
  EXPECT_EQ(runner_.Converter.GetStatus().TotalRows, 10);
  EXPECT_TRUE(finished);
  EXPECT_EQ(dest_.Writer.AfterWorkCalls(), 1);
}

TEST_F(GridDataConverterTest, AReaderFailingMidwayStillEndsTheWriterSoTheCountedRowsAreTheStoredOnes) {
  MakeTable("base", 10);
  // Row 6 of the view fails to read.
  MakeFailingView("broken", "base", 6);
  auto source = runner_.Source("broken");
  const ItemOutcome outcome = runner_.Run(*source, dest_);
  EXPECT_TRUE(outcome.failed);
  EXPECT_THAT(outcome.error, HasSubstr("malformed JSON"));
  // The writer is ended even though the reader threw.
  EXPECT_EQ(dest_.Writer.AfterWorkCalls(), 1);
  // The failure comes when row 6 is fetched: the five rows before it are stored and counted.
  EXPECT_EQ(outcome.converted, 5);
  EXPECT_EQ(dest_.Writer.Written().size(), 5u);
}

/// Rows of a table on a connection.
std::int64_t Count(dac::Connection& connection, const std::string& table) {
  dac::Query query(connection);
  query.SetSQL("select count(*) from " + table);
  query.Open();
  // count(*) is read as text and turned into a number.
  return std::stoll(query.AsString(0));
}

TEST_F(GridDataConverterTest, AFailingFinalCommitRejectsTheRowsItLostAndTheItemEndsPartly) {
  constexpr int kRows = 1500;
  MakeTable("src", kRows);
  converttest::SqliteSourceSide target(converttest::SqliteSourceSide::Role::Target);
  target.Exec("pragma foreign_keys = on");
  target.Exec("create table parent (id integer primary key)");
  // Parent ids run from 1 to 1500 without 1450, so source row 1450 breaks dst's key.
  target.Exec("insert into parent with recursive n(i) as (select 1 union all select i + 1 from n where i < 1500) "
              "select i from n where i <> 1450");
  // Being deferred, the key is checked at commit rather than per insert. Every write is accepted,
  // and only the commit covering row 1450 fails.
  target.Exec("create table dst (id integer references parent (id) deferrable initially deferred, name text, "
              "amount numeric)");
  TTableDestOptions dest(converttest::SidesOf(side_, target));
  dest.SetTableName("dst");
  dest.SetLoadType(TLoadType::Append);
  dest.Refresh();
  dest.AddAllFieldsAutoDetect();
  auto source = runner_.Source("src");
  bool finished = false;
  runner_.Converter.GetStatus().OnFinish = [&](TConvertStatus&) { finished = true; };

  const ItemOutcome outcome = runner_.Run(*source, dest);
  ASSERT_FALSE(outcome.failed) << outcome.error;
  EXPECT_TRUE(finished);
  // The rows after the last periodic commit went with the final one.
  EXPECT_EQ(outcome.rejected, 500);
  EXPECT_EQ(outcome.converted, 1000);
  // The rows committed earlier stay, so dst holds exactly the 1000 counted as converted.
  EXPECT_EQ(Count(target.Factory().GetConnection(), "dst"), 1000);
  const std::string badFile = home_.AppFolder() + "src_bad.csv";
  // The note names the last record index, 1500.
  EXPECT_EQ(outcome.errorText, "On record index 1500, Please see the Bad File: " + badFile + ".");
  std::istringstream lines(ReadFile(badFile));
  int lineCount = 0;
  for (std::string line; std::getline(lines, line);) ++lineCount;
  // One header line plus one line per lost row.
  EXPECT_EQ(lineCount, 1 + 500);
}

/// Three sources into one destination through one shared writer.
class NTo1RunTest : public GridDataConverterTest {
protected:
  NTo1RunTest() {
    // A table set goes into one table, each item being one table of the set.
    runner_.ConvertType.ConvertType = "TableSetToTable";
    runner_.ConvertType.SourceType = "TableSet";
    // Marks the fixture's writer as shared by all the items of an N-to-1 run.
    dest_.IsNTo1Item = true;
    MakeTable("a", 4);
    MakeTable("b", 5);
    MakeTable("c", 6);
    MakeTable("e", 0);
    // The view over b's five rows fails at id 3, so two rows get through before the item fails.
    MakeFailingView("bad", "b", 3);
  }

  /// Runs the first itemsToRun of the tables as one run; stopInItem (1-based) presses Stop
  /// after two records of that item.
  converttest::NTo1Outcome Run(MemoryDestOptions& dest, const std::vector<std::string>& tables, std::size_t itemsToRun,
                               int stopInItem = 0) {
    // When asked for, Stop comes at the second progress event of stopInItem. Items run with multi
    // set, so none starts a run of its own; RunNTo1 starts and ends the one run.
    return converttest::RunNTo1(runner_.Converter, dest, tables.size(), itemsToRun, stopInItem, 2, [&](std::size_t i) {
      auto source = runner_.Source(tables[i]);
      return runner_.Run(*source, dest, true);
    });
  }
};

TEST_F(NTo1RunTest, TheSharedWriterIsPreparedBegunAndEndedExactlyOnceOnEveryRoad) {
  struct Case {
    std::string name;
    std::vector<std::string> tables;
    std::size_t itemsToRun;
    int stopInItem;
    bool skipEmpty;
    std::int64_t stored;
  };
  // Stored counts follow from the table sizes a 4, b 5, c 6. All three give 15. A missing or
  // skipped empty first source leaves 5 + 6 = 11. The failing middle view adds 2 instead of 5,
  // giving 12. A missing, empty or unrun last item leaves 4 + 5 = 9. Stop in item 2 after two
  // records gives 4 + 2 = 6.
  const Case cases[] = {
      {"all run", {"a", "b", "c"}, 3, 0, false, 15},
      {"first source missing", {"missing", "b", "c"}, 3, 0, false, 11},
      {"first source empty and skipped", {"e", "b", "c"}, 3, 0, true, 11},
      {"middle source failing", {"a", "bad", "c"}, 3, 0, false, 12},
      {"last source missing", {"a", "b", "missing"}, 3, 0, false, 9},
      {"last source empty and skipped", {"a", "b", "e"}, 3, 0, true, 9},
      {"last item never run", {"a", "b", "c"}, 2, 0, false, 9},
      {"stop in item 2", {"a", "b", "c"}, 3, 2, false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runner_.Converter.SetSkipEmptySources(c.skipEmpty);
    // The fixture sets the N-to-1 flag on dest_ only, so each fresh destination must set it too.
    MemoryDestOptions dest({"id", "name", "amount"});
    dest.IsNTo1Item = true;
    const converttest::NTo1Outcome run = Run(dest, c.tables, c.itemsToRun, c.stopInItem);
    EXPECT_EQ(dest.Prepared, 1);
    EXPECT_EQ(dest.Writer.BeforeWorkCalls(), 1);
    EXPECT_EQ(dest.Writer.AfterWorkCalls(), 1);
    EXPECT_EQ(static_cast<std::int64_t>(dest.Writer.Written().size()), c.stored);
    EXPECT_EQ(run.converted, c.stored);
  }
}

TEST_F(NTo1RunTest, RowsTheEndOfARunLosesGoBackToTheExecutor) {
  // The shared writer loses its connection at the run's end. What that cost shows up in EndRun's
  // report, not in any item's outcome.
  dest_.Writer.LoseConnection(0, {3, 1});
  const converttest::NTo1Outcome run = Run(dest_, {"a", "b", "c"}, 2);
  // Only two of the three items run, yet EndRun still ends the writer exactly once.
  EXPECT_EQ(dest_.Writer.AfterWorkCalls(), 1);
  EXPECT_EQ(run.end.FailedRows, 3);
  EXPECT_EQ(run.end.InDoubtRows, 1);
  EXPECT_THAT(run.end.ErrorText, HasSubstr("Server has gone away"));
}

TEST_F(NTo1RunTest, ASecondRunPreparesAndBeginsTheWriterAgain) {
  // Each run prepares and begins the writer anew, so every count rises by one per run.
  Run(dest_, {"a", "b", "c"}, 3);
  Run(dest_, {"a", "b", "c"}, 3);
  EXPECT_EQ(dest_.Prepared, 2);
  EXPECT_EQ(dest_.Writer.BeforeWorkCalls(), 2);
  EXPECT_EQ(dest_.Writer.AfterWorkCalls(), 2);
}

} // namespace
