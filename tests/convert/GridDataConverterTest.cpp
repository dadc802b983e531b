#include "convert/GridDataConverter.h"

#include "SqliteSourceSide.h"
#include "base/DBSettings.h"
#include "convert/ConvertItem.h"
#include "convert/ConvertMiscOptions.h"
#include "convert/ConvertRowsSelectOptions.h"
#include "convert/ConvertTypeOptions.h"
#include "convert/DestOptions.h"
#include "convert/TableDestOptions.h"
#include "convert/TableSourceOptions.h"
#include "db/DBConvertObjectFactory.h"
#include "db/DBGlobalStore.h"
#include "db/DBObjectFactory.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"
#include "support/ConfigHome.h"
#include "support/MemoryDataWriter.h"
#include "support/TempDir.h"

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
  explicit MemoryDestOptions(rtl::StringList fields) : Writer(std::move(fields)) {}

  testsupport::MemoryDataWriter Writer;
  int Prepared = 0;

  void PrepareDataWriter() override {
    ++Prepared;
    DataWriter = &Writer;
  }
  std::string GetCaption() const override { return "Memory"; }
  std::string GetItemName() const override { return "memory"; }
  void AddAllFieldsAutoDetect() override {}
  void SaveToFile(const std::string&, const std::string&) const override {}
  void LoadFromFile(const std::string&, const std::string&) override {}
  bool IsSame(const TDataConvertModel&) const override { return false; }
};

/// What one item's run left behind.
struct ItemOutcome {
  bool failed = false;
  std::string error;
  std::int64_t converted = 0;
  std::int64_t rejected = 0;
  std::string errorText;
  std::string message;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Items from tables of a SQLite file into a memory destination, run as the session executor
/// runs them: one convert item and one converter for the whole run.
class GridDataConverterTest : public testing::Test {
protected:
  GridDataConverterTest() { TDBExportSettings::NotCreateEmptyExportFile = false; }
  ~GridDataConverterTest() override { TDBExportSettings::NotCreateEmptyExportFile = false; }

  /// Table name with rows ids 1..rows and a name 'n' || id.
  void MakeTable(const std::string& name, int rows) {
    side_.Exec("create table " + name + " (id integer, name text, amount numeric)");
    if (rows > 0)
      side_.Exec("insert into " + name + " with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                 std::to_string(rows) + ") select i, 'n' || i, i * 2 from n");
  }

  /// A view over table that fails to read at row failingId (a malformed JSON text).
  void MakeFailingView(const std::string& name, const std::string& table, int failingId) {
    side_.Exec("create view " + name + " as select id, case when id = " + std::to_string(failingId) +
               " then json('not json') else name end as name, amount from " + table);
  }

  std::unique_ptr<TTableSourceOptions> Source(const std::string& table) {
    auto source = std::make_unique<TTableSourceOptions>();
    source->SetTableName(table);
    return source;
  }

  ItemOutcome RunItem(TSourceOptions& source, TDestOptions& dest, bool multi = false) {
    item_.Config(convertType_, source, dest, rowsSelect_, misc_, multi);
    ItemOutcome outcome;
    try {
      converter_.Execute();
    } catch (const std::exception& e) {
      outcome.failed = true;
      outcome.error = e.what();
    }
    const TConvertStatus& status = converter_.GetStatus();
    outcome.converted = status.ConvertedRows;
    outcome.rejected = status.ErrorRows;
    outcome.errorText = status.ErrorText;
    outcome.message = status.Message;
    return outcome;
  }

  std::vector<std::string> Ids(const MemoryDestOptions& dest) const {
    std::vector<std::string> ids;
    for (const auto& row : dest.Writer.Written()) ids.push_back(row.at(0));
    return ids;
  }

  testsupport::ConfigHome home_;
  converttest::SqliteSourceSide side_;
  TConvertTypeOptions convertType_{"TableToTable"};
  TConvertRowsSelectOptions rowsSelect_;
  TConvertMiscOptions misc_;
  TConvertItem item_;
  TGridDataConverter converter_{item_};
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
  const Case cases[] = {
      {"t100", 100, "Part", {"11", "12", "13", "14", "15"}, ""},
      {"t12", 12, "PART", {"11", "12"}, ""},
      {"t10", 10, "part", {}, "Error: Skip rows (10) >= Total rows (10)"},
      {"t13", 13, "All", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}, ""},
      {"t3", 3, "", {"1", "2", "3"}, ""},
  };
  rowsSelect_.SkipRows = 10;
  rowsSelect_.LoadRows = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table + " " + c.loadRowsType);
    MakeTable(c.table, c.rows);
    rowsSelect_.LoadRowsType = c.loadRowsType;
    MemoryDestOptions dest({"id", "name", "amount"});
    auto source = Source(c.table);
    const ItemOutcome outcome = RunItem(*source, dest);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(Ids(dest), c.ids);
    EXPECT_EQ(outcome.converted, static_cast<std::int64_t>(c.ids.size()));
    // The window's end comes from its total, so the writer began only where the item ran.
    EXPECT_EQ(dest.Writer.BeforeWorkCalls(), c.error.empty() ? 1 : 0);
  }
}

