/*
 * Checks that the counts the program logs after a Table-to-Table run agree with what it did to the
 * target and to the bad-rows file. Each test fills src in the SQLite file and dst in the test
 * schema, and SaveTask saves a task with the chosen load type keyed by id. The test runs the task
 * with a log file and then compares exact log lines, the rows of dst and the text of src_bad.csv
 * in the settings folder. Row lists are compared as strings, in the form RowsNamed builds them.
 */
#include "CliFixture.h"
#include "QueryRows.h"
#include "TaskWriter.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/options/ConvertMiscOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "platform/rtl/IniFile.h"
#include "support/SqliteFile.h"

#include <gmock/gmock.h>

#include <algorithm>

// What a run says it did is what it did: rows an update matched nowhere, rows the error limit
// left unread, a table emptied by Replace, and a target found without a schema.

namespace clitest {
namespace {

using testing::HasSubstr;

// Source and target are filled directly through their connections, so a test sets the exact
// overlap between them.
class CliRunAccountingTest : public CliTest {
protected:
  /// src holds rows with ids 1 to rows, named "new <id>".
  void CreateSource(int rows) const {
    dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
    source.ExecSQL("create table src (id integer, name text)");
    // The recursive query counts from 1 up to rows. For example, CreateSource(3) inserts (1,'new
    // 1'), (2,'new 2') and (3,'new 3'). With rows 0 it still inserts id 1, because the seed row is
    // always produced.
    source.ExecSQL("with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                   std::to_string(rows) + ") insert into src select i, 'new ' || i from n");
  }
  /// dst keyed by id, holding ids 1 to rows named "old <id>".
  void CreateTarget(int rows) const {
    dac::Connection target = schema_.Connect();
    target.ExecSQL("create table dst (id bigint primary key, name varchar(40))");
    // The primary key on id is what makes duplicate ids collide in the error-limit test.
    for (int id = 1; id <= rows; ++id)
      target.ExecSQL("insert into dst values (" + std::to_string(id) + ", 'old " + std::to_string(id) + "')");
  }
  TargetLogon Target() const { return {testsupport::MysqlUser(), schema_.Name(), std::nullopt}; }

