/*
 * Runs whole sessions through TConvertSessionExecutor between two SQLite files, each chosen source
 * table going into the one table "target", and checks the log lines, batch results and counters.
 * The fixture constructor wires one log outputer and one batch outputer into a shared executor, so
 * Run only sets the session and executes. Batch results accumulate across runs until calls is
 * cleared.
 */
#include "convert/run/ConvertSessionExecutor.h"

#include "convert/dest/DestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/options/ConvertMiscOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/run/LogConvertOutputer.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/task/ConvertSession.h"

#include "ExecutorRun.h"
#include "ItemRun.h"
#include "SqliteSourceSide.h"
#include "TaskSides.h"
#include "base/log/ExceptionStat.h"
#include "base/mru/MRUListFileStore.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "platform/dac/Query.h"
#include "support/ConfigHome.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Whole sessions run by the session executor from a SQLite file into another.

namespace {

using converttest::LogLines;
using Lines = std::vector<std::string>;

class ConvertSessionExecutorTest : public testing::Test {
protected:
  // The not null on id is what lets tests make the target refuse rows.
  ConvertSessionExecutorTest() {
    target_.Exec("create table target (id integer not null, name text)");
    outputer_.SetLogFile(source_.File("run.log"));
    executor_.SetOutputer(&outputer_);
    executor_.SetBatchOutputer(&batch_);
  }

  void AddTable(const std::string& table, const std::string& values) {
    source_.Exec("create table " + table + " (id integer, name text)");
    // An empty values string leaves the table empty.
    if (!values.empty()) source_.Exec("insert into " + table + " values " + values);
  }
  /// The chosen tables, each into the table "target".
  std::unique_ptr<TConvertSession> NTo1Session(const std::vector<std::string>& tables,
                                               const std::string& loadType = "Append") const {
    auto session =
        std::make_unique<TConvertSession>(std::make_unique<TConvertTypeOptions>("TableSetToTable"), sessionFactory_);
    session->SetSessionFileSetting(SessionFileSettingOf(TConvertType::TableSetToTable));
    rtl::StringList chosen;
    for (const std::string& table : tables) chosen.Add(table);
    dynamic_cast<TSchemaChoiceOptions&>(
        *dynamic_cast<TNItemSourceSetOptions&>(*session->SourceSetOptions).ChoiceOptions)
        .SetSelectedItems(chosen);
    auto& dest = dynamic_cast<TTableDestOptions&>(*session->DestSetOptions->DestOptions);
    dest.SetTableName("target");
    dest.SetLoadType(LoadTypeOfText(loadType).value());
    dest.Refresh();
    dest.AddAllFieldsAutoDetect();
    return session;
  }
  bool Run(TConvertSession& session) {
    executor_.SetSession(&session);
    return executor_.Execute();
  }
  Lines Log() const { return LogLines(source_.File("run.log")); }