TEST_F(GridDataConverterTest, AWriterWithFewerFieldsThanColumnsFailsWithTheCountsAndOneWithMoreIsAccepted) {
  MakeTable("t", 3);
  auto source = Source("t");
  MemoryDestOptions narrow({"id", "name"});
  const ItemOutcome refused = RunItem(*source, narrow);
  EXPECT_EQ(refused.error, "ReadColumnCount: 3 > WriteColumnCount: 2, SourceOptions.SelectedColumnCount: 3, "
                           "SourceOptions.OriginColumnCount: 3. ");
  EXPECT_EQ(narrow.Writer.BeforeWorkCalls(), 0);

  MemoryDestOptions wide({"id", "name", "amount", "extra"});
  const ItemOutcome accepted = RunItem(*source, wide);
  EXPECT_FALSE(accepted.failed) << accepted.error;
  EXPECT_EQ(accepted.converted, 3);
}

TEST_F(GridDataConverterTest, RejectedWritesAreCountedTextedAndFiledAndACleanRerunDeletesTheFile) {
  MakeTable("Orders", 5);
  auto source = Source("Orders");
  dest_.Writer.FailWrite(2);
  dest_.Writer.FailWrite(4);
  std::vector<std::string> errors;
  converter_.GetStatus().OnError = [&](TConvertStatus& status) { errors.push_back(status.ErrorText); };
  const ItemOutcome outcome = RunItem(*source, dest_);
  ASSERT_FALSE(outcome.failed) << outcome.error;
  EXPECT_EQ(outcome.rejected, 2);
  EXPECT_EQ(outcome.converted, 3);
  EXPECT_EQ(Ids(dest_), (std::vector<std::string>{"1", "3", "5"}));
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[1], "Write Data Error, at:  Row 4\r\nCol: 0  Value: 4  Length: 1\r\nCol: 1  Value: n4  Length: 2\r\n"
                       "Col: 2  Value: 8  Length: 1\r\n\r\nDuplicate entry");
  const std::string badFile = home_.AppFolder() + "orders_bad.csv";
  EXPECT_EQ(errors[2], "On record index 5, Please see the Bad File: " + badFile + ".");
  EXPECT_EQ(ReadFile(badFile),
            "\xEF\xBB\xBF\"id\",\"name\",\"amount\"\r\n\"2\",\"n2\",\"4\"\r\n\"4\",\"n4\",\"8\"\r\n");

  MemoryDestOptions clean({"id", "name", "amount"});
  const ItemOutcome rerun = RunItem(*source, clean);
  EXPECT_EQ(rerun.rejected, 0);
  EXPECT_FALSE(std::filesystem::exists(badFile));
}

TEST_F(GridDataConverterTest, TheErrorLimitEndsTheLoopAfterTheRowBeyondIt) {
  MakeTable("t", 10);
  auto source = Source("t");
  misc_.ErrorsToAllow = 2;
  dest_.Writer.FailEveryWrite();
  const ItemOutcome outcome = RunItem(*source, dest_);
  EXPECT_FALSE(outcome.failed);
  EXPECT_EQ(outcome.rejected, 3);
  EXPECT_EQ(outcome.message, "Maxinum error count (2) exceeded. ");
  EXPECT_EQ(dest_.Writer.AfterWorkCalls(), 1);
}

TEST_F(GridDataConverterTest, AnEmptySourceIsSkippedWithoutOpeningTheWriterOnlyWhenConfigured) {
  MakeTable("empty", 0);
  auto source = Source("empty");
  int events = 0;
  converter_.GetStatus().OnStart = [&](TConvertStatus&) { ++events; };
  converter_.GetStatus().OnFinish = [&](TConvertStatus&) { ++events; };

  TDBExportSettings::NotCreateEmptyExportFile = true;
  EXPECT_FALSE(RunItem(*source, dest_).failed);
  EXPECT_EQ(dest_.Writer.BeforeWorkCalls(), 0);
  EXPECT_EQ(dest_.Writer.AfterWorkCalls(), 0);
  EXPECT_EQ(events, 0);

  TDBExportSettings::NotCreateEmptyExportFile = false;
  EXPECT_FALSE(RunItem(*source, dest_).failed);
  EXPECT_EQ(dest_.Writer.BeforeWorkCalls(), 1);
  EXPECT_EQ(dest_.Writer.AfterWorkCalls(), 1);
  EXPECT_EQ(events, 2);
}

