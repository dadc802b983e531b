/*
 * Runs whole conversion sessions through TConvertSessionExecutor from a SQLite source file into a
 * MariaDB schema, then checks the batch results, the log file and the rows the target ends up
 * holding. The fixture fills source tables with generated rows and builds sessions through a
 * factory bound to both sides and the fake clock. Its Count helper reads the target on a separate
 * connection and flags any row written twice. Tests steer a run from outside by hooking log lines
 * (StepAppender) or progress events (ProgressHookOutputer) to call Stop, kill the writer's
 * connection or drop an SSH tunnel. They then compare the executor's counters with what the target
 * holds.
 */
#include "convert/run/ConvertSessionExecutor.h"

#include "convert/dest/DestSetOptions.h"
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/maps/NToNItemMapOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/run/LogConvertOutputer.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/QuerySourceOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"

#include "ExecutorRun.h"
#include "ItemRun.h"
#include "MysqlTargetSide.h"
#include "SqliteSourceSide.h"
#include "TaskSides.h"
#include "base/log/Log.h"
#include "base/log/LogAppender.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringReplace.h"
#include "support/ConfigHome.h"
#include "support/FactorySides.h"
#include "support/FakeClock.h"
#include "support/HostileSqliteTables.h"
#include "support/LocalSockets.h"
#include "support/MysqlKiller.h"
#include "support/SshdProcess.h"
#include "support/TableCopyTask.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Whole sessions run by the session executor from a real SQLite file into the private MariaDB.

