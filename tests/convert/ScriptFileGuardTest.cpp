/*
 * Checks that a SQL-script destination refuses a script path that is, or resolves to, a file of
 * the task: the source database, a symlink to it, the target database reached through "..", the
 * session file, or a registered log file that does not exist yet. The refusal is an EIOError
 * thrown while the script is being prepared. The guarded file and any ".bak" beside it must be
 * left as they were, and a script path outside those files is then accepted. The fixture puts the
 * target SQLite database, holding table t, in the same folder as the source, which holds table s.
 */
#include "convert/dest/TableDestOptions.h"
#include "convert/files/SqlWriter.h"

#include "SqliteSourceSide.h"
#include "base/log/Clock.h"
#include "db/DBConvertObjectFactory.h"
#include "db/DBObjectFactory.h"
#include "db/DBSides.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

/// A SQLite source and a SQLite target in one folder, with a table t in the target.
class ScriptFileGuardTest : public ::testing::Test {
protected:
  void SetUp() override {
    dac::Connection& connection = target_.GetConnection();
    // The target database sits in the source's folder, so every guarded path in the test lives in
    // one place.
    connection.SetDatabase(source_.File("target.db"));
    connection.SetSpecificOption("ForceCreateDatabase", "True");
    connection.Connect();
    connection.ExecSQL("create table t (a text)");
    convert_.SetConnection(connection);
    source_.Exec("create table s (a text)");
  }
  TDBSides Sides() { return {&source_.Factory(), &source_.ConvertFactory(), &target_, &convert_}; }

  /// Prepares a script into file and starts it.
  void StartScript(TTableDestOptions& options, const std::string& file) {
    options.SetTableName("t");
    options.SetLoadType(TLoadType::Append);
    options.TableOptions.SaveTo = TSaveTo::SqlFile;
    options.TableOptions.SaveToSqlFile = file;
    options.TableOptions.SqlToSqlEncoding = "UTF-8";
    // The refusal is expected from these two steps, before any row is written.
    options.PrepareConvert(SystemClock());
    options.DataWriter->BeforeWork();
  }

  converttest::SqliteSourceSide source_;
  TDBObjectFactory target_{"SQLite"};
  TDBConvertObjectFactory convert_;
};

TEST_F(ScriptFileGuardTest, TheScriptNeverReplacesTheSessionTheLogOrADatabaseFileOfTheTask) {
  const std::string session = source_.File("task.ini");
  const std::string log = source_.File("run.log");
  std::filesystem::create_symlink(source_.File("source.db"), source_.File("link.db"));
  const struct {
    std::string file;
    std::string guarded;
  } cases[] = {
      {source_.File("source.db"), source_.File("source.db")},
      {source_.File("link.db"), source_.File("source.db")},
      {source_.File("sub/../target.db"), source_.File("target.db")},
      {session, session},
      {log, log}, // not made yet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TTableDestOptions options(Sides());
    options.TaskFiles.Add(log);
    // The session file exists from this save on and is one of the paths the script must not take.
    options.SaveToFile(session, "Dest");
    const bool existed = rtl::FileExists(c.guarded);
    // Reads the bytes beforehand so the check can prove the file was not rewritten.
    const std::string before = existed ? rtl::ReadFileBytes(c.guarded) : "";
    EXPECT_THROW(StartScript(options, c.file), rtl::EIOError);
    EXPECT_EQ(rtl::FileExists(c.guarded), existed);
    if (existed) {
      EXPECT_EQ(rtl::ReadFileBytes(c.guarded), before);
    }
    // No backup is made of the guarded file or of the path as given.
    EXPECT_FALSE(rtl::FileExists(c.guarded + ".bak"));
    EXPECT_FALSE(rtl::FileExists(c.file + ".bak"));
  }
  TTableDestOptions options(Sides());
  options.TaskFiles.Add(log);
  // A new file in the same folder is accepted; AfterWork finishes the script so the file exists.
  StartScript(options, source_.File("out.sql"));
  options.DataWriter->AfterWork();
  EXPECT_TRUE(rtl::FileExists(source_.File("out.sql")));
}

} // namespace