TEST_F(GridDataConverterTest, StopEndsTheLoopAfterTheCurrentRecordAndStillFinishes) {
  MakeTable("t", 10);
  auto source = Source("t");
  bool finished = false;
  converter_.GetStatus().OnProgress = [&](TConvertStatus& status) {
    if (status.ConvertedRows == 3) converter_.Stop();
  };
  converter_.GetStatus().OnFinish = [&](TConvertStatus&) { finished = true; };
  const ItemOutcome outcome = RunItem(*source, dest_);
  EXPECT_EQ(outcome.converted, 3);
  EXPECT_EQ(dest_.Writer.Written().size(), 3u);
  EXPECT_EQ(converter_.GetStatus().TotalRows, 10);
  EXPECT_TRUE(finished);
  EXPECT_EQ(dest_.Writer.AfterWorkCalls(), 1);
}

TEST_F(GridDataConverterTest, AReaderFailingMidwayStillEndsTheWriterSoTheCountedRowsAreTheStoredOnes) {
  MakeTable("base", 10);
  MakeFailingView("broken", "base", 6);
  auto source = Source("broken");
  const ItemOutcome outcome = RunItem(*source, dest_);
  EXPECT_TRUE(outcome.failed);
  EXPECT_THAT(outcome.error, HasSubstr("malformed JSON"));
  EXPECT_EQ(dest_.Writer.AfterWorkCalls(), 1);
  // The reader fetches one row ahead: its failure at row 6 comes while row 5 is asked for.
  EXPECT_EQ(outcome.converted, 4);
  EXPECT_EQ(dest_.Writer.Written().size(), 4u);
}

/// A SQLite database as target side, published as the application object publishes it.
class SqliteTargetSide {
public:
  SqliteTargetSide() {
    dac::Connection& connection = factory_.GetConnection();
    connection.SetDatabase(dir_.File("target.db"));
    connection.SetSpecificOption("ForceCreateDatabase", "True");
    connection.Connect();
    convertFactory_.SetConnection(connection);
    TDBGlobalStore::TargetDBObjectFactory = &factory_;
    TargetDBConvertObjectFactory = &convertFactory_;
  }
  ~SqliteTargetSide() {
    TDBGlobalStore::TargetDBObjectFactory = nullptr;
    TargetDBConvertObjectFactory = nullptr;
  }
  SqliteTargetSide(const SqliteTargetSide&) = delete;
  SqliteTargetSide& operator=(const SqliteTargetSide&) = delete;

  void Exec(const std::string& sql) { factory_.GetConnection().ExecSQL(sql); }
  std::int64_t Count(const std::string& table) {
    dac::Query query(factory_.GetConnection());
    query.SetSQL("select count(*) from " + table);
    query.Open();
    return std::stoll(query.AsString(0));
  }

private:
  testsupport::TempDir dir_;
  TDBObjectFactory factory_{"SQLite"};
  TDBConvertObjectFactory convertFactory_;
};

TEST_F(GridDataConverterTest, AFailingFinalCommitRejectsTheRowsItLostAndTheItemEndsPartly) {
  constexpr int kRows = 1500;
  MakeTable("src", kRows);
  SqliteTargetSide target;
  target.Exec("pragma foreign_keys = on");
  target.Exec("create table parent (id integer primary key)");
  target.Exec("insert into parent with recursive n(i) as (select 1 union all select i + 1 from n where i < 1500) "
              "select i from n where i <> 1450");
  target.Exec("create table dst (id integer references parent (id) deferrable initially deferred, name text, "
              "amount numeric)");
  TTableDestOptions dest;
  dest.SetTableName("dst");
  dest.SetLoadType("Append");
  dest.Refresh();
  dest.AddAllFieldsAutoDetect();
  auto source = Source("src");
  bool finished = false;
  converter_.GetStatus().OnFinish = [&](TConvertStatus&) { finished = true; };

  const ItemOutcome outcome = RunItem(*source, dest);
  ASSERT_FALSE(outcome.failed) << outcome.error;
  EXPECT_TRUE(finished);
  // The rows after the last periodic commit went with the final one.
  EXPECT_EQ(outcome.rejected, 500);
  EXPECT_EQ(outcome.converted, 1000);
  EXPECT_EQ(target.Count("dst"), 1000);
  const std::string badFile = home_.AppFolder() + "src_bad.csv";
  EXPECT_EQ(outcome.errorText, "On record index 1500, Please see the Bad File: " + badFile + ".");
  std::istringstream lines(ReadFile(badFile));
  int lineCount = 0;
  for (std::string line; std::getline(lines, line);) ++lineCount;
  EXPECT_EQ(lineCount, 1 + 500);
}

