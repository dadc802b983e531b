/*
 * Edits task files saved by the program and checks that the run refuses them. RunRefused asserts
 * exit code 1 and no Start Convert in the log. It also checks that dst holds only its kept row and
 * that the task file and source.db are byte for byte as before. The fixture gives src three rows
 * and dst the row 7, kept, so any written row would show.
 */
#include "CliFixture.h"
#include "QueryRows.h"
#include "TaskWriter.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/source/QuerySourceOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "platform/rtl/IniFile.h"
#include "support/SqliteFile.h"

#include <gmock/gmock.h>

#include <fstream>

// A session file runs only as it was saved: values no saved session can hold, a file without the
// task's section and a query that would change the source stop the run before it starts.

namespace clitest {
namespace {

using testing::HasSubstr;
using testing::Not;

class CliSessionValuesTest : public CliTest {
protected:
  CliSessionValuesTest() {
    dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
    source.ExecSQL("create table src (id integer, name text)");
    source.ExecSQL("insert into src values (1, 'a'), (2, 'b'), (3, 'c')");
    schema_.Connect().ExecSQL("create table dst (id bigint, name varchar(40))");
    schema_.Connect().ExecSQL("insert into dst values (7, 'kept')");
  }
  TargetLogon Target() const { return {testsupport::MysqlUser(), schema_.Name(), std::nullopt}; }

  /// A task of the convert type from src (or the query) appending into dst, saved with its logons.
  std::string SaveTask(const std::string& convertType, const std::string& file) const {
    TaskWriter writer(File("source.db"), Target());
    auto session = writer.NewSession(convertType);
    // Only QueryToTable reads a query; any other type given here reads the table src.
    if (convertType == "QueryToTable")
      dynamic_cast<TQuerySourceOptions&>(*session->SourceSetOptions->SourceOptions).SetSql("select id, name from src");
    else
      dynamic_cast<TTableSourceOptions&>(*session->SourceSetOptions->SourceOptions).SetTableName("src");
    auto& dest = dynamic_cast<TTableDestOptions&>(*session->DestSetOptions->DestOptions);
    dest.SetTableName("dst");
    dest.SetLoadType(TLoadType::Append);
    dest.Refresh();
    dest.AddAllFieldsAutoDetect();
    writer.Save(*session, file);
    return file;
  }
  static void WriteText(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }
  std::vector<Row> TargetRows() const {
    dac::Connection check = schema_.Connect();
    return QueryRows(check, "select id, name from dst order by id");
  }
  /// Runs file and checks that nothing ran and nothing changed; returns what the run said.
  std::string RunRefused(const std::string& file) const {
    // Byte snapshots taken before the run, to show that a refusal writes neither the task file nor
    // the source database.
    const std::string sessionBytes = FileText(file);
    const std::string sourceBytes = FileText(File("source.db"));
    const CliResult result = Run({"session=" + file, "logfile=" + LogFile()});
    // The reason may be on stderr or in the log, so both are searched.
    const std::string said = result.err + FileText(LogFile());
    EXPECT_EQ(result.exitCode, 1) << said;
    EXPECT_THAT(FileText(LogFile()), Not(HasSubstr("Start Convert")));
    EXPECT_EQ(TargetRows(), (std::vector<Row>{{"7", "kept"}}));
    EXPECT_EQ(FileText(file), sessionBytes);
    EXPECT_EQ(FileText(File("source.db")), sourceBytes);
    return said;
  }
};

// Refused values include numbers in exponent form, negative counts, a count beyond 32 bits
// (99999999999 > 4294967295) and words where numbers belong. So are unknown names for the
// enumerated keys and a LoadType given by name where the shown cases reject it.
TEST_F(CliSessionValuesTest, AValueNoSavedSessionHoldsStopsTheRunNamingKeyAndValue) {
  struct Case {
    std::string key;
    std::string value;
  } const cases[] = {
      {"LoadRows", "1e99"},           {"LoadRows", "10e3"},          {"LoadRows", "-7"},
      {"LoadRows", "99999999999"},    {"SkipRows", "-1"},            {"SkipRows", "ten"},
      {"ErrorsToAllow", "1e3"},       {"ErrorsToAllow", "5x"},       {"LoadRowsType", "Some"},
      {"ConvertType", "TableToNowhere"}, {"ConvertType", "QueryToFile"},
      {"LoadType", "9"},              {"LoadType", "-1"},            {"LoadType", "Append"},
      {"SaveTo", "Printer"},          {"SaveToSql", "yes"},          {"SqlToSqlEncoding", "EBCDIC"},
      {"MapColumns", "true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + "=" + c.value);
    // Keys that no model writes stay in a file saved over: each case has a file of its own.
    const std::string file = SaveTask("TableToTable", File(c.key + "_" + c.value + ".uld"));
    rtl::IniFile ini(file);
    // LoadRowsType is set to Part first, and the LoadRowsType case then overwrites it with Some.
    ini.WriteString("Load", "LoadRowsType", "Part");
    ini.WriteString("Load", c.key, c.value);
    // Removed so that the log RunRefused reads holds only this run.
    std::filesystem::remove(LogFile());

    const std::string said = RunRefused(file);
    // The message quotes section, key and value exactly as they stand in the file.
    EXPECT_THAT(said, HasSubstr("section [Load], key \"" + c.key + "\": the value \"" + c.value + "\""));
    EXPECT_THAT(said, HasSubstr(file));
  }
}

TEST_F(CliSessionValuesTest, ASessionFileWithoutItsSectionNamesTheSectionsItHolds) {
  const std::string file = SaveTask("TableToTable", File("moved.uld"));
  std::string text = FileText(file);
  // Renames the first [Load] header, six characters long, to [Convert], so the file has no [Load]
  // section left.
  text.replace(text.find("[Load]"), 6, "[Convert]");
  WriteText(file, text);

  const std::string said = RunRefused(file);
  EXPECT_THAT(said, HasSubstr("holds no section [Load]"));
  // The saved file holds these three sections, listed in this order.
  EXPECT_THAT(said, HasSubstr("sections found: [Convert], [SourceDB], [TargetDB]"));
}

TEST_F(CliSessionValuesTest, AQueryThatWouldChangeTheSourceIsRefusedAndASelectRuns) {
  const std::string file = SaveTask("QueryToTable", File("query.ulq"));
  // The first four statements write yet return rows like a select; the last two attach a file or
  // set a value. Each must be refused, with the query quoted in the message.
  const char* const writing[] = {
      "delete from src where id > 1 returning id, name",
      "insert into src values (9, 'x') returning id, name",
      "update src set name = 'x' returning id, name",
      "with gone(i) as (select 2) delete from src where id in gone returning id, name",
      "attach database 'other.db' as other",
      "pragma user_version = 5",
  };
  for (const char* sql : writing) {
    SCOPED_TRACE(sql);
    rtl::IniFile(file).WriteString("Load", "Sql", sql);
    std::filesystem::remove(LogFile());

    EXPECT_THAT(RunRefused(file), HasSubstr(std::string("Query: ") + sql));
  }

  // A plain select with a condition runs and appends rows 1 and 3 beside the kept 7.
  rtl::IniFile(file).WriteString("Load", "Sql", "select id, name from src where id <> 2");
  const CliResult result = Run({"session=" + file, "logfile=" + LogFile()});
  EXPECT_EQ(result.exitCode, 0) << result.err << FileText(LogFile());
  EXPECT_EQ(TargetRows(), (std::vector<Row>{{"1", "a"}, {"3", "c"}, {"7", "kept"}}));
}

} // namespace
} // namespace clitest