  /// A Table-to-Table task from src into dst with the load type, keyed by id.
  std::string SaveTask(const std::string& loadType, int errorsToAllow = 50) const {
    const std::string file = File("task.uld");
    TaskWriter writer(File("source.db"), Target());
    auto session = writer.NewSession("TableToTable");
    dynamic_cast<TTableSourceOptions&>(*session->SourceSetOptions->SourceOptions).SetTableName("src");
    auto& dest = dynamic_cast<TTableDestOptions&>(*session->DestSetOptions->DestOptions);
    dest.SetTableName("dst");
    dest.SetLoadType(LoadTypeOfText(loadType).value());
    // The update key decides which target rows Update, Upsert and Replace match.
    dest.TableOptions.UpdateKey = "id";
    dest.Refresh();
    // Refresh is called before the fields are added, so the field detection sees dst as it is at
    // that moment.
    dest.AddAllFieldsAutoDetect();
    session->MiscOptions->ErrorsToAllow = errorsToAllow;
    writer.Save(*session, file);
    return file;
  }
  CliResult RunTask(const std::string& file) const { return Run({"session=" + file, "logfile=" + LogFile()}); }
  // The match must be an exact whole line after the time stamp is removed. A line that only
  // contains the text does not count.
  bool LogHas(const std::string& line) const {
    const std::vector<std::string> log = LogLines(LogFile());
    return std::find(log.begin(), log.end(), line) != log.end();
  }
  std::vector<Row> TargetRows() const {
    dac::Connection check = schema_.Connect();
    return QueryRows(check, "select id, name from dst order by id");
  }
  // For example, RowsNamed("new ", 1, 2) gives {"1","new 1"} and {"2","new 2"}. The id is text, as
  // QueryRows returns it.
  static std::vector<Row> RowsNamed(const std::string& prefix, int first, int last) {
    std::vector<Row> rows;
    for (int id = first; id <= last; ++id) rows.push_back({std::to_string(id), prefix + std::to_string(id)});
    return rows;
  }
};

TEST_F(CliRunAccountingTest, UpdateTellsApartTheRowsThatMatchedNoRowAlsoWhenNothingChanges) {
  CreateSource(200);
  CreateTarget(100);
  const std::string task = SaveTask("Update");
  // Expected bad file: a header, then one line for each of ids 101 to 200, holding the values and
  // the reason. Each line ends with CRLF.
  std::string expectedBadFile = "\xEF\xBB\xBF\"id\",\"name\"\r\n";
  for (int id = 101; id <= 200; ++id)
    expectedBadFile += "\"" + std::to_string(id) + "\",\"new " + std::to_string(id) +
                       "\",\"matched no row of the target\"\r\n";

  // The second run sets the values the first one wrote: the rows still match.
  for (const char* run : {"first", "second"}) {
    SCOPED_TRACE(run);
    // Removing the log makes each pass check only its own lines, so the second run cannot pass on
    // lines the first one wrote.
    std::filesystem::remove(LogFile());
    const CliResult result = RunTask(task);
    // Exit code 2 marks a partly done item: 100 rows were updated and 100 matched nothing.
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_EQ(TargetRows(), RowsNamed("new ", 1, 100));
    EXPECT_TRUE(LogHas("100 rows matched no row of the target")) << FileText(LogFile());
    // Only the 100 matched rows count as converted, even on the second run, when the matched rows
    // already hold the new values.
    EXPECT_TRUE(LogHas("Total Convert Records: 100")) << FileText(LogFile());
    EXPECT_EQ(FileText(AppFolder() + "src_bad.csv"), expectedBadFile);
  }
}

TEST_F(CliRunAccountingTest, AnItemTheErrorLimitStopsTellsWrittenRejectedAndUnreadRows) {
  CreateSource(20000);
  CreateTarget(0);
  dac::Connection target = schema_.Connect();
  // Ids 1 to 60 are already taken, so the first 60 source rows collide with the primary key. That
  // is 10 more than the 50 errors allowed.
  for (int id = 1; id <= 60; ++id) target.ExecSQL("insert into dst values (" + std::to_string(id) + ", 'taken')");
  const CliResult result = RunTask(SaveTask("Append", 50));

  EXPECT_EQ(result.exitCode, 2) << result.err;
  // The first batch of 1000 rows held the 60 collisions; nothing after it was read.
  EXPECT_TRUE(LogHas("The error limit stopped the item after 1000 records: 940 written, 60 rejected, 19000 not read."))
      << FileText(LogFile());
  EXPECT_TRUE(LogHas("19000 rows not read."));
  EXPECT_TRUE(LogHas("Total Convert Records: 940"));
  EXPECT_TRUE(LogHas("Total Rows Not Read: 19000"));
  // Every row not named 'taken' came from the run. The 940 matches the logged written count: 1000
  // read minus 60 rejected.
  EXPECT_EQ(QueryRows(target, "select count(*) from dst where name <> 'taken'"), (std::vector<Row>{{"940"}}));
  const std::string badFile = FileText(AppFolder() + "src_bad.csv");
  // One header line plus 60 rejected rows gives 61 newlines.
  EXPECT_EQ(std::count(badFile.begin(), badFile.end(), '\n'), 61) << "a header and 60 rejected rows";
}

TEST_F(CliRunAccountingTest, UpsertAndUpdateFindTheTargetInTheLogonDatabaseWithoutASchema) {
  CreateSource(4);
  for (const char* loadType : {"Upsert", "Update"}) {
    SCOPED_TRACE(loadType);
    // Each load type starts from a fresh dst, because the previous pass left its rows behind.
    schema_.Connect().ExecSQL("drop table if exists dst");
    // Upsert inserts the rows it does not find; an update finds them all.
    CreateTarget(std::string(loadType) == "Upsert" ? 2 : 4);
    const std::string task = SaveTask(loadType);
    // Clearing DestSchema in the saved file leaves the table to be looked up in the logon
    // database.
    rtl::IniFile(task).WriteString("Load", "DestSchema", "");
    const CliResult result = RunTask(task);

    EXPECT_EQ(result.exitCode, 0) << result.err << FileText(LogFile());
    EXPECT_EQ(TargetRows(), RowsNamed("new ", 1, 4));
  }
}

TEST_F(CliRunAccountingTest, ReplaceTellsWhatItEmptiedBeforeTheFirstRow) {
  CreateSource(3);
  CreateTarget(5);
  const CliResult result = RunTask(SaveTask("Replace"));

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(TargetRows(), RowsNamed("new ", 1, 3));
  const std::vector<std::string> log = LogLines(LogFile());
  // The emptied line names the schema and the table and counts the 5 rows Replace deleted.
  const auto emptied =
      std::find(log.begin(), log.end(), "Table `" + schema_.Name() + "`.`dst` emptied: 5 rows deleted");
  const auto records = std::find_if(log.begin(), log.end(),
                                    [](const std::string& line) { return line.starts_with("3 records"); });
  ASSERT_NE(emptied, log.end()) << FileText(LogFile());
  // The emptied line must come before the first "3 records" line, because the table is emptied
  // before any row is written.
  EXPECT_LT(emptied, records);
}

} // namespace
} // namespace clitest
