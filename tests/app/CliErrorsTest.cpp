/*
 * Starts the built program with inputs it cannot act on and checks what it reports. Every run
 * except the help run must end with exit code 1 and exact or leading stderr text, and the log-file
 * test also finds the error line in the log. The fixture gives each test a SQLite file holding one
 * table, so the SQLite side of a logon can succeed and the failure comes from the case being
 * tested. Most runs pass both sides' logon keys through WithLogon or LogonParams and then one bad
 * key or file. Tests that point at the target, the session or the SQLite file also check that
 * these stay unchanged.
 */
#include "CliFixture.h"
#include "QueryRows.h"
#include "platform/rtl/Files.h"
#include "support/LocalSockets.h"
#include "support/SqliteFile.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

// Runs that cannot do what was asked: each ends with exit code 1 and says why on stderr and,
// where there is one, in the log file.

namespace clitest {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class CliErrorsTest : public CliTest {
protected:
  // Creating table s makes source.db a real SQLite database, so WithLogon(Sqlite(), ...) names an
  // existing source and the run fails only for the reason each test sets up.
  CliErrorsTest() { dbtest::ConnectSqliteFile(dir_, "source.db").ExecSQL("create table s (id integer)"); }

  std::string Sqlite() const { return File("source.db"); }
  // Asks the target schema through a separate connection, after the run has ended, whether the run
  // created the table. The name goes into a LIKE pattern, so it should hold no quote or wildcard.
  bool TargetHasTable(const std::string& table) const {
    dac::Connection check = schema_.Connect();
    return !QueryRows(check, "show tables like '" + table + "'").empty();
  }
};

TEST_F(CliErrorsTest, WithoutParametersAndWithoutADisplayItSaysHowToRunWithoutWindows) {
  const std::string noDisplay = "No display: start with parameters for a command-line run (see --help).\n";
  // No display named, and one named where no server answers (Qt says why before it gives up).
  for (const std::string display : {"", ":32123"}) {
    // Marks which of the two DISPLAY values a failed expectation came from.
    SCOPED_TRACE(display);
    CliOptions options = Options();
    // An empty value makes ChildEnvironment drop DISPLAY, so the first pass runs with no display
    // at all. The second pass names a display where no server answers.
    options.env["DISPLAY"] = display;
    const CliResult result = RunCli({}, options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    // With no display the message is the whole of stderr. With the unanswered display Qt writes
    // its own lines first, so only the end is compared.
    if (display.empty())
      EXPECT_EQ(result.err, noDisplay);
    else
      EXPECT_THAT(result.err, EndsWith(noDisplay));
  }
}

TEST_F(CliErrorsTest, HelpGoesToStdoutWithExitCodes) {
  for (const char* help : {"--help", "-h"}) {
    SCOPED_TRACE(help);
    const CliResult result = Run({help});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    // Help counts as a successful run: exit 0, nothing on stderr, and the usage text on stdout,
    // including the password key and the exit-code list.
    EXPECT_THAT(result.out, StartsWith("Usage: lithomere name=value"));
    EXPECT_THAT(result.out, HasSubstr("mysql_password="));
    EXPECT_THAT(result.out, HasSubstr("Exit codes:"));
  }
}

TEST_F(CliErrorsTest, AQtPlatformArgumentCountsAsAParameterAndNeedsNoDisplay) {
  // The Qt platform option counts as a parameter, so the no-display message is not shown. Because
  // no task is named, the run stops with the nothing-to-run message instead.
  const CliResult result = Run({"-platform", "xcb"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Nothing to run: give a workspace, session, source_sql, dest_sql or sql file.\n");
}

/// One run that fails: its arguments and the whole of stderr.
struct FailingRun {
  // The label SCOPED_TRACE shows when an expectation for this run fails.
  const char* name;
  std::vector<std::string> args;
  std::string err;
};

TEST_F(CliErrorsTest, EachFailingRunEndsWithExitOneAndItsMessage) {
  // An empty file must be rejected as a session, just as garbage bytes and a wrong extension are.
  rtl::WriteFileAtomically(File("empty.uld"), "");
  // The length 22 is given because the literal holds a NUL byte, and a std::string built from a
  // bare char pointer would stop there.
  rtl::WriteFileAtomically(File("garbage.uld"), std::string("\x7f"
                                                            "ELF\0\x01\x02[not a section\n\xff\xfe",
                                                            22));
  // This file has a Load section but no logon values. It is used by the mistyped-key run and by
  // the run that gives no logon keys.
  rtl::WriteFileAtomically(File("nologon.uld"), "[Load]\r\nSourceType=Table\r\nDestType=Table\r\n");
  // This text is the same as nologon.uld. Only the .txt extension differs, and that alone makes it
  // an invalid session file.
  rtl::WriteFileAtomically(File("task.txt"), "[Load]\r\nSourceType=Table\r\nDestType=Table\r\n");
  // SourceType=Nope makes the session model raise an error while it loads. The program passes that
  // error text to stderr as it is.
  rtl::WriteFileAtomically(File("unknown.uld"),
                           "[Load]\r\nConvertType=TableToTable\r\nSourceType=Nope\r\nDestType=Table\r\n");
  const std::string nothingToRun = "Nothing to run: give a workspace, session, source_sql, dest_sql or sql file.\n";
  // Each entry sets one failure and the whole of stderr it must produce. The last entry passes no
  // logon keys, so the program finds logon values neither on the command line nor in the file.
  const std::vector<FailingRun> runs = {
      {"missing session", WithLogon(Sqlite(), {"session=" + File("missing.uld")}),
       "session file: " + File("missing.uld") + " not exists.\n"},
      {"missing workspace", WithLogon(Sqlite(), {"workspace=" + File("missing.txt")}),
       "workspace file: " + File("missing.txt") + " not exists.\n"},
      {"empty session", WithLogon(Sqlite(), {"session=" + File("empty.uld")}),
       "invalid session file: " + File("empty.uld") + "\n"},
      {"garbage session", WithLogon(Sqlite(), {"session=" + File("garbage.uld")}),
       "invalid session file: " + File("garbage.uld") + "\n"},
      {"wrong extension", WithLogon(Sqlite(), {"session=" + File("task.txt")}),
       "invalid session file: " + File("task.txt") + "\n"},
      {"model raising while loading", WithLogon(Sqlite(), {"session=" + File("unknown.uld")}),
       "TDBToDBSessionObjectFactory.NewSourceOptions Error: Nope\n"},
      {"mistyped session key", WithLogon(Sqlite(), {"sesion=" + File("nologon.uld")}), nothingToRun},
      {"no logon source",
       {"session=" + File("nologon.uld")},
       "Can not logon Source DB, no cmd params, no ini values.\n"},
  };
  for (const FailingRun& run : runs) {
    SCOPED_TRACE(run.name);
    const CliResult result = Run(run.args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, run.err);
  }
}

TEST_F(CliErrorsTest, ErrorLinesAlsoReachTheLogFile) {
  // The session file does not exist, so the run stops before any work, after the log file has been
  // opened.
  const CliResult result = Run(WithLogon(Sqlite(), {"session=" + File("missing.uld"), "logfile=" + LogFile()}));
  EXPECT_EQ(result.exitCode, 1);
  // LogLines strips the leading "[stamp] " from each line. What is left starts with the level tag
  // "[error]" and a tab, and the error is the last line written.
  EXPECT_EQ(LogLines(LogFile()).back(), "[error]\tsession file: " + File("missing.uld") + " not exists.");
}

TEST_F(CliErrorsTest, AWrongPasswordFailsTheLogonAndAppearsNowhere) {
  const std::string password = "Wr0ng-pass-7731";
  std::vector<std::string> args = LogonParams(Sqlite());
  // In LogonParams index 4 is the mysql_password key, so only the password is made wrong.
  args[4] = "mysql_password=" + password;
  args.push_back("dest_sql=" + File("none.sql"));
  args.push_back("logfile=" + LogFile());
  const CliResult result = Run(args);

  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, StartsWith("Can not via cmd login database " + schema_.Name() + ". "));
  EXPECT_THAT(result.err, HasSubstr("Access denied"));
  // The wrong password must not show up on stderr, on stdout or in the log file, even though the
  // logon error itself is reported.
  for (const std::string& text : {result.err, result.out, FileText(LogFile())})
    EXPECT_THAT(text, Not(HasSubstr(password)));
}

TEST_F(CliErrorsTest, AClosedPortFailsTheLogon) {
  std::vector<std::string> args = LogonParams(Sqlite());
  // In LogonParams index 2 is the mysql_port key. Only the port changes, so the logon fails at the
  // connection and not at the credentials.
  args[2] = "mysql_port=" + std::to_string(localsockets::FreePortRun(1));
  args.push_back("dest_sql=" + File("none.sql"));
  const CliResult result = Run(args);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, StartsWith("Can not via cmd login database " + schema_.Name() + ". "));
}

TEST_F(CliErrorsTest, AnUnwritableLogStopsTheRunBeforeAnythingRuns) {
  rtl::WriteFileAtomically(File("dest.sql"), "create table made (id int);\n");
  const std::string log = File("no-such-folder/run.log");
  // The log's folder does not exist. The run must fail on the log before it runs dest.sql.
  const CliResult result = Run(WithLogon(Sqlite(), {"dest_sql=" + File("dest.sql"), "logfile=" + log}));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Can not write log file " + log + ": No such file or directory\n");
  // dest.sql would create table made. Its absence shows the script never ran.
  EXPECT_FALSE(TargetHasTable("made"));
}

TEST_F(CliErrorsTest, ALogThatIsTheSessionFileIsRefusedAndTheSessionStaysAsItWas) {
  const std::string session = File("task.uld");
  const std::string text = "[Load]\r\nSourceType=Table\r\nDestType=Table\r\n";
  rtl::WriteFileAtomically(session, text);
  // The "/./" spelling names the same file as session, so the refusal cannot come from comparing
  // the text of the two paths.
  const std::string otherSpelling = dir_.Path().string() + "/./task.uld";
  const CliResult result = Run(WithLogon(Sqlite(), {"session=" + session, "logfile=" + otherSpelling}));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Can not use log file " + otherSpelling + ": it is the session file " + session + ".\n");
  // The session text is unchanged, so the log was never opened on the session file.
  EXPECT_EQ(FileText(session), text);
}

TEST_F(CliErrorsTest, ALogThatIsTheSqliteDatabaseIsRefused) {
  const std::string before = FileText(Sqlite());
  const CliResult result =
      Run(WithLogon(Sqlite(), {"dest_sql=" + File("none.sql"), "logfile=" + dir_.Path().string() + "//source.db"}));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, HasSubstr(": it is the SQLite database " + Sqlite() + "."));
  // The SQLite file's bytes are unchanged after the refused run.
  EXPECT_EQ(FileText(Sqlite()), before);
}

TEST_F(CliErrorsTest, AStartUpFailureGoesToStderr) {
  // The settings file sits in the run's own settings folder below XDG_CONFIG_HOME, so only this
  // run reads it.
  std::filesystem::create_directories(AppFolder());
  // A settings file that claims UTF-16 and holds half a character.
  rtl::WriteFileAtomically(AppFolder() + "config.ini", std::string("\xff\xfe\x00\xd8"
                                                                   "A",
                                                                   5));
  const CliResult result = Run(WithLogon(Sqlite(), {"dest_sql=" + File("none.sql")}));
  EXPECT_EQ(result.exitCode, 1);
  // Only the start of the message is fixed. The reason that follows comes from the failed read.
  EXPECT_THAT(result.err, StartsWith("Can not read " + AppFolder() + "config.ini: "));
}

} // namespace
} // namespace clitest
