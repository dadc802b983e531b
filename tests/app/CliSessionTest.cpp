/*
 * Builds conversion tasks in the test process, saves them as task files, runs the program on them
 * and checks the MariaDB schema, the log and the exit code. The fixture fills a SQLite table src
 * with three rows of edge values, and CreateTarget makes a matching MariaDB table.
 * SaveTableToTable or the set helpers save a task that reads src. Each test runs the program once
 * or more and compares TargetRows with ExpectedRows. Exit code 0 is a full run, 1 a run that could
 * not start or finish, and 2 a run in which rows or set items failed.
 */
#include "CliFixture.h"
#include "QueryRows.h"
#include "TaskWriter.h"
#include "app/DBConvertApp.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/maps/NToNItemMapOptions.h"
#include "convert/options/ItemMapItem.h"
#include "convert/session/BatchOptions.h"
#include "convert/session/LogonBatchOptions.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/QuerySourceOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "db/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "db/logon/DBLogonOption.h"
#include "support/HostileSqliteTables.h"
#include "support/KeyFingerprint.h"
#include "support/SqliteFile.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

// Session files saved as the program saves them, run by the program from a real SQLite file into
// the private MariaDB.

namespace clitest {
namespace {

using testing::HasSubstr;

/// Every byte value once.
std::string AllBytesHex() {
  // Writes bytes 0 to 255 in order as two uppercase hex digits each, 512 characters in all, for a
  // SQLite X'...' blob literal. For example, byte 171 gives 171 >> 4 = 10 and 171 & 15 = 11, so
  // "AB".
  static const char* const kDigits = "0123456789ABCDEF";
  std::string hex;
  for (int b = 0; b < 256; ++b) hex += {kDigits[b >> 4], kDigits[b & 15]};
  return hex;
}

// The same 256 bytes as raw characters: the value the blob must read back as in the target.
std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// Both casts are on references, so a session whose source set is not an item set with a schema
// choice throws std::bad_cast.
void SetChoice(TConvertSession& session, const rtl::StringList& tables) {
  dynamic_cast<TSchemaChoiceOptions&>(*dynamic_cast<TNItemSourceSetOptions&>(*session.SourceSetOptions).ChoiceOptions)
      .SetSelectedItems(tables);
}

/// The session's one destination: table, appended to, its columns matched by name.
void AppendInto(TConvertSession& session, const std::string& table) {
  // Throws std::bad_cast if the session's destination is not a single table.
  auto& dest = dynamic_cast<TTableDestOptions&>(*session.DestSetOptions->DestOptions);
  dest.SetTableName(table);
  dest.SetLoadType(TLoadType::Append);
  dest.Refresh();
  dest.AddAllFieldsAutoDetect();
}

class CliSessionTest : public CliTest {
protected:
  CliSessionTest() {
    dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
    source.ExecSQL("create table src (id integer, txt text, blb blob, big integer, dbl real, num text, dt text)");
    source.ExecSQL("insert into src values (1, 'h\xC3\xA9llo \"q\" ''s'' \\ \xF0\x9F\x98\x80 \t end', X'" +
                   AllBytesHex() +
                   "', 9223372036854775807, 0.1, '123456789012345678901234567890', '2024-02-29 23:59:59.123456')");
    // Empty text and an empty blob must stay empty, not become NULL. -9223372036854775808 is the
    // lowest 64-bit integer.
    source.ExecSQL("insert into src values (2, '', X'', -9223372036854775808, -2.5e300, "
                   "'-999999999999999999999999999999', '1970-01-01 00:00:00.000001')");
    // Every column is NULL here. ExpectedRows holds std::nullopt for each, so an empty string in
    // the target would fail the comparison.
    source.ExecSQL("insert into src values (3, null, null, null, null, null, null)");
  }