namespace {

using converttest::LogLines;
using Lines = std::vector<std::string>;

/// Calls action when "Global" logs a line holding text for the nth time.
class StepAppender : public TLogAppender {
public:
  // Registers with the default logger as soon as it is built, so it sees only lines logged while
  // it is alive; with nth set to 0 the action never runs, because seen_ is already 1 at the first
  // match.
  StepAppender(std::string text, int nth, std::function<void()> action)
      : text_(std::move(text)), nth_(nth), action_(std::move(action)) {
    TLog::GetDefaultLogger().AddAppender(*this);
  }
  // Unregisters so the logger keeps no reference to this appender once the test scope that owns it
  // ends.
  ~StepAppender() override { TLog::GetDefaultLogger().RemoveAppender(*this); }
  void Append(const std::string& line) override {
    // Only lines containing text are counted; the action fires on exactly the nth match, and later
    // matches keep counting without firing again.
    if (line.find(text_) != std::string::npos && ++seen_ == nth_) action_();
  }

private:
  std::string text_;
  int nth_;
  std::function<void()> action_;
  // Number of matching lines seen so far, compared with nth_ right after each increment.
  int seen_ = 0;
};

/// The command line's outputer that also calls an action at each progress event.
class ProgressHookOutputer : public TLogConvertOutputer {
public:
  using TLogConvertOutputer::TLogConvertOutputer;
  // Optional hook; while it is empty, DoProgress behaves exactly like the base outputer.
  std::function<void(TConvertStatus&)> OnProgress;
  void DoProgress(TConvertStatus& sender) override {
    // The base runs first, so this event's log line is written before the hook can stop or break
    // the run.
    TLogConvertOutputer::DoProgress(sender);
    if (OnProgress) OnProgress(sender);
  }
};

/// The logs of the runs below: {t} the fixed test clock's stamp, {schema} the target schema,
/// {source} the source file, {home} the settings folder, {n1} to {n4} the rows Replace found.
const char* const kCleanRunLog = "{t}Converting...\n"
                                 "{t}Start Convert\n"
                                 "{t}Table `{schema}`.`t1` emptied: {n1} rows deleted\n"
                                 "{t}From Table: t1\n"
                                 "{t}To Table: `{schema}`.`t1`\n"
                                 "{t}2 records    Elapsed: 00:00:00.000\n"
                                 "{t}Table `{schema}`.`t2` emptied: {n2} rows deleted\n"
                                 "{t}From Table: t2\n"
                                 "{t}To Table: `{schema}`.`t2`\n"
                                 "{t}3 records    Elapsed: 00:00:00.000\n"
                                 "{t}Table `{schema}`.`t3` emptied: {n3} rows deleted\n"
                                 "{t}From Table: t3\n"
                                 "{t}To Table: `{schema}`.`t3`\n"
                                 "{t}4 records    Elapsed: 00:00:00.000\n"
                                 "{t}Table `{schema}`.`t4` emptied: {n4} rows deleted\n"
                                 "{t}From Table: t4\n"
                                 "{t}To Table: `{schema}`.`t4`\n"
                                 "{t}5 records    Elapsed: 00:00:00.000\n"
                                 "{t}Total Convert Records: 14\n"
                                 "{t}End Convert\n"
                                 "{t}Total 4 tables\n"
                                 "{t}Converted 4 tables\n"
                                 "{t}Succeeded 4 tables\n"
                                 "{t}Failed (partly) 0 tables\n";
// Second run: the extra source row reuses the name 't2-1', so the unique key refuses it and it
// goes to t2_bad.csv. The database error and the bad-file line give index 3 and record index 4 for
// that same row. t2 ends partly with 3 rows written, and the failed list names the source file and
// table.
const char* const kCollidingRunLog = "{t}Converting...\n"
                                     "{t}Start Convert\n"
                                     "{t}Table `{schema}`.`t1` emptied: {n1} rows deleted\n"
                                     "{t}From Table: t1\n"
                                     "{t}To Table: `{schema}`.`t1`\n"
                                     "{t}2 records    Elapsed: 00:00:00.000\n"
                                     "{t}Table `{schema}`.`t2` emptied: {n2} rows deleted\n"
                                     "{t}At: 3, insert into `{schema}`.`t2` (`id`,`name`) \r\n"
                                     "  values (:p_id_0,:p_name_0) \r\n"
                                     "Duplicate entry 't2-1' for key 'name'\r\n"
                                     "\r\n"
                                     "Write error at index:  3\n"
                                     "{t}On record index 4, Please see the Bad File: {home}t2_bad.csv.\n"
                                     "{t}From Table: t2\n"
                                     "{t}To Table: `{schema}`.`t2`\n"
                                     "{t}3 records    Elapsed: 00:00:00.000.  1 rows can not convert.\n"
                                     "{t}Table `{schema}`.`t3` emptied: {n3} rows deleted\n"
                                     "{t}From Table: t3\n"
                                     "{t}To Table: `{schema}`.`t3`\n"
                                     "{t}4 records    Elapsed: 00:00:00.000\n"
                                     "{t}Table `{schema}`.`t4` emptied: {n4} rows deleted\n"
                                     "{t}From Table: t4\n"
                                     "{t}To Table: `{schema}`.`t4`\n"
                                     "{t}5 records    Elapsed: 00:00:00.000\n"
                                     "{t}Total Convert Records: 14\n"
                                     "{t}End Convert\n"
                                     "{t}Total 4 tables\n"
                                     "{t}Converted 4 tables\n"
                                     "{t}Succeeded 3 tables\n"
                                     "{t}Failed (partly) 1 tables\n"
                                     "{t}Failed (partly) tables:\n"
                                     "{t}DB: {source}, Table: t2\n";
// Third run: with t3 renamed, the third item fails while being configured (ConfigOne(2), index 2
// of t1..t4). t3's target is neither emptied nor counted, so the total is 2+3+5 = 10. The failed
// item is named by its index, since it has no source table to show.
const char* const kMissingSourceRunLog = "{t}Converting...\n"
                                         "{t}Start Convert\n"
                                         "{t}Table `{schema}`.`t1` emptied: {n1} rows deleted\n"
                                         "{t}From Table: t1\n"
                                         "{t}To Table: `{schema}`.`t1`\n"
                                         "{t}2 records    Elapsed: 00:00:00.000\n"
                                         "{t}Table `{schema}`.`t2` emptied: {n2} rows deleted\n"
                                         "{t}From Table: t2\n"
                                         "{t}To Table: `{schema}`.`t2`\n"
                                         "{t}3 records    Elapsed: 00:00:00.000\n"
                                         "{t}Convert Failed\n"
                                         "{t}ConvertSessionExecutor.Convert ConvertSession.ConfigOne(2) Exception\n"
                                         "{t}no such table: main.t3\n"
                                         "{t}Table `{schema}`.`t4` emptied: {n4} rows deleted\n"
                                         "{t}From Table: t4\n"
                                         "{t}To Table: `{schema}`.`t4`\n"
                                         "{t}5 records    Elapsed: 00:00:00.000\n"
                                         "{t}Total Convert Records: 10\n"
                                         "{t}End Convert\n"
                                         "{t}Total 4 tables\n"
                                         "{t}Converted 4 tables\n"
                                         "{t}Succeeded 3 tables\n"
                                         "{t}Failed (partly) 1 tables\n"
                                         "{t}Failed (partly) tables:\n"
                                         "{t}Item on index: 2\n";

// The session factory is built from the clock and both sides, so it must be declared after them to
// be constructed last.
class ConvertSessionExecutorMysqlTest : public testing::Test {
protected:
  // Appends ids from..to inclusive through a recursive CTE, each named '<table>-<id>'. For
  // example, AddRows("t2", 1, 3) gives (1,'t2-1'), (2,'t2-2'), (3,'t2-3'), and calling it again on
  // the same range adds duplicates.
  void AddRows(const std::string& table, int from, int to) {
    source_.Exec("create table if not exists " + table + " (id integer, name text)");
    source_.Exec("with recursive n(i) as (select " + std::to_string(from) +
                 " union all select i + 1 from n where i < " + std::to_string(to) + ") insert into " + table +
                 " select i, '" + table + "-' || i from n");
  }
  std::unique_ptr<TConvertSession> NewSession(const std::string& convertType) const {
    return sessionFactory_.NewSession(std::make_unique<TConvertTypeOptions>(convertType));
  }
  // Both casts are reference casts, so a session type whose source set lacks schema choice options
  // makes this throw std::bad_cast.
  static void Choose(TConvertSession& session, const Lines& tables) {
    rtl::StringList chosen;
    for (const std::string& table : tables) chosen.Add(table);
    dynamic_cast<TSchemaChoiceOptions&>(*dynamic_cast<TNItemSourceSetOptions&>(*session.SourceSetOptions).ChoiceOptions)
        .SetSelectedItems(chosen);
  }
  // Every source row here has its own id, so count(*) differing from count(distinct id) means a
  // row was written more than once; the test is marked failed but the total is still returned.
  std::int64_t Count(const std::string& table, const std::string& where = "1=1") {
    dac::Connection check = target_.Connect();
    dac::Query query(check);
    query.SetSQL("select count(*), count(distinct id) from `" + table + "` where " + where);
    query.Open();
    EXPECT_EQ(query.AsString(0), query.AsString(1)) << "rows written twice";
    return std::stoll(query.AsString(0));
  }

