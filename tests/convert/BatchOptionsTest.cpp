/*
 * Tests the batch options that turn a saved session into a shell script. It covers deriving log
 * and script names from the session file, validating the three names and the source logon, and
 * writing a script that changes to the program's folder and runs it with quoted session and log
 * arguments. The fixture builds a SQLite source, a target with a MySQL logon, and a folder whose
 * name holds quotes, shell substitutions and an option-like word. Tests compare the exact script
 * text, check the permission bits of script and session, keep the password out of the script, and
 * show that a failed validation leaves the folder unchanged.
 */
#include "convert/session/BatchOptions.h"
#include "convert/session/LogonBatchOptions.h"

#include "convert/dest/DestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/task/ConvertSession.h"

#include "SqliteSourceSide.h"
#include "TaskSides.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "db/logon/MysqlDBLogonOption.h"
#include "db/logon/PasswordCrypt.h"
#include "db/logon/SqliteDBLogonOption.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"
#include "support/FolderSnapshot.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Keeps only the read, write and execute bits for owner, group and others.
unsigned FileMode(const std::string& path) { return static_cast<unsigned>(fs::status(path).permissions()) & 0777; }

// Only the suffix after the last dot of the file name itself is replaced, so "a.b.ula" gives
// "a.b.log". A dot in a folder name is ignored, and a name without a suffix gets one appended.
TEST(DeriveFileNames, ReplaceOnlyTheFinalSuffixOrAppend) {
  struct Case {
    std::string session, log, batch;
  };
  const std::vector<Case> cases = {
      {"/t/a.uld", "/t/a.log", "/t/a.sh"},
      {"/t/x.uld/a.uld", "/t/x.uld/a.log", "/t/x.uld/a.sh"},
      {"/t/x.uld/task", "/t/x.uld/task.log", "/t/x.uld/task.sh"},
      {"/t/a.b.ula", "/t/a.b.log", "/t/a.b.sh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.session);
    std::string log, batch;
    DeriveFileNames(c.session, log, batch);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(batch, c.batch);
  }
}

class BatchOptionsTest : public testing::Test {
protected:
  BatchOptionsTest() {
    target_.Exec("create table target (id integer)");
    source_.Exec("create table t (id integer)");
    // A quote, both forms of command substitution and an option-like word in the folder name mean
    // any quoting gap in the script would change what it runs.
    folder_ = source_.File("my dir 'q' $(touch pwned) `id` -x");
    fs::create_directories(folder_);
    sourceLogon_.Database = source_.File("source.db");
    targetLogon_.Username = "loader";
    // With saving switched on, the session file stores the password, which the test then looks for
    // in encrypted and plain form.
    targetLogon_.Password = "pa$$ 'word'";
    targetLogon_.SavePassword = true;
    targetLogon_.Server = "127.0.0.1";
    targetLogon_.Port = "3306";
    targetLogon_.Database = "dest";
    options_.SourceLogonOption = &sourceLogon_;
    options_.TargetLogonOption = &targetLogon_;
    // A quote in the folder and a dash opening the file name force the script to quote the folder
    // and to call the program as "./" plus its name.
    options_.ProgramPath = "/opt/litho 'm'/bin/-lithomere";
  }

  /// A saved table-to-table session in a file of that name.
  std::string SavedSession(const std::string& fileName) {
    TConvertSession session(std::make_unique<TConvertTypeOptions>("TableToTable"), sessionFactory_);
    session.SetSessionFileSetting(SessionFileSettingOf(TConvertType::TableToTable));
    dynamic_cast<TTableDestOptions&>(*session.DestSetOptions->DestOptions).SetTableName("target");
    session.SaveToFile(fileName);
    return fileName;
  }

  converttest::SqliteSourceSide source_;
  converttest::SqliteSourceSide target_{converttest::SqliteSourceSide::Role::Target};
  TDBToDBSessionObjectFactory sessionFactory_{converttest::SidesOf(source_, target_)};
  std::string folder_;
  TSqliteDBLogonOption sourceLogon_;
  TMysqlDBLogonOption targetLogon_;
  TLogonBatchOptions options_;
};

TEST_F(BatchOptionsTest, ScriptQuotesEveryArgumentAndHoldsNoPassword) {
  options_.SessionFile = SavedSession(folder_ + "/-task 'one' $(x) `y`.uld");
  DeriveFileNames(options_.SessionFile, options_.LogFile, options_.BatchFile);
  ASSERT_TRUE(options_.Validate()) << options_.ErrorText;
  options_.CreateBatchFile();

  // Inside a single-quoted argument, each quote becomes '\'': the quoting closes, an escaped quote
  // follows, and the quoting reopens.
  const std::string quotedFolder = "my dir '\\''q'\\'' $(touch pwned) `id` -x";
  const std::string stem = source_.File(quotedFolder) + "/-task '\\''one'\\'' $(x) `y`";
  EXPECT_EQ(rtl::ReadFileBytes(options_.BatchFile), "#!/bin/sh\n"
                                                    "cd '/opt/litho '\\''m'\\''/bin' || exit 1\n"
                                                    "'./-lithomere' 'session=" +
                                                        stem + ".uld' 'logfile=" + stem + ".log'\n");
  // The name goes to sh through the environment, so no quoting of the test's own is involved.
  ::setenv("BATCH_FILE", options_.BatchFile.c_str(), 1);
  // "sh -n" parses without running anything, so exit code 0 shows the script is valid shell.
  EXPECT_EQ(std::system("sh -n \"$BATCH_FILE\""), 0);
  // Only the owner may read, write and run the script.
  EXPECT_EQ(FileMode(options_.BatchFile), 0700u);

  const std::string script = rtl::ReadFileBytes(options_.BatchFile);
  const rtl::IniFile session(options_.SessionFile);
  const std::string storedPassword = session.ReadString("TargetDB", "Password", "");
  // The session file holds only the encrypted password, and neither the plain nor the encrypted
  // form appears in the script.
  EXPECT_EQ(storedPassword, EncryptPassword("pa$$ 'word'"));
  EXPECT_EQ(script.find("pa$$"), std::string::npos);
  EXPECT_EQ(script.find(storedPassword), std::string::npos);
  EXPECT_EQ(session.ReadString("SourceDB", "Database", ""), source_.File("source.db"));
  EXPECT_EQ(FileMode(options_.SessionFile), 0600u);

  // Saved again, the session and its backup stay private.
  SavedSession(options_.SessionFile);
  // Saving over an existing session must keep mode 0600 on the new file and on its ".bak" copy.
  EXPECT_EQ(FileMode(options_.SessionFile), 0600u);
  EXPECT_EQ(FileMode(options_.SessionFile + ".bak"), 0600u);
}

TEST_F(BatchOptionsTest, WithoutAProgramNamedTheScriptRunsTheCommandLineProgramThatStartedTheWindows) {
  options_.ProgramPath.clear();
  const std::string folder = source_.File("plain");
  fs::create_directories(folder);
  options_.SessionFile = SavedSession(folder + "/task.uld");
  DeriveFileNames(options_.SessionFile, options_.LogFile, options_.BatchFile);
  const std::string tail = " 'session=" + folder + "/task.uld' 'logfile=" + folder + "/task.log'\n";
  // Started as the windows by the command-line program, which said where it lies.
  {
    // The variable is set only inside this block, and the script runs the program it names, from
    // that program's folder.
    const testsupport::ScopedEnvironmentValue handedOver(kCommandLineProgramVariable, "/opt/lithomere/bin/lithomere");
    EXPECT_EQ(options_.BatchFileText(), "#!/bin/sh\ncd '/opt/lithomere/bin' || exit 1\n'./lithomere'" + tail);
  }
  // Started otherwise, the script runs this very program.
  const fs::path running = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(options_.BatchFileText(), "#!/bin/sh\ncd '" + running.parent_path().string() + "' || exit 1\n'./" +
                                          running.filename().string() + "'" + tail);
}

TEST_F(BatchOptionsTest, EachFailedCheckNamesItsCauseAndWritesNothing) {
  const std::string session = SavedSession(folder_ + "/task.uld");
  const std::string notSession = folder_ + "/notes.uld";
  rtl::WriteFileAtomically(notSession, "just text\n");
  const std::string log = folder_ + "/task.log";
  const std::string batch = folder_ + "/task.sh";
  struct Case {
    std::string sessionFile, logFile, batchFile, error;
    bool sourceInvalid = false;
  };
  // Each case breaks one input. The sameness check also catches one file reached through "..", as
  // in the case where the batch name resolves to the log file. The last case keeps all names valid
  // and fails only on the missing source database.
  const std::vector<Case> cases = {
      {"", log, batch, "Please enter sessoin file name."},
      {session, "", batch, "Please enter log file name."},
      {session, log, "", "Please enter batch file name."},
      {folder_ + "/none.uld", log, batch, "session file: " + folder_ + "/none.uld not exists."},
      {notSession, log, batch, "invalid session file: " + notSession},
      {session, session, batch, "Session file, log file and batch file must be different files."},
      {session, log, folder_ + "/../" + fs::path(folder_).filename().string() + "/task.log",
       "Session file, log file and batch file must be different files."},
      {session, log, session, "Session file, log file and batch file must be different files."},
      {session, log, batch, "File /nowhere/source.db not exists.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Comparing snapshots taken before and after each case proves a failed Validate wrote nothing.
    const auto before = testsupport::FolderSnapshot(folder_);
    sourceLogon_.Database = c.sourceInvalid ? "/nowhere/source.db" : source_.File("source.db");
    options_.SessionFile = c.sessionFile;
    options_.LogFile = c.logFile;
    options_.BatchFile = c.batchFile;
    EXPECT_FALSE(options_.Validate());
    EXPECT_EQ(options_.ErrorText, c.error);
    EXPECT_EQ(testsupport::FolderSnapshot(folder_), before);
  }
}

} // namespace