/// Three sources into one destination through one shared writer.
class NTo1RunTest : public GridDataConverterTest {
protected:
  NTo1RunTest() {
    convertType_.ConvertType = "TableSetToTable";
    convertType_.SourceType = "TableSet";
    dest_.IsNTo1Item = true;
    MakeTable("a", 4);
    MakeTable("b", 5);
    MakeTable("c", 6);
    MakeTable("e", 0);
    MakeFailingView("bad", "b", 3);
  }

  struct RunOutcome {
    std::vector<ItemOutcome> items;
    std::int64_t converted = 0;
    TGridDataConverter::TRunEndReport end;
  };

  /// Runs the first itemsToRun of the tables as one run; stopInItem (1-based) presses Stop
  /// after two records of that item, and the run stops after it as the executor does.
  RunOutcome Run(MemoryDestOptions& dest, const std::vector<std::string>& tables, std::size_t itemsToRun,
                 int stopInItem = 0) {
    RunOutcome run;
    converter_.StartRun();
    int current = 0;
    converter_.GetStatus().OnProgress = [&](TConvertStatus& status) {
      if (current == stopInItem && status.ConvertedRows == 2) converter_.Stop();
    };
    for (std::size_t i = 0; i < itemsToRun; ++i) {
      current = static_cast<int>(i) + 1;
      dest.IsFirstItem = i == 0;
      dest.IsLastItem = i + 1 == tables.size();
      auto source = Source(tables[i]);
      ItemOutcome outcome = RunItem(*source, dest, true);
      run.converted += outcome.converted;
      run.items.push_back(outcome);
      if (converter_.IsStopped()) break;
    }
    run.end = converter_.EndRun();
    return run;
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
  const Case cases[] = {
      {"all run", {"a", "b", "c"}, 3, 0, false, 15},
      {"first source missing", {"missing", "b", "c"}, 3, 0, false, 11},
      {"first source empty and skipped", {"e", "b", "c"}, 3, 0, true, 11},
      {"middle source failing", {"a", "bad", "c"}, 3, 0, false, 11},
      {"last source missing", {"a", "b", "missing"}, 3, 0, false, 9},
      {"last source empty and skipped", {"a", "b", "e"}, 3, 0, true, 9},
      {"last item never run", {"a", "b", "c"}, 2, 0, false, 9},
      {"stop in item 2", {"a", "b", "c"}, 3, 2, false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDBExportSettings::NotCreateEmptyExportFile = c.skipEmpty;
    MemoryDestOptions dest({"id", "name", "amount"});
    dest.IsNTo1Item = true;
    const RunOutcome run = Run(dest, c.tables, c.itemsToRun, c.stopInItem);
    EXPECT_EQ(dest.Prepared, 1);
    EXPECT_EQ(dest.Writer.BeforeWorkCalls(), 1);
    EXPECT_EQ(dest.Writer.AfterWorkCalls(), 1);
    EXPECT_EQ(static_cast<std::int64_t>(dest.Writer.Written().size()), c.stored);
    EXPECT_EQ(run.converted, c.stored);
  }
}

TEST_F(NTo1RunTest, RowsTheEndOfARunLosesGoBackToTheExecutor) {
  dest_.Writer.LoseConnection(0, {3, 1});
  const RunOutcome run = Run(dest_, {"a", "b", "c"}, 2);
  EXPECT_EQ(dest_.Writer.AfterWorkCalls(), 1);
  EXPECT_EQ(run.end.FailedRows, 3);
  EXPECT_EQ(run.end.InDoubtRows, 1);
  EXPECT_THAT(run.end.ErrorText, HasSubstr("Server has gone away"));
}

TEST_F(NTo1RunTest, ASecondRunPreparesAndBeginsTheWriterAgain) {
  Run(dest_, {"a", "b", "c"}, 3);
  Run(dest_, {"a", "b", "c"}, 3);
  EXPECT_EQ(dest_.Prepared, 2);
  EXPECT_EQ(dest_.Writer.BeforeWorkCalls(), 2);
  EXPECT_EQ(dest_.Writer.AfterWorkCalls(), 2);
}

} // namespace