  testsupport::FakeClock clock_;
  testsupport::ConfigHome home_;
  converttest::SqliteSourceSide source_;
  converttest::MysqlTargetSide target_;
  TDBToDBSessionObjectFactory sessionFactory_{converttest::SidesOf(source_, target_), clock_};
};

// Saves a four-table Replace session to a file and runs it four times from that file: clean, with
// a colliding source row, with a source table missing, and clean again.
TEST_F(ConvertSessionExecutorMysqlTest, FourTableTaskFromItsFileRunsCleanCollidingWithoutASourceAndCleanAgain) {
  const Lines tables = {"t1", "t2", "t3", "t4"};
  for (std::size_t t = 0; t < tables.size(); ++t) {
    // Table index t gets ids 1..t+2, so t1..t4 hold 2, 3, 4 and 5 rows, which gives the 14 total
    // records in the templates.
    AddRows(tables[t], 1, static_cast<int>(t) + 2);
    // The unique key on name is what makes the second run's extra row collide.
    target_.Exec("create table " + tables[t] + " (id int, name varchar(20), unique key (name))");
  }
  const std::string file = source_.File("four.ula");
  {
    auto session = NewSession("TableSetToTableSet");
    Choose(*session, tables);
    auto& contain = dynamic_cast<TSchemaContainOptions&>(
        *dynamic_cast<TNItemDestSetOptions&>(*session->DestSetOptions).ContainOptions);
    contain.SetSchema(target_.Schema());
    contain.SetLoadType(TLoadType::Replace);
    // The session object is discarded here, so every run below works only from what the file
    // saved.
    session->SaveToFile(file);
  }
  const std::string logFile = source_.File("four.log");
  // Each call builds its own session, outputer and executor, all appending to the same log file,
  // so the expected log is the four runs' texts in order.
  const auto run = [&] {
    auto session = sessionFactory_.NewSessionFromFile(file);
    auto outputer = sessionFactory_.NewOutputer("", logFile);
    auto executor = sessionFactory_.NewSessionExecutor("");
    converttest::RecordingBatchOutputer batch;
    executor->SetSession(session.get());
    executor->SetOutputer(outputer.get());
    executor->SetBatchOutputer(&batch);
    executor->SetRunMode(TRunMode::Batch);
    EXPECT_TRUE(executor->Execute());
    // Each item reads its source in a transaction of its own, ended with the item: what the
    // source connection writes afterwards commits.
    EXPECT_FALSE(source_.Factory().GetConnection().InTransaction());
    return batch.Results();
  };

  EXPECT_EQ(run(), (Lines{"Success 2", "Success 3", "Success 4", "Success 5"}));
  // Replace empties t2 first, so only this new row clashes with 't2-1', leaving t2 partly done
  // with 3 rows.
  source_.Exec("insert into t2 values (9, 't2-1')");
  EXPECT_EQ(run(), (Lines{"Success 2", "Partly 3", "Success 4", "Success 5"}));
  source_.Exec("delete from t2 where id = 9");
  // Renaming rather than dropping lets the fourth run get the table back with its rows.
  source_.Exec("alter table t3 rename to t3_gone");
  EXPECT_EQ(run(), (Lines{"Success 2", "Success 3", "Failed", "Success 5"}));
  source_.Exec("alter table t3_gone rename to t3");
  EXPECT_EQ(run(), (Lines{"Success 2", "Success 3", "Success 4", "Success 5"}));

  // After the final clean run each target table holds exactly its source rows: 2, 3, 4 and 5.
  for (std::size_t t = 0; t < tables.size(); ++t) EXPECT_EQ(Count(tables[t]), static_cast<std::int64_t>(t) + 2);
  // The first run finds the tables empty; every later one finds the rows the run before wrote.
  std::string firstRun = kCleanRunLog;
  // The first run's counts are set to 0 before the templates are joined, so the remaining
  // placeholders belong only to the later runs.
  for (const char* count : {"{n1}", "{n2}", "{n3}", "{n4}"}) firstRun = rtl::StringReplace(firstRun, count, "0");
  std::string expected = firstRun + kCollidingRunLog + kMissingSourceRunLog + kCleanRunLog;
  // Each later run empties tables filled by the run before, so n1..n4 equal each table's full
  // size. The third run leaves t3 alone, so it still holds 4 when the fourth run empties it.
  for (const auto& [name, value] : {std::pair<std::string, std::string>{"{t}", "[1899-12-30 00.00.00.000] "},
                                    {"{n1}", "2"},
                                    {"{n2}", "3"},
                                    {"{n3}", "4"},
                                    {"{n4}", "5"},
                                    {"{schema}", target_.Schema()},
                                    {"{source}", source_.File("source.db")},
                                    {"{home}", home_.AppFolder()}})
    expected = rtl::StringReplace(expected, name, value);
  EXPECT_EQ(converttest::ReadFile(logFile), expected);
}

TEST_F(ConvertSessionExecutorMysqlTest, TablesDifferingOnlyInLetterCaseKeepTheirRejectedRowsApart) {
  // SQLite finds the one table under both names; the target keeps `dup` and `DUP` apart, and so
  // must the two items' rejected-rows files.
  AddRows("dup", 1, 3);
  for (const char* table : {"dup", "DUP"})
    target_.Exec(std::string("create table ") + table + " (id int primary key, name varchar(20))");
  // Each target table already holds one id, so the dup item rejects id 1 and the DUP item rejects
  // id 2, each writing the other 2 of the 3 rows.
  target_.Exec("insert into dup values (1, 'taken')");
  target_.Exec("insert into DUP values (2, 'taken')");
  auto session = NewSession("TableSetToTableSet");
  Choose(*session, {"dup", "DUP"});
  auto& contain = dynamic_cast<TSchemaContainOptions&>(
      *dynamic_cast<TNItemDestSetOptions&>(*session->DestSetOptions).ContainOptions);
  contain.SetSchema(target_.Schema());
  // Append keeps the existing rows, and those rows cause the two rejections.
  contain.SetLoadType(TLoadType::Append);
  session->SaveToFile(source_.File("dup.ula"));
  // Reloading from the file makes the two case-differing items come back through the saved
  // settings.
  session = sessionFactory_.NewSessionFromFile(source_.File("dup.ula"));
  TLogConvertOutputer outputer(clock_);
  outputer.SetLogFile(source_.File("dup.log"));
  TConvertSessionExecutor executor(clock_);
  converttest::RecordingBatchOutputer batch;
  executor.SetSession(session.get());
  executor.SetOutputer(&outputer);
  executor.SetBatchOutputer(&batch);

  EXPECT_TRUE(executor.Execute());

  EXPECT_EQ(batch.Results(), (Lines{"Partly 2", "Partly 2"}));
  const std::string lower = converttest::ReadFile(home_.AppFolder() + "dup_bad.csv");
  // The second item's bad file gets a ~2 suffix rather than reusing dup_bad.csv, and each file
  // must hold only its own item's rejected row.
  const std::string upper = converttest::ReadFile(home_.AppFolder() + "dup~2_bad.csv");
  EXPECT_NE(lower.find("\"1\",\"dup-1\""), std::string::npos) << lower;
  EXPECT_EQ(lower.find("\"2\",\"dup-2\""), std::string::npos) << lower;
  EXPECT_NE(upper.find("\"2\",\"dup-2\""), std::string::npos) << upper;
  EXPECT_EQ(upper.find("\"1\",\"dup-1\""), std::string::npos) << upper;
  const std::string log = converttest::ReadFile(source_.File("dup.log"));
  // The log must point at the suffixed file for the second item.
  EXPECT_NE(log.find(home_.AppFolder() + "dup~2_bad.csv"), std::string::npos) << log;
}

// Runs a, b and c into one table and stops once during b's preparation and once after 1000 of b's
// rows; b ends partly and c never starts.
TEST_F(ConvertSessionExecutorMysqlTest, StopDuringTheSecondItemEndsItPartlyAndStartsNoOther) {
  AddRows("a", 1, 5);
  // The id ranges of a (1..5), b (101..2100) and c (3001..3005) do not overlap, so Count can tell
  // each table's rows apart by id.
  AddRows("b", 101, 2100);
  AddRows("c", 3001, 3005);
  target_.Exec("create table all_rows (id int, name varchar(20))");
  auto session = NewSession("TableSetToTable");
  Choose(*session, {"a", "b", "c"});
  auto& dest = dynamic_cast<TTableDestOptions&>(*session->DestSetOptions->DestOptions);
  dest.SetTableName("all_rows");
  dest.SetLoadType(TLoadType::Append);
  dest.Refresh();
  dest.AddAllFieldsAutoDetect();

  struct Case {
    std::string when;
    std::int64_t rowsOfB;
  };
  // rowsOfB is both the expected number of b's rows and the switch between the two stopping
  // mechanisms.
  for (const Case& c : {Case{"in its preparation", 0}, Case{"in its loop", 1000}}) {
    SCOPED_TRACE(c.when);
    // The same Append session runs in both cases, so the target is emptied before each one.
    target_.Exec("delete from all_rows");
    const std::string logFile = source_.File("stop.log");
    ProgressHookOutputer outputer(clock_);
    outputer.SetLogFile(logFile);
    TConvertSessionExecutor executor(clock_);
    converttest::RecordingBatchOutputer batch;
    executor.SetSession(session.get());
    executor.SetOutputer(&outputer);
    executor.SetBatchOutputer(&batch);
    // The second item's preparation is the second time the converter prepares an item.
    StepAppender inPreparation("TGridDataConverter.Init ConvertItem.Prepare", c.rowsOfB == 0 ? 2 : 0,
                               [&] { executor.Stop(); });
    // In the preparation case rowsOfB is 0 and this does nothing. In the loop case the appender's
    // nth is 0, so only this hook stops, and only when a progress event reports exactly 1000 of
    // b's rows.
    outputer.OnProgress = [&](TConvertStatus& status) {
      if (c.rowsOfB > 0 && status.SourceDesc == "From Table: b" && status.ConvertedRows == c.rowsOfB) executor.Stop();
    };

    // A stopped run still returns true; the stop shows up in the results and the log instead.
    EXPECT_TRUE(executor.Execute());

    EXPECT_EQ(batch.Results(), (Lines{"Success 5", "Partly " + std::to_string(c.rowsOfB)}));
    // The total is 5 or 1005: a's rows plus what b wrote before the stop.
    EXPECT_EQ(executor.GetTotalRecords(), 5 + c.rowsOfB);
    const Lines log = LogLines(logFile);
    EXPECT_NE(std::find(log.begin(), log.end(), "Stopped"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "From Table: c"), log.end());
    // The stopped b counts as converted while c does not, hence 2 tables.
    EXPECT_NE(std::find(log.begin(), log.end(), "Converted 2 tables"), log.end());
    // Committed once each: the rows of a and the rows of b taken before the Stop.
    EXPECT_EQ(Count("all_rows", "id <= 5"), 5);
    EXPECT_EQ(Count("all_rows", "id > 100 and id <= 3000"), c.rowsOfB);
    EXPECT_EQ(Count("all_rows"), 5 + c.rowsOfB);
    // The log file is deleted so the next case's log checks, such as the absence of "From Table:
    // c", see only that case's lines.
    rtl::DeleteFile(logFile);
  }
}

TEST_F(ConvertSessionExecutorMysqlTest, StopDuringTheFirstItemLeavesNoTableOfTheItemsThatDidNotRun) {
  AddRows("a", 1, 2000);
  AddRows("b", 1, 5);
  AddRows("c", 1, 5);
  auto session = NewSession("TableSetToTableSet");
  Choose(*session, {"a", "b", "c"});
  // Every item maps to a table "To Be Created", so the run itself makes the target tables; none
  // exist beforehand.
  for (const char* table : {"a", "b", "c"})
    dynamic_cast<TNToNItemMapOptions&>(*session->ItemMapOptions)
        .Items.push_back(std::make_unique<TItemMapItem>(TItemMapItem{true, table, "To Be Created"}));
  auto& contain = dynamic_cast<TSchemaContainOptions&>(
      *dynamic_cast<TNItemDestSetOptions&>(*session->DestSetOptions).ContainOptions);
  contain.SetSchema(target_.Schema());
  contain.SetLoadType(TLoadType::Append);
  ProgressHookOutputer outputer(clock_);
  TConvertSessionExecutor executor(clock_);
  converttest::RecordingBatchOutputer batch;
  executor.SetSession(session.get());
  executor.SetOutputer(&outputer);
  executor.SetBatchOutputer(&batch);
  outputer.OnProgress = [&](TConvertStatus& status) {
    // Stops at 1000 of a's 2000 rows, while the later items' tables have already been made.
    if (status.SourceDesc == "From Table: a" && status.ConvertedRows == 1000) executor.Stop();
  };

  EXPECT_TRUE(executor.Execute());

  // b and c never run, so only a's result is recorded.
  EXPECT_EQ(batch.Results(), Lines{"Partly 1000"});
  dac::Connection check = target_.Connect();
  // The second item's table was made while the first was copied; the Stop undid it.
  EXPECT_EQ(testsupport::MysqlTables(check, target_.Schema()), Lines{"a"});
  // a keeps the 1000 rows written before the stop.
  EXPECT_EQ(Count("a"), 1000);
}

TEST_F(ConvertSessionExecutorMysqlTest, QueryFailingInTheDatabaseAtRow3001CountsItsCommittedRows) {
  AddRows("big", 1, 5000);
  target_.Exec("create table q (id bigint, v bigint)");
  auto session = NewSession("QueryToTable");
  // Evaluating the value at id 3001 fails inside SQLite while the query is being read, after 3000
  // rows have been delivered; the log reports it as integer overflow.
  dynamic_cast<TQuerySourceOptions&>(*session->SourceSetOptions->SourceOptions)
      .SetSql("select id, case when id = 3001 then abs(-9223372036854775808) else id end as v from big");
  auto& dest = dynamic_cast<TTableDestOptions&>(*session->DestSetOptions->DestOptions);
  dest.SetTableName("q");
  dest.SetLoadType(TLoadType::Append);
  dest.Refresh();
  dest.AddAllFieldsAutoDetect();
  const std::string logFile = source_.File("query.log");
  TLogConvertOutputer outputer(clock_);
  outputer.SetLogFile(logFile);
  // A one-item run reports its result in run lines only.
  TConvertSessionExecutor executor(clock_);
  executor.SetSession(session.get());
  executor.SetOutputer(&outputer);

  EXPECT_TRUE(executor.Execute());

  // The failed item still counts the 3000 rows committed before the failure.
  EXPECT_EQ(executor.GetTotalRecords(), 3000);
  EXPECT_EQ(executor.GetFailedItemCount(), 1);
  const Lines log = LogLines(logFile);
  const auto failed = std::find(log.begin(), log.end(), "Convert Failed");
  ASSERT_NE(failed, log.end());
  // The failure lines follow "Convert Failed" in this order: where it failed, the database
  // message, the rows written, then the run total.
  EXPECT_EQ(*(failed + 1), "ConvertSessionExecutor.Convert GridDataConverter.Execute Exception");
  EXPECT_EQ(*(failed + 2), "integer overflow");
  EXPECT_EQ(*(failed + 3), "3000 records written before the failure.");
  EXPECT_EQ(*(failed + 4), "Total Convert Records: 3000");
  EXPECT_EQ(Count("q"), 3000);
  // The stored rows are exactly ids 1..3000, each once.
  EXPECT_EQ(Count("q", "id <= 3000"), 3000);
}

// A table that cannot undo a statement keeps the rows a failed one stored before the row that
// failed: the item ends partly, its line and the run's totals count those rows in doubt, and no bad
// file is named where no row was rejected.
TEST_F(ConvertSessionExecutorMysqlTest, AFailedStatementInATableThatCannotUndoItEndsTheItemPartlyWithItsRowsInDoubt) {
  AddRows("src", 1, 5000);
  // Row 3333 gets the name of row 1000, so the unique key refuses it.
  source_.Exec("update src set name = 'src-1000' where id = 3333");
  // MyISAM cannot undo a statement, so rows that the failing statement stored before the refused
  // row stay in the table.
  target_.Exec("create table dst (id int, name varchar(20) not null, unique key (name)) engine=MyISAM");
  auto session = NewSession("TableToTable");
  testsupport::SetTableCopy(*session, "src", "dst");
  const std::string logFile = source_.File("in-doubt.log");
  TLogConvertOutputer outputer(clock_);
  outputer.SetLogFile(logFile);
  TConvertSessionExecutor executor(clock_);
  executor.SetSession(session.get());
  executor.SetOutputer(&outputer);

  EXPECT_TRUE(executor.Execute());

  const std::int64_t inDoubt = executor.GetInDoubtRows();
  // More than one row is in doubt, so rows other than the refused one are among them.
  EXPECT_GT(inDoubt, 1);
  // In-doubt rows are left out of the total, for example 5000 - 40 = 4960 if 40 were in doubt.
  EXPECT_EQ(executor.GetTotalRecords(), 5000 - inDoubt);
  EXPECT_EQ(executor.GetFailedItemCount(), 1);
  const Lines log = LogLines(logFile);
  const auto line = std::to_string(5000 - inDoubt) + " records    Elapsed: 00:00:00.000.  " + std::to_string(inDoubt) +
                    " rows in doubt.";
  EXPECT_NE(std::find(log.begin(), log.end(), line), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Total Rows In Doubt: " + std::to_string(inDoubt)), log.end());
  EXPECT_TRUE(std::none_of(log.begin(), log.end(),
                           [](const std::string& text) { return text.find("Bad File") != std::string::npos; }));
  // The rows stored before the refused one are there once; the refused one is not.
  EXPECT_GE(Count("dst"), executor.GetTotalRecords());
  EXPECT_LE(Count("dst"), 5000 - 1);
  EXPECT_EQ(Count("dst", "id = 3333"), 0);
}

TEST_F(ConvertSessionExecutorMysqlTest, ALostTargetConnectionEndsTheItemWithItsWrittenAndUnreadRowsCountedApart) {
  AddRows("src", 1, 5000);
  target_.Exec("create table dst (id int, name varchar(20))");
  auto session = NewSession("TableToTable");
  testsupport::SetTableCopy(*session, "src", "dst");
  const std::string logFile = source_.File("lost.log");
  ProgressHookOutputer outputer(clock_);
  outputer.SetLogFile(logFile);
  testsupport::MysqlKiller killer;
  // The writer is the target factory's connection, whose server-side id is taken before the run so
  // the hook can kill it.
  const std::int64_t writer = testsupport::MysqlKiller::IdOf(target_.Factory().GetConnection());
  // Rows are counted written as the server answers, a statement's rows at once.
  bool killed = false;
  outputer.OnProgress = [&](TConvertStatus& status) {
    // The flag makes the kill happen once, on the first progress event at or past 1500 rows.
    if (killed || status.ConvertedRows < 1500) return;
    killed = true;
    killer.Kill(writer);
  };
  TConvertSessionExecutor executor(clock_);
  executor.SetSession(session.get());
  executor.SetOutputer(&outputer);

  EXPECT_TRUE(executor.Execute());

  const Lines log = LogLines(logFile);
  const auto failed = std::find(log.begin(), log.end(), "Convert Failed");
  ASSERT_NE(failed, log.end());
  const auto written =
      std::find(failed, log.end(), std::to_string(Count("dst")) + " records written before the failure.");
  ASSERT_NE(written, log.end()) << "the rows stored are the rows told";
  const std::int64_t notRead = executor.GetNotReadRows();
  EXPECT_GT(notRead, 0);
  // The not-read line directly follows the written line, or comes one line later when an in-doubt
  // line sits between them.
  EXPECT_EQ(*(written + 1 + (executor.GetInDoubtRows() > 0 ? 1 : 0)), std::to_string(notRead) + " rows not read.");
  EXPECT_EQ(executor.GetTotalRecords(), Count("dst"));
  EXPECT_NE(std::find(log.begin(), log.end(), "Total Rows Not Read: " + std::to_string(notRead)), log.end());
}

TEST_F(ConvertSessionExecutorMysqlTest, ATunnelDroppedMidCopySaysTheSshConnectionEndedAndCountsWhatTheTargetHolds) {
  AddRows("src", 1, 5000);
  target_.Exec("create table dst (id int, name varchar(20))");
  // A server of the test's own, whose sessions can be dropped without disturbing other tests.
  testsupport::TempDir sshdFolder;
  testsupport::SshServer ssh = testsupport::Ssh();
  SshdProcess sshd(sshdFolder.Path(), ssh.user);
  ssh.port = sshd.Port();
  // From here the target factory reaches MariaDB through a tunnel served by this test's own sshd.
  dbtest::ReconnectThroughSsh(target_.Factory(), ssh, localsockets::FreePortRun(3));
  auto session = NewSession("TableToTable");
  testsupport::SetTableCopy(*session, "src", "dst");
  const std::string logFile = source_.File("dropped.log");
  ProgressHookOutputer outputer(clock_);
  outputer.SetLogFile(logFile);
  // Rows are counted written as the server answers, a statement's rows at once.
  bool dropped = false;
  outputer.OnProgress = [&](TConvertStatus& status) {
    // Sessions are dropped once, on the first progress event at or past 1500 rows.
    if (dropped || status.ConvertedRows < 1500) return;
    dropped = true;
    sshd.DropSessions();
  };
  TConvertSessionExecutor executor(clock_);
  executor.SetSession(session.get());
  executor.SetOutputer(&outputer);

  EXPECT_TRUE(executor.Execute());

  const Lines log = LogLines(logFile);
  const auto failed = std::find(log.begin(), log.end(), "Convert Failed");
  ASSERT_NE(failed, log.end());
  // The message must name the tunnel's host and the port of this test's sshd.
  const std::string ended = "The SSH connection to " + ssh.host + ":" + std::to_string(ssh.port) + " ended: ";
  EXPECT_NE(std::find_if(failed, log.end(), [&](const std::string& line) { return line.starts_with(ended); }),
            log.end())
      << testing::PrintToString(log);
  EXPECT_NE(std::find(failed, log.end(), std::to_string(Count("dst")) + " records written before the failure."),
            log.end());
  // The rows on their way when the tunnel went are counted once, as rejected, in the file named.
  EXPECT_NE(
      std::find_if(failed, log.end(),
                   [](const std::string& line) { return line.find("The rejected rows are in ") != std::string::npos; }),
      log.end())
      << testing::PrintToString(log);
  // The total must equal the rows dst holds; the rows in flight are counted only as rejected.
  EXPECT_EQ(executor.GetTotalRecords(), Count("dst"));
}

} // namespace
