/*
 * Tests the application singleton. TLithomere::Instance creates it and publishes both object
 * factories, the session object factory and the session manager through global pointers. Run, or a
 * failed construction, frees it and clears those pointers. Each test first sets up a ConfigHome,
 * and config.ini files written there show their settings reaching readers, table creators and
 * writers. Subclasses of TDBToDB override the database-kind hooks and the batch-file creator, to
 * force a failed construction and to follow the creator's lifetime.
 */
#include "app/Lithomere.h"
#include "base/log/LogUtils.h"
#include "convert/session/BatchFileCreator.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "convert/session/SessionManager.h"
#include "db/DBConvertObjectFactory.h"
#include "db/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "db/schema/TableCreator.h"
#include "db/schema/TableInfo.h"
#include "db/sql/UniSqlExecutor.h"
#include "db/transfer/DBReader.h"
#include "db/transfer/UniDBWriter.h"
#include "formats/TableStruct.h"
#include "platform/dac/Connection.h"
#include "support/ConfigHome.h"
#include "support/TempDir.h"
#include "support/WriteRows.h"
#include "ui/published/DBGlobalStore.h"
#include "ui/published/PublishedSessionObjects.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

// The application object: its one instance, what it publishes while it lives and withdraws
// when it goes.

namespace {

using testing::HasSubstr;

// Returns the message of a std::exception that action throws, or "no exception"; exceptions of
// other types pass through.
template <class F>
std::string ErrorOf(F&& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no exception";
}

// True when all four published pointers are null, as expected before the instance exists and after
// it is freed.
bool NothingPublished() {
  return TDBGlobalStore::SourceDBObjectFactory == nullptr && TDBGlobalStore::TargetDBObjectFactory == nullptr &&
         CurrentSessionObjectFactory == nullptr && PublishedSessionManager == nullptr;
}

TEST(App, ApplicationNameIsTheFileNameWithoutItsFirstLowerCaseExe) {
  // Only one trailing lower-case ".exe" is removed: ".EXE" stays, "a.exe.exe" loses a single one,
  // and a directory named "d.exe" does not count.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/usr/bin/lithomere", "lithomere"},
      {"/opt/x/lithomere.exe", "lithomere"},
      {"lithomere.EXE", "lithomere.EXE"},
      {"/d/a.exe.exe", "a.exe"},
      {"/d.exe/tool", "tool"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(TApp::ApplicationNameOf(path), name) << path;
}

TEST(App, TheInstancePublishesBothSidesAndRunFreesIt) {
  testsupport::ConfigHome home;
  // Before any instance exists, both accessors throw with these exact messages.
  EXPECT_EQ(ErrorOf([] { TConvertApp::GetInstance(); }), "TConvertApp not create.");
  EXPECT_EQ(ErrorOf([] { TApp::Instance(); }), "TApp not create.");

  TLithomere& app = TLithomere::Instance();
  // Every call returns the same object, also reachable as TDBConvertApp.
  EXPECT_EQ(&TLithomere::Instance(), &app);
  EXPECT_EQ(&TDBConvertApp::GetInstance(), &app);
  EXPECT_EQ(app.GetSourceDBType(), "SQLite");
  EXPECT_EQ(app.GetTargetDBType(), "MySQL");
  EXPECT_NE(app.GetSourceDBObjectFactory(), app.GetTargetDBObjectFactory());
  EXPECT_EQ(TDBGlobalStore::SourceDBObjectFactory, app.GetSourceDBObjectFactory());
  EXPECT_EQ(TDBGlobalStore::TargetDBObjectFactory, app.GetTargetDBObjectFactory());
  EXPECT_EQ(CurrentSessionObjectFactory, &app.GetSessionObjectFactory());
  EXPECT_EQ(PublishedSessionManager, &app.GetSessionManager());
  // Sessions the factory makes list their files in the session manager's saved tasks.
  EXPECT_EQ(app.GetSessionObjectFactory().SavedTasks, app.GetSessionManager().SavedTasks.get());
  // The session factory works on the same sides, with a conversion factory for each.
  const TDBSides& sides = app.GetSessionObjectFactory().DBSides();
  EXPECT_EQ(sides.Source, app.GetSourceDBObjectFactory());
  EXPECT_EQ(sides.Target, app.GetTargetDBObjectFactory());
  EXPECT_NE(sides.SourceConvert, nullptr);
  EXPECT_NE(sides.TargetConvert, nullptr);
  EXPECT_FALSE(TApp::IsGUIMode());
  // Neither side is connected: no information, no version lines.
  EXPECT_EQ(app.GetSourceDBInfo(), "");
  EXPECT_EQ(app.GetSystemInfo(), GetOSName());

  // This process has no parameters: the run shows how to start the program and fails.
  EXPECT_EQ(app.Run(), 1);
  // After Run, the instance is gone again and nothing stays published.
  EXPECT_EQ(ErrorOf([] { TConvertApp::GetInstance(); }), "TConvertApp not create.");
  EXPECT_TRUE(NothingPublished());
}

TEST(App, TheSettingsFileReachesTheReadersAndTheSessionsTheInstanceMakes) {
  testsupport::ConfigHome home;
  std::filesystem::create_directories(home.AppFolder());
  // ReadBuffer should reach the readers' fetch row count, and NotCreateEmptyExportFile should set
  // SkipEmptySources.
  std::ofstream(home.AppFolder() + "config.ini", std::ios::binary)
      << "[DBRead]\nReadBuffer=7\n[DBExport]\nNotCreateEmptyExportFile=1\n";
  // The instance is created only after config.ini exists, so it finds the settings.
  TLithomere& app = TLithomere::Instance();
  EXPECT_EQ(app.GetDBSettings().Read.ReadBuffer, 7);
  const TDBSides& sides = app.GetSessionObjectFactory().DBSides();
  EXPECT_EQ(sides.SourceConvert->CreateDataReader()->GetFetchRows(), 7);
  EXPECT_TRUE(app.GetSessionObjectFactory().SkipEmptySources);
}

// The [DBImport] keys reach what the sides make: a new table's column without a type gets the
// configured type, and a number written with a comma as its configured decimal separator
// arrives as that number (without the setting the comma is a thousands mark: 1234).
TEST(App, TheImportSettingsReachTheTablesAndRowsTheSidesMake) {
  testsupport::ConfigHome home;
  testsupport::TempDir dir;
  std::filesystem::create_directories(home.AppFolder());
  std::ofstream(home.AppFolder() + "config.ini", std::ios::binary)
      << "[DBImport]\nDefaultFieldType=varchar(77)\nDecimalSeparator=,\n";
  // A second connection to the same file reads back what the side itself writes.
  dac::Connection check("SQLite");
  check.SetDatabase(dir.File("t.db"));
  check.SetSpecificOption("ForceCreateDatabase", "True");
  check.Connect();
  TLithomere& app = TLithomere::Instance();
  TDBObjectFactory& side = *app.GetSourceDBObjectFactory();
  // Logs the source side on from a parameter list naming the file.
  side.GetDBLogon().LogonFromParams({"sqlite_database=" + dir.File("t.db")});

  const auto creator = TDBObjectFactory::CreateTableCreator(side.GetDBType(), side.GetImportSettings());
  creator->SetSqlExecutor(&side.GetSqlExecutor());
  TTableInfo info;
  info.TableName = "t";
  info.ColumnNames.Add("n");
  // The column has no type, so the creator falls back to DefaultFieldType.
  ASSERT_TRUE(creator->CreateTable(&info));
  EXPECT_EQ(dbtest::SelectRows(check, "select type from pragma_table_info('t')"),
            (std::vector<dbtest::Row>{{"varchar(77)"}}));

  const auto writer = app.GetSessionObjectFactory().DBSides().SourceConvert->CreateDataWriter();
  TTableStruct table;
  // Declared float, so "1,234" is parsed with the configured decimal comma.
  dbtest::DescribeTable(table, "SQLite", "t", "Append", {{"n", dac::FieldType::ftFloat}});
  writer->SetTableStruct(table);
  writer->BeforeWork();
  dbtest::WriteRows(*writer, {{"1,234"}});
  writer->AfterWork();
  // The side logs off before check reads the table.
  side.GetDBLogon().Logoff();
  EXPECT_EQ(dbtest::SelectRows(check, "select n from t"), (std::vector<dbtest::Row>{{"1.234"}}));
}

/// An application object whose database kinds cannot be set up.
class TBrokenApp : public TDBToDB {
public:
  static void Make() { Create(std::unique_ptr<TBrokenApp>(new TBrokenApp())); }

protected:
  void InitSourceDBType() override { SetSourceDBType("Sqlite"); }
  // Setting the source kind succeeds and the target kind throws, so construction fails after part
  // of the object is built.
  void InitTargetDBType() override { throw rtl::Exception("no target kind"); }
};

TEST(App, AFailedConstructionFreesWhatWasBuiltAndAbortsSilently) {
  testsupport::ConfigHome home;
  testing::internal::CaptureStderr();
  // The failure comes out as rtl::EAbort, with only the message line written to stderr.
  EXPECT_THROW(TBrokenApp::Make(), rtl::EAbort);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "no target kind\n");
  EXPECT_EQ(ErrorOf([] { TApp::Instance(); }), "TApp not create.");
  EXPECT_TRUE(NothingPublished());
}

/// A batch-file creator that tells when it goes.
class TMarkedCreator : public TBatchFileCreator {
public:
  // FFreed refers to a flag outside the object, so it can still be read after the creator is
  // destroyed.
  explicit TMarkedCreator(bool& freed) : FFreed(freed) {}
  ~TMarkedCreator() override { FFreed = true; }
  std::unique_ptr<TBatchFileCreateDialog> CreateDialog() override { return nullptr; }

private:
  bool& FFreed;
};

/// An application object of a level that has batch files, as the windowed program is.
class TAppWithBatchFiles : public TDBToDB {
public:
  static TAppWithBatchFiles& Make() {
    Create(std::unique_ptr<TAppWithBatchFiles>(new TAppWithBatchFiles()));
    // Create installs the object; the reference handed back is TApp::Instance cast to this type.
    return AppInstanceAs<TAppWithBatchFiles>(TApp::Instance());
  }
  // Created records the creator that NewBatchFileCreator returned; Freed turns true when that
  // creator is destroyed.
  inline static TBatchFileCreator* Created = nullptr;
  inline static bool Freed = false;

protected:
  void InitSourceDBType() override { SetSourceDBType("Sqlite"); }
  void InitTargetDBType() override { SetTargetDBType("My"); }
  std::unique_ptr<TBatchFileCreator> NewBatchFileCreator() override {
    auto creator = std::make_unique<TMarkedCreator>(Freed);
    Created = creator.get();
    return creator;
  }
};

TEST(App, TheSessionManagerGetsTheBatchFileCreatorOfTheLevelAndBothGoWithTheApplication) {
  testsupport::ConfigHome home;
  TAppWithBatchFiles& app = TAppWithBatchFiles::Make();
  ASSERT_NE(TAppWithBatchFiles::Created, nullptr);
  EXPECT_EQ(app.GetSessionManager().BatchFileCreator, TAppWithBatchFiles::Created);
  EXPECT_FALSE(TAppWithBatchFiles::Freed);
  testing::internal::CaptureStdout();
  // Run's console output is captured only to keep it out of the test log; the creator must be
  // freed along with the application.
  app.Run();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(TAppWithBatchFiles::Freed);
  EXPECT_TRUE(NothingPublished());
}

} // namespace