  testsupport::FakeClock clock_;
  converttest::SqliteSourceSide source_;
  // A second SQLite side in the Target role stands for the target database.
  converttest::SqliteSourceSide target_{converttest::SqliteSourceSide::Role::Target};
  TDBToDBSessionObjectFactory sessionFactory_{converttest::SidesOf(source_, target_), clock_};
  TLogConvertOutputer outputer_{clock_};
  converttest::RecordingBatchOutputer batch_;
  // Declared after outputer_ and batch_, which the constructor hands to it by pointer.
  TConvertSessionExecutor executor_{clock_};
};

TEST_F(ConvertSessionExecutorTest, AnItemFailingInItsSetUpIsReportedAndTheNextOneRuns) {
  AddTable("a", "(1, 'a1'), (2, 'a2')");
  AddTable("b", "(1, 'b1')");
  AddTable("c", "(1, 'c1'), (2, 'c2'), (3, 'c3')");
  auto session = NTo1Session({"a", "b", "c"});
  // b is dropped after the session was built, so its item fails while being configured
  // (ConfigOne(1), index 1 of a, b, c); the total is 2+3 = 5.
  source_.Exec("drop table b");

  EXPECT_TRUE(Run(*session));

  EXPECT_EQ(Log(),
            (Lines{"Converting...", "Start Convert", "From Table: a", "To Table: [target]",
                   "2 records    Elapsed: 00:00:00.000", "Convert Failed",
                   "ConvertSessionExecutor.Convert ConvertSession.ConfigOne(1) Exception", "no such table: main.b",
                   "From Table: c", "To Table: [target]", "3 records    Elapsed: 00:00:00.000",
                   "Total Convert Records: 5", "End Convert", "Total 3 tables", "Converted 3 tables",
                   "Succeeded 2 tables", "Failed (partly) 1 tables", "Failed (partly) tables:", "Item on index: 1"}));
  EXPECT_EQ(batch_.Results(), (Lines{"Success 2", "Failed", "Success 3"}));
  EXPECT_EQ(executor_.GetTotalRecords(), 5);
  EXPECT_EQ(executor_.GetFailedItemCount(), 1);
}

TEST_F(ConvertSessionExecutorTest, ItemsWithoutARecordLoopEndSuccessWithNoRowsAfterRejectedRows) {
  // Rows with a NULL id are refused by the target.
  AddTable("bad", "(1, 'x'), (null, 'y'), (3, 'z')");
  AddTable("empty", "");
  auto skipped = NTo1Session({"bad", "empty"});
  // Even with empty sources skipped, the empty item still reports Success 0.
  skipped->SkipEmptySources = true;
  EXPECT_TRUE(Run(*skipped));
  // bad writes 2 of its 3 rows and rejects the NULL id, so it ends Partly 2.
  EXPECT_EQ(batch_.Results(), (Lines{"Partly 2", "Success 0"}));

  auto rejecting = NTo1Session({"bad"});
  // This run's result is not checked; the clear below drops it.
  EXPECT_TRUE(Run(*rejecting));
  auto structOnly = NTo1Session({"bad"}, "Struct Only");
  batch_.calls.clear();
  // Struct Only writes no rows, so the NULL id row is never refused and the item succeeds with 0.
  EXPECT_TRUE(Run(*structOnly));
  EXPECT_EQ(batch_.Results(), (Lines{"Success 0"}));
  // The counters cover only the latest run, since the earlier runs rejected rows.
  EXPECT_EQ(executor_.GetTotalRecords(), 0);
  EXPECT_EQ(executor_.GetFailedItemCount(), 0);
}

TEST_F(ConvertSessionExecutorTest, AFailureOutsideTheItemsEndsTheRunAndOffersTheReport) {
  AddTable("a", "(1, 'a1')");
  auto session = NTo1Session({"a"});
  std::vector<std::string> reports;
  TExceptionStat::Init();
  TExceptionStat::SetReportHandler([&](const std::string& title) { reports.push_back(title); });
  // Lines go to a file that cannot be written: the outputer fails while setting up.
  outputer_.SetLogFile(source_.File("no-such-folder/run.log"));

  // The setup failure ends the whole run with false and offers the report exactly once.
  EXPECT_FALSE(Run(*session));
  EXPECT_EQ(reports, Lines{"Convert Has Exception."});

  // A run after it that fails nothing offers nothing.
  outputer_.SetLogFile(source_.File("run.log"));
  EXPECT_TRUE(Run(*session));
  EXPECT_EQ(reports.size(), 1u);
  // The handler is reset so it does not outlive the reports vector it captures.
  TExceptionStat::SetReportHandler(nullptr);
  TExceptionStat::Done();
}

// The source's session can hold a temporary table of a file table's name (made in the SQL window),
// which the bare name finds first. The run copies the file's table, which its columns describe.
TEST_F(ConvertSessionExecutorTest, ATemporaryTableOfASourceTablesNameIsNotCopiedInItsPlace) {
  AddTable("a", "(1, 'a1'), (2, 'a2')");
  auto session = NTo1Session({"a"});
  // The temporary table has the columns swapped and a row of its own, so copying it instead would
  // show up in the rows below.
  source_.Exec("create temp table a (name text, id integer)");
  source_.Exec("insert into temp.a values ('shadow', 9)");

  EXPECT_TRUE(Run(*session));

  dac::Query copied(target_.Factory().GetConnection());
  copied.SetSQL("select id || ':' || name from target order by id");
  copied.Open();
  Lines rows;
  for (; !copied.Eof(); copied.Next()) rows.push_back(copied.AsString(std::size_t{0}));
  // Only the file table's two rows arrive, and the temporary table's row 9 does not.
  EXPECT_EQ(rows, (Lines{"1:a1", "2:a2"}));
}

TEST_F(ConvertSessionExecutorTest, WindowedRunDumpsTheTemplateAndWritesTheSessionsLogFile) {
  testsupport::ConfigHome home;
  AddTable("a", "(1, 'a1')");
  auto session = NTo1Session({"a"});
  session->MiscOptions->LogFile = source_.File("session.log");
  TMRUListFileStore savedTasks(home.AppFolder() + "saved_tasks.txt", 5);
  session->SetMRUStore(&savedTasks);
  // A windowed run dumps the template to recent.uls in the settings folder and writes the
  // session's own log file. It leaves the session's file name and the saved-tasks store unchanged.
  executor_.SetWindowed(true);
  EXPECT_TRUE(Run(*session));
  const std::string dump = converttest::ReadFile(home.AppFolder() + "recent.uls");
  EXPECT_NE(dump.find("ConvertType=TableSetToTable"), std::string::npos) << dump;
  EXPECT_EQ(session->FileName, "");
  EXPECT_EQ(savedTasks.Count(), 0);
  EXPECT_EQ(LogLines(source_.File("session.log")).front(), "Converting...");
}

} // namespace