  std::string Sqlite() const { return File("source.db"); }
  // No SSH tunnel: the third member is std::nullopt, and the SSH test sets it on a copy.
  TargetLogon Target() const { return {testsupport::MysqlUser(), schema_.Name(), std::nullopt}; }
  // The column types are sized to hold rows 1 and 2 exactly: bigint for both 64-bit ends,
  // decimal(30,0) for the thirty-digit numbers, datetime(6) for microseconds and longblob for all
  // 256 bytes. The name goes between backticks as given.
  void CreateTarget(const std::string& table) const {
    schema_.Connect().ExecSQL("create table `" + table +
                              "` (id bigint, txt text, blb longblob, big bigint, dbl double, num decimal(30,0), "
                              "dt datetime(6))");
  }
  // Ordered by id so the rows line up with ExpectedRows, whose ids are 1, 2 and 3.
  std::vector<Row> TargetRows(const std::string& table) const {
    dac::Connection check = schema_.Connect();
    return QueryRows(check,
                     "select id, txt, blb, big, dbl, num, dt from " + testsupport::MysqlName(table) + " order by id");
  }
  // Each value is the text the query returns, with std::nullopt for NULL. The double -2.5e300 is
  // expected in that exponent form.
  static std::vector<Row> ExpectedRows() {
    return {
        {"1", "h\xC3\xA9llo \"q\" 's' \\ \xF0\x9F\x98\x80 \t end", AllBytes(), "9223372036854775807", "0.1",
         "123456789012345678901234567890", "2024-02-29 23:59:59.123456"},
        {"2", "", "", "-9223372036854775808", "-2.5e300", "-999999999999999999999999999999",
         "1970-01-01 00:00:00.000001"},
        {"3", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
  }
  /// A Table-to-Table task from src into an existing table, saved with its logons.
  std::string SaveTableToTable(const std::string& file, const std::string& table) const {
    TaskWriter writer(Sqlite(), Target());
    auto session = writer.NewSession("TableToTable");
    dynamic_cast<TTableSourceOptions&>(*session->SourceSetOptions->SourceOptions).SetTableName("src");
    AppendInto(*session, table);
    writer.Save(*session, file);
    // Returns file unchanged, so the caller can pass the path straight to session=.
    return file;
  }
};

TEST_F(CliSessionTest, TableToTableCopiesEveryValueExactly) {
  CreateTarget("dst");
  const std::string session = SaveTableToTable(File("copy.uld"), "dst");
  const CliResult result = Run({"session=" + session, "logfile=" + LogFile()});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(TargetRows("dst"), ExpectedRows());
  const std::vector<std::string> log = LogLines(LogFile());
  ASSERT_FALSE(log.empty());
  // The first log line is the session file's path after an [info] tag and a tab. The lines between
  // first and last are only searched for.
  EXPECT_EQ(log.front(), "[info]\t" + session);
  EXPECT_NE(std::find(log.begin(), log.end(), "Start Convert"), log.end()) << FileText(LogFile());
  // Three source rows, all counted, the all-NULL row included.
  EXPECT_NE(std::find(log.begin(), log.end(), "Total Convert Records: 3"), log.end());
  EXPECT_EQ(log.back(), "End Convert");
}

TEST_F(CliSessionTest, RowsAUniqueKeyRejectsMakeTheExitCodeTwo) {
  CreateTarget("dst");
  // The unique key exists before the task is saved, and ids 1, 2 and 3 go in only afterwards. So
  // each of the three source rows collides with a row already in dst.
  schema_.Connect().ExecSQL("alter table dst add unique key (id)");
  const std::string session = SaveTableToTable(File("copy.uld"), "dst");
  schema_.Connect().ExecSQL("insert into dst (id) values (1), (2), (3)");
  const CliResult result = Run({"session=" + session, "logfile=" + LogFile()});

  // Rejected rows do not stop the run; they turn its exit code into 2, and the log counts them.
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_THAT(FileText(LogFile()), HasSubstr(".  3 rows can not convert."));
}

TEST_F(CliSessionTest, AWorkspaceRunsEachSessionItNamesAndAMissingOneFailsTheRun) {
  for (const char* table : {"w1", "w2", "w3"}) CreateTarget(table);
  const std::string first = SaveTableToTable(File("one.uld"), "w1");
  const std::string second = SaveTableToTable(File("two.uld"), "w2");
  const std::string third = SaveTableToTable(File("three.uld"), "w3");
  const std::string missing = File("missing.uld");
  // The workspace list starts with a UTF-8 byte-order mark and uses CR LF. Between the existing
  // sessions it holds an empty line, a line of spaces and a missing session.
  std::ofstream(File("all.txt"), std::ios::binary) << "\xEF\xBB\xBF" << first << "\r\n\r\n"
                                                   << second << "\r\n"
                                                   << missing << "\r\n   \r\n"
                                                   << third << "\r\n";
  // Logon from the keys here.
  const CliResult withMissing = Run(WithLogon(Sqlite(), {"workspace=" + File("all.txt"), "logfile=" + LogFile()}));

  // A missing session gives exit code 1, yet the session listed after it still runs: w3 is filled
  // like w1 and w2.
  EXPECT_EQ(withMissing.exitCode, 1);
  EXPECT_THAT(withMissing.err, HasSubstr("session file: " + missing + " not exists.\n"));
  for (const char* table : {"w1", "w2", "w3"}) EXPECT_EQ(TargetRows(table), ExpectedRows()) << table;

  // Emptied so the second run's rows can again be compared with ExpectedRows.
  for (const char* table : {"w1", "w2", "w3"}) schema_.Connect().ExecSQL(std::string("truncate table ") + table);
  // This time the lines end in LF and the last name has no line end, yet it must still be read.
  std::ofstream(File("all.txt"), std::ios::binary) << "\xEF\xBB\xBF" << first << "\n\n" << second << "\n" << third;
  // Logon from the sections of the session named beside the workspace.
  const CliResult complete = Run({"workspace=" + File("all.txt"), "session=" + first});
  EXPECT_EQ(complete.exitCode, 0) << complete.err;
  for (const char* table : {"w1", "w2", "w3"}) EXPECT_EQ(TargetRows(table), ExpectedRows()) << table;
}

TEST_F(CliSessionTest, HostileValuesOnTheCommandLineArePassedAsGiven) {
  CreateTarget("dst");
  // The name holds spaces, both kinds of quote, an equals sign, a command substitution in both
  // shell forms and a four-byte UTF-8 character. The file names built from it must reach the
  // program unexpanded.
  const std::string name = "a b\"c'd=e$(touch marker)`touch tick`\xF0\x9F\x98\x80";
  const std::string session = SaveTableToTable(File(name + ".uld"), "dst");
  const std::string log = File(name + ".log");
  // The keys are spelled Session and LogFile here, and the run must still succeed with that
  // spelling.
  const CliResult result = Run({"Session=" + session, "LogFile=" + log});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(TargetRows("dst"), ExpectedRows());
  EXPECT_EQ(LogLines(log).front(), "[info]\t" + session);
  // Had any shell expanded $(...) or the backticks, marker or tick would now exist where File
  // looks.
  EXPECT_FALSE(std::filesystem::exists(File("marker")));
  EXPECT_FALSE(std::filesystem::exists(File("tick")));
}

TEST_F(CliSessionTest, AnItemFailingInASetMakesTheExitCodeTwo) {
  dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
  source.ExecSQL("create table src2 (id integer, txt text)");
  source.ExecSQL("insert into src2 values (1, 'x')");
  schema_.Connect().ExecSQL("create table all_rows (id bigint, txt text)");
  const std::string file = File("set.uls");
  {
    TaskWriter writer(Sqlite(), Target());
    auto session = writer.NewSession("TableSetToTable");
    rtl::StringList tables;
    tables.Add("src2");
    tables.Add("src");
    // src2 comes first and src second, so the failing item is not the first one in the set.
    SetChoice(*session, tables);
    AppendInto(*session, "all_rows");
    writer.Save(*session, file);
  }
  // The second table loses the columns the set's fields ask for.
  source.ExecSQL("alter table src rename to src_old");
  // The new src has only the column other, so the id and txt fields saved for all_rows have
  // nothing to read.
  source.ExecSQL("create table src (other integer)");
  const CliResult result = Run({"session=" + file, "logfile=" + LogFile()});

  // One failing item in a set gives exit code 2, not 1, and the log says Convert Failed.
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_THAT(FileText(LogFile()), HasSubstr("Convert Failed"));
}

TEST_F(CliSessionTest, NumbersArriveUnchangedUnderAGermanLocale) {
  CreateTarget("dst");
  const std::string session = SaveTableToTable(File("copy.uld"), "dst");
  CliOptions options = Options();
  // Under de_DE the decimal separator is a comma. The rows must still arrive as 0.1 and -2.5e300.
  options.env = {{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "de_DE.UTF-8"}};
  const CliResult result = RunCli({"session=" + session}, options);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(TargetRows("dst"), ExpectedRows());
}

TEST_F(CliSessionTest, ALogFailingMidRunFailsTheRunAndLeavesOnlyCommittedRows) {
  CreateTarget("dst");
  const std::string session = SaveTableToTable(File("copy.uld"), "dst");
  // The log already holds nearly as much as the process may write into one file: the first
  // lines fit, the run's lines do not.
  constexpr long kLimit = 64 * 1024;
  // 65536 - 120 = 65416 dots plus a newline make 65417 bytes, which leaves 119 bytes below the
  // limit.
  std::ofstream(LogFile(), std::ios::binary) << std::string(kLimit - 120, '.') << '\n';
  CliOptions options = Options();
  // Once a write passes this size, the test expects the system's File too large message on stderr.
  options.fileSizeLimit = kLimit;
  const CliResult result = RunCli({"session=" + session, "logfile=" + LogFile()}, options);

  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_THAT(result.err, HasSubstr(LogFile()));
  EXPECT_THAT(result.err, HasSubstr("File too large"));
  const std::vector<Row> rows = TargetRows("dst");
  // The rows may or may not be committed when the log fails, but the test accepts only no rows or
  // all three, never part of them.
  EXPECT_TRUE(rows.empty() || rows == ExpectedRows()) << rows.size() << " rows";
}

TEST_F(CliSessionTest, AnUnknownSshHostKeyIsRefusedUntilItsLineIsInKnownHosts) {
  CreateTarget("dst");
  const testsupport::SshServer ssh = testsupport::Ssh();
  const std::string session = SaveTableToTable(File("copy.uld"), "dst");
  // The same task, its target reached through the private sshd.
  TargetLogon tunnelled = Target();
  tunnelled.ssh = ssh;
  // Rewrites the logon sections of the saved file so the target is reached through the SSH server.
  WriteLogonSections(session, Sqlite(), tunnelled);
  // The program's own known hosts file in its application folder. The refused run must create
  // neither this file nor the user's.
  const std::string knownHosts = AppFolder() + "known_hosts";
  // The user's OpenSSH known hosts, in a home of the test's own.
  testsupport::TempDir home;
  const std::string userKnownHosts = home.File(".ssh/known_hosts");
  CliOptions options = Options();
  // HOME points at the temporary directory, so the user's ~/.ssh/known_hosts is a file the test
  // owns.
  options.env["HOME"] = home.Path().string();
  const std::string hostKeyFile = testsupport::ServiceValue("LITHOMERE_SSH_HOST_KEY");

  const CliResult refused = RunCli({"session=" + session}, options);
  EXPECT_EQ(refused.exitCode, 1);
  // The refusal names the database, the SSH step, the host key's fingerprint and the program's
  // known hosts file.
  EXPECT_THAT(refused.err, HasSubstr("Can not via ini login database " + schema_.Name() + ". At SSH connect: "));
  EXPECT_THAT(refused.err, HasSubstr("(fingerprint " + testsupport::FingerprintOfKeyFile(hostKeyFile) + ")"));
  EXPECT_THAT(refused.err, HasSubstr(knownHosts));
  EXPECT_FALSE(std::filesystem::exists(knownHosts));
  EXPECT_FALSE(std::filesystem::exists(userKnownHosts));
  // Nothing is written when the tunnel is refused.
  EXPECT_TRUE(TargetRows("dst").empty());

  // The line an administrator adds to Lithomere's file (the server's name and its public key, as
  // OpenSSH writes it), or the line OpenSSH keeps in the user's file with hashed names.
  const std::string serverLine = "[" + ssh.host + "]:" + std::to_string(ssh.port) + " " +
                                 testsupport::KeyOfKeyFile(hostKeyFile) + "\n";
  // The first pass puts the line in the program's file; the second puts it, hashed, in the user's
  // file. Each pass starts with an empty dst and no program file.
  for (const bool userFile : {false, true}) {
    SCOPED_TRACE(userFile ? "hashed in ~/.ssh/known_hosts" : "in Lithomere's file");
    schema_.Connect().ExecSQL("delete from dst");
    std::filesystem::remove(knownHosts);
    const std::string file = userFile ? userKnownHosts : knownHosts;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file) << serverLine;
    // Leaves the file readable and writable by its owner only.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    if (userFile) testsupport::HashKnownHostsFile(file);
    // A snapshot of the user's file, to show that an accepted run neither adds to it nor rewrites
    // it.
    const std::string userFileBefore = FileText(userKnownHosts);

    const CliResult passed = RunCli({"session=" + session, "logfile=" + LogFile()}, options);
    EXPECT_EQ(passed.exitCode, 0) << passed.err;
    EXPECT_EQ(TargetRows("dst"), ExpectedRows());
    EXPECT_EQ(FileText(userKnownHosts), userFileBefore);
    // The program's file exists only in the pass that wrote it. When the key is found in the
    // user's file, the run creates no file of its own.
    EXPECT_EQ(std::filesystem::exists(knownHosts), !userFile);
  }
}

TEST_F(CliSessionTest, TheBatchScriptOfASessionWithHostileNamesRunsWithSh) {
  CreateTarget("dst");
  // A leading dash, a space, both kinds of quote and two command substitutions. The generated
  // script must pass them to the program as plain data.
  const std::string name = "-a b'c\"$(touch marker)`touch tick`";
  const std::string session = SaveTableToTable(File(name + ".uld"), "dst");
  TLogonBatchOptions batch;
  batch.SessionFile = session;
  // The log and batch file names are derived from the session's name, so they carry the same
  // characters.
  DeriveFileNames(session, batch.LogFile, batch.BatchFile);
  batch.ProgramPath = LITHOMERE_EXE;
  {
    TaskWriter writer(Sqlite(), Target());
    TDBConvertApp& app = TDBConvertApp::GetInstance();
    // LoadFromLogon fills each logon option from its factory's connection and SSH settings. The
    // target password is then set and marked to be saved.
    batch.SourceLogonOption = app.GetSourceLogonOption();
    batch.TargetLogonOption = app.GetTargetLogonOption();
    app.GetSourceLogonOption()->LoadFromLogon(app.GetSourceDBObjectFactory()->GetConnection(),
                                              *app.GetSourceDBObjectFactory()->GetDBLogon().SSHConnection);
    app.GetTargetLogonOption()->LoadFromLogon(app.GetTargetDBObjectFactory()->GetConnection(),
                                              *app.GetTargetDBObjectFactory()->GetDBLogon().SSHConnection);
    app.GetTargetLogonOption()->Password = testsupport::MysqlUser().password;
    app.GetTargetLogonOption()->SavePassword = true;
    // Validate must pass before CreateBatchFile, and ErrorText says why when it does not.
    ASSERT_TRUE(batch.Validate()) << batch.ErrorText;
    batch.CreateBatchFile();
  }
  CliOptions options = Options();
  // The script is run by /bin/sh with its path as the only argument, not by the program itself.
  options.program = "/bin/sh";
  const CliResult result = RunCli({batch.BatchFile}, options);

  EXPECT_EQ(result.exitCode, 0) << result.err << FileText(batch.BatchFile);
  EXPECT_EQ(TargetRows("dst"), ExpectedRows());
  EXPECT_EQ(LogLines(batch.LogFile).front(), "[info]\t" + session);
  EXPECT_FALSE(std::filesystem::exists(File("marker")));
  EXPECT_FALSE(std::filesystem::exists(File("tick")));
}

/// The log's lines without the elapsed times, which differ from run to run.
std::vector<std::string> RunLines(const std::string& logFile) {
  std::vector<std::string> lines;
  for (const std::string& line : LogLines(logFile))
    if (line.find("Elapsed: ") == std::string::npos) lines.push_back(line);
  return lines;
}

TEST_F(CliSessionTest, QueryToTableCopiesAJoinWithACondition) {
  dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
  source.ExecSQL("create table kinds (id integer, label text)");
  source.ExecSQL("insert into kinds values (1, 'one'), (2, 'two'), (3, 'three')");
  schema_.Connect().ExecSQL("create table joined (id bigint, txt text, label text)");
  const std::string file = File("join.ulq");
  {
    TaskWriter writer(Sqlite(), Target());
    auto session = writer.NewSession("QueryToTable");
    // Joining on id and leaving out id 2 keeps row 1 with label one and row 3, whose text is NULL,
    // with label three.
    dynamic_cast<TQuerySourceOptions&>(*session->SourceSetOptions->SourceOptions)
        .SetSql("select s.id, s.txt, k.label from src s join kinds k on k.id = s.id where s.id <> 2");
    AppendInto(*session, "joined");
    writer.Save(*session, file);
  }
  const CliResult result = Run({"session=" + file, "logfile=" + LogFile()});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  dac::Connection check = schema_.Connect();
  EXPECT_EQ(QueryRows(check, "select id, txt, label from joined order by id"),
            (std::vector<Row>{{"1", ExpectedRows()[0][1], "one"}, {"3", std::nullopt, "three"}}));
  // With the elapsed times dropped, the log is fixed line for line, down to the query text and the
  // target in backticks.
  EXPECT_EQ(RunLines(LogFile()),
            (std::vector<std::string>{"[info]\t" + file, "Converting...", "Start Convert",
                                      "From Query: select s.id, s.txt, k.label from src s join kinds k on k.id = s.id "
                                      "where s.id <> 2",
                                      "To Table: `" + schema_.Name() + "`.`joined`", "Total Convert Records: 2",
                                      "End Convert"}));
}

TEST_F(CliSessionTest, TableSetToTableCopiesThreeTablesIntoOne) {
  dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
  // Names with a space, a single quote and a backtick, each put between double quotes for SQLite.
  for (const char* table : {"part a", "part'b", "part`c"}) {
    source.ExecSQL(std::string("create table \"") + table +
                   "\" (id integer, txt text, blb blob, big integer, dbl real, "
                   "num text, dt text)");
    source.ExecSQL(std::string("insert into \"") + table + "\" select * from src");
  }
  CreateTarget("all_rows");
  const std::string file = File("three.uls");
  {
    TaskWriter writer(Sqlite(), Target());
    auto session = writer.NewSession("TableSetToTable");
    rtl::StringList tables;
    for (const char* table : {"part a", "part'b", "part`c"}) tables.Add(table);
    SetChoice(*session, tables);
    AppendInto(*session, "all_rows");
    writer.Save(*session, file);
  }
  const CliResult result = Run({"session=" + file, "logfile=" + LogFile()});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::vector<Row> expected;
  for (const Row& row : ExpectedRows())
    for (int copy = 0; copy < 3; ++copy) expected.push_back(row);
  EXPECT_EQ(TargetRows("all_rows"), expected);
  const std::vector<std::string> lines = RunLines(LogFile());
  ASSERT_GE(lines.size(), 6u) << FileText(LogFile());
  // 3 tables × 3 rows = 9 records, and the set's summary is the last six lines.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()),
            (std::vector<std::string>{"Total Convert Records: 9", "End Convert", "Total 3 tables", "Converted 3 tables",
                                      "Succeeded 3 tables", "Failed (partly) 0 tables"}));
}

/// Set-to-set tasks over copies of src, each table to be created under its own name.
class CliSetToSetTest : public CliSessionTest {
protected:
  /// Copies src under each name, saves a task pairing each copy with "To Be Created" in the
  /// test's schema, and runs it.
  CliResult RunIntoCreatedTables(const std::vector<std::string>& names) {
    dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
    rtl::StringList chosen;
    for (const std::string& table : names) {
      // SqliteName quotes each name, and "as select" copies src's columns and rows.
      source.ExecSQL("create table " + testsupport::SqliteName(table) + " as select * from src");
      chosen.Add(table);
    }
    const std::string file = File("created.ula");
    {
      TaskWriter writer(Sqlite(), Target());
      auto session = writer.NewSession("TableSetToTableSet");
      SetChoice(*session, chosen);
      auto& map = dynamic_cast<TNToNItemMapOptions&>(*session->ItemMapOptions);
      for (const std::string& table : names)
        map.Items.push_back(std::make_unique<TItemMapItem>(TItemMapItem{true, table, "To Be Created"}));
      auto& container = dynamic_cast<TSchemaContainOptions&>(
          *dynamic_cast<TNItemDestSetOptions&>(*session->DestSetOptions).ContainOptions);
      // The created tables go into the test's schema and are appended to.
      container.SetSchema(schema_.Name());
      container.SetLoadType(TLoadType::Append);
      writer.Save(*session, file);
    }
    // Only the run's result is returned; the caller checks the tables.
    return Run({"session=" + file, "logfile=" + LogFile()});
  }
  std::vector<std::string> TargetTables() const {
    dac::Connection check = schema_.Connect();
    return testsupport::MysqlTables(check, schema_.Name());
  }
};

TEST_F(CliSetToSetTest, TablesAreCreatedUnderHostileNames) {
  // One name has a space, a backtick and both kinds of quote; the other has a two-byte UTF-8
  // character. Both must come back from the server unchanged.
  const std::vector<std::string> names = {"a b`c\"d'e", "s\xC3\xA9t"};
  const CliResult result = RunIntoCreatedTables(names);

  EXPECT_EQ(result.exitCode, 0) << result.err << FileText(LogFile());
  // The schema holds only the two created tables, under exactly these names.
  EXPECT_EQ(TargetTables(), names);
  for (const std::string& table : names) EXPECT_EQ(TargetRows(table), ExpectedRows()) << table;
  const std::vector<std::string> lines = RunLines(LogFile());
  ASSERT_GE(lines.size(), 4u) << FileText(LogFile());
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{"Total 2 tables", "Converted 2 tables", "Succeeded 2 tables",
                                      "Failed (partly) 0 tables"}));
}

TEST_F(CliSetToSetTest, ATableNameTheServerRefusesFailsItsItemAndMakesTheExitCodeTwo) {
  // MariaDB holds no 4-byte character in a name: that table is not created, the others are.
  const CliResult result = RunIntoCreatedTables({"smile \xF0\x9F\x98\x80", "plain"});

  // The name with a four-byte character fails its item. That gives exit code 2 and the server's
  // error in the log, while plain is still created and filled.
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_THAT(FileText(LogFile()), HasSubstr("Invalid utf8mb4 character string"));
  EXPECT_EQ(TargetTables(), std::vector<std::string>{"plain"});
  EXPECT_EQ(TargetRows("plain"), ExpectedRows());
}

} // namespace
} // namespace clitest
