/*
 * Checks how the DB-to-DB session object factory turns a convert type into its option classes and
 * raises for shapes and item types it cannot build. It also maps file extensions to session kinds
 * and file settings, builds sessions from files and hands its own settings on to the sessions it
 * makes. The fixture gives the factory two SQLite files, one as source and one as target. The
 * table-driven tests loop under SCOPED_TRACE so that a failure names its case.
 */
#include "base/mru/MRUListFileStore.h"
#include "convert/dest/1ItemDestSetOptions.h"
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/maps/1To1ItemMapOptions.h"
#include "convert/maps/NTo1ItemMapOptions.h"
#include "convert/maps/NToNItemMapOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/run/ConvertSessionExecutor.h"
#include "convert/run/LogConvertOutputer.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "convert/source/1ItemSourceSetOptions.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/QuerySourceOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"

#include "SqliteSourceSide.h"
#include "TaskSides.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "support/ErrorText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>

namespace {

class SessionObjectFactoryTest : public testing::Test {
protected:
  converttest::SqliteSourceSide source_;
  converttest::SqliteSourceSide target_{converttest::SqliteSourceSide::Role::Target};
  TDBToDBSessionObjectFactory factory_{converttest::SidesOf(source_, target_)};
};

TEST_F(SessionObjectFactoryTest, ConvertTypeChoosesTheSetsAndTheItemMap) {
  struct Case {
    std::string convertType;
    const std::type_info& sourceSet;
    const std::type_info& sourceOptions;
    const std::type_info& destSet;
    const std::type_info& itemMap;
    std::string setType;
  };
  // Table and Query sources get a one-item source set and TableSet an N-item one. The dest set
  // follows the dest type, the item map follows the shape, and the SetType of the source options
  // names that shape.
  const std::vector<Case> cases = {
      {"TableToTable", typeid(T1ItemSourceSetOptions), typeid(TTableSourceOptions), typeid(T1ItemDestSetOptions),
       typeid(T1To1ItemMapOptions), "SetType1To1"},
      {"QueryToTable", typeid(T1ItemSourceSetOptions), typeid(TQuerySourceOptions), typeid(T1ItemDestSetOptions),
       typeid(T1To1ItemMapOptions), "SetType1To1"},
      {"TableSetToTable", typeid(TNItemSourceSetOptions), typeid(TTableSourceOptions), typeid(T1ItemDestSetOptions),
       typeid(TNTo1ItemMapOptions), "SetTypeNTo1"},
      {"TableSetToTableSet", typeid(TNItemSourceSetOptions), typeid(TTableSourceOptions), typeid(TNItemDestSetOptions),
       typeid(TNToNItemMapOptions), "SetTypeNToN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.convertType);
    const TConvertTypeOptions options(c.convertType);
    const auto sourceSet = factory_.NewSourceSetOptions(options);
    const auto destSet = factory_.NewDestSetOptions(options);
    const auto itemMap = factory_.NewItemMapOptions(options);
    EXPECT_EQ(typeid(*sourceSet), c.sourceSet);
    EXPECT_EQ(typeid(*sourceSet->SourceOptions), c.sourceOptions);
    EXPECT_EQ(sourceSet->SourceOptions->SetType, c.setType);
    EXPECT_EQ(typeid(*destSet), c.destSet);
    // Every kind here writes into a table, so each dest set holds table dest options.
    EXPECT_EQ(typeid(*destSet->DestOptions), typeid(TTableDestOptions));
    EXPECT_EQ(typeid(*itemMap), c.itemMap);
  }
}

TEST_F(SessionObjectFactoryTest, UnknownShapesAndItemTypesRaiseNamingThem) {
  // "TableToTableSet" parses into item types but is none of the three shapes, so each shape-based
  // method raises with the options' AsString in its message.
  const TConvertTypeOptions destSetOnly("TableToTableSet");
  const std::string shape = destSetOnly.AsString();
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { factory_.NewSourceSetOptions(destSetOnly); },
       "TConvertSessionObjectFactory.NewSourceSetOptions Error ConvertTypeOptions: " + shape},
      {[&] { factory_.NewDestSetOptions(destSetOnly); },
       "TConvertSessionObjectFactory.NewDestSetOptions Error ConvertTypeOptions: " + shape},
      {[&] { factory_.NewItemMapOptions(destSetOnly); },
       "TConvertSessionObjectFactory.NewItemMapOptions Error ConvertTypeOptions: " + shape},
      {[&] { factory_.NewSourceOptions("Txt"); }, "TDBToDBSessionObjectFactory.NewSourceOptions Error: Txt"},
      {[&] { factory_.NewSourceSetChoiceOptions("Query"); },
       "TDBToDBSessionObjectFactory.NewSourceSetChoiceOptions Error: Query"},
      {[&] { factory_.NewDestOptions("table"); }, "TDBToDBSessionObjectFactory.NewDestOptions Error: table"},
      {[&] { factory_.NewDestSetContainOptions("Txt"); },
       "TDBToDBSessionObjectFactory.NewDestSetContainOptions Error: Txt"},
      {[&] { factory_.NewSourceSetOptions(TConvertTypeOptions("TxtSetToTable")); },
       "TDBToDBSessionObjectFactory.NewSourceOptions Error: Txt"},
  };
  for (const auto& [make, message] : cases) {
    try {
      make();
      // Reached only when the call returns normally; an exception of a type other than
      // rtl::Exception escapes the loop and fails the test.
      ADD_FAILURE() << message;
    } catch (const rtl::Exception& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
}

TEST_F(SessionObjectFactoryTest, ExtensionsNameTheSessionKindsWithTheirFileSettings) {
  struct Case {
    std::string file;
    bool isSessionFile;
    std::string convertType;
    std::string filter;
  };
  const std::vector<Case> cases = {
      {"/d/a.uld", true, "TableToTable", "Import From Table Session(*.uld)|*.uld"},
      {"/d/a.ulq", true, "QueryToTable", "Import From Query Session(*.ulq)|*.ulq"},
      {"/d/a.uls", true, "TableSetToTable", "Similar Tables To 1 Table Import Session(*.uls)|*.uls"},
      {"/d/a.ula", true, "TableSetToTableSet", "Batch Table Import Session(*.ula)|*.ula"},
      // The kind ignores letter case, a session file does not.
      {"/d/a.ULD", false, "TableToTable", "Import From Table Session(*.uld)|*.uld"},
      {"/d/a.uld.txt", false, "", ""},
      {"/d/x.uld/a", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(factory_.IsSessionFile(c.file), c.isSessionFile);
    // Per these cases only the final extension counts: ".uld.txt" and a ".uld" folder in the path
    // map to no kind, giving an empty convert type and an empty filter.
    const std::string convertType = factory_.GetConvertTypeByFileExt(rtl::ExtractFileExt(c.file));
    EXPECT_EQ(convertType, c.convertType);
    EXPECT_EQ(factory_.GetSessionFileSetting(ConvertTypeOfText(convertType)).Filter, c.filter);
  }
  // TableToTable sessions keep their task in the section Load.
  EXPECT_EQ(factory_.GetSessionFileSetting(TConvertType::TableToTable).SectionName, "Load");
  // One ext=kind line per kind in this order, each ending with a newline.
  EXPECT_EQ(factory_.SessionTypes.Text(), ".uld=TableToTable\n.ulq=QueryToTable\n.uls=TableSetToTable\n"
                                          ".ula=TableSetToTableSet\n");
}

TEST_F(SessionObjectFactoryTest, AFileOfAKnownExtensionWithoutTheTasksSectionMakesNoSession) {
  source_.Exec("create table t (id integer)");
  // One file has no section at all. The other holds the convert type under [Convert] but has no
  // [Load], so knowing the kind from the file is not enough. The message lists the sections found
  // in file order, or "none".
  const std::string plain = source_.File("plain.ula");
  rtl::WriteFileAtomically(plain, "; no section\r\n");
  const std::string moved = source_.File("moved.ula");
  rtl::WriteFileAtomically(moved, "[Convert]\r\nConvertType=TableSetToTableSet\r\n[Other]\r\n");

  // Loaded from defaults, such a task would run as nothing anybody saved.
  EXPECT_EQ(ErrorOf([&] { factory_.NewSessionFromFile(plain); }),
            "Session file \"" + plain + "\" holds no section [Load] to load the task from; sections found: none.");
  EXPECT_EQ(ErrorOf([&] { factory_.NewSessionFromFile(moved); }),
            "Session file \"" + moved +
                "\" holds no section [Load] to load the task from; sections found: [Convert], [Other].");
}

TEST_F(SessionObjectFactoryTest, FilesThatMakeNoSessionRaiseNamingTheFileOrTheType) {
  // An extension of no known kind is rejected as an invalid session file.
  const std::string unknown = source_.File("task.xyz");
  rtl::WriteFileAtomically(unknown, "; no section\r\n");
  const std::string legacy = source_.File("legacy.ula");
  // The legacy file's kind fails in NewDestOptions, naming "Txt" rather than the SelectFileSet
  // written in the file, so it makes no session.
  rtl::WriteFileAtomically(legacy, "[Load]\r\nConvertType=TableSetToSelectFileSet\r\nSourceType=TableSet\r\n"
                                   "DestType=SelectFileSet\r\n[Unload]\r\nFileType=csv\r\n");
  // A folder with a session extension gets the same "not exists" message as a missing file.
  const std::string folder = source_.File("folder.uld");
  std::filesystem::create_directory(folder);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {unknown, "invalid session file: " + unknown},
      {legacy, "TDBToDBSessionObjectFactory.NewDestOptions Error: Txt"},
      {source_.File("missing.uld"), "session file: " + source_.File("missing.uld") + " not exists."},
      {folder, "session file: " + folder + " not exists."},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    try {
      factory_.NewSessionFromFile(file);
      ADD_FAILURE() << "a session was made";
    } catch (const rtl::Exception& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
}

TEST_F(SessionObjectFactoryTest, SessionsListTheirFilesAndSkipEmptySourcesAsTheFactoryWasGiven) {
  TMRUListFileStore savedTasks(source_.File("saved_tasks.txt"), 5);
  // SavedTasks points at the test's own store, which outlives every session made here.
  factory_.SavedTasks = &savedTasks;
  factory_.SkipEmptySources = true;
  const auto session = factory_.NewSession(std::make_unique<TConvertTypeOptions>("TableToTable"));
  EXPECT_EQ(session->MRUStore, &savedTasks);
  EXPECT_TRUE(session->SkipEmptySources);
  // A same-type session made from a factory-built session keeps SkipEmptySources; the cast is
  // needed to read it.
  const auto same = session->NewSameTypeSession();
  EXPECT_TRUE(dynamic_cast<const TConvertSession&>(*same).SkipEmptySources);

  // With both fields reset, a session made afterwards gets no store and does not skip empty
  // sources.
  factory_.SavedTasks = nullptr;
  factory_.SkipEmptySources = false;
  const auto plain = factory_.NewSession(std::make_unique<TConvertTypeOptions>("TableToTable"));
  EXPECT_EQ(plain->MRUStore, nullptr);
  EXPECT_FALSE(plain->SkipEmptySources);
}

TEST_F(SessionObjectFactoryTest, ExecutorAndOutputerForACommandLineRun) {
  const auto executor = factory_.NewSessionExecutor("");
  EXPECT_NE(executor, nullptr);
  const auto outputer = factory_.NewOutputer("", source_.File("cmd.log"));
  EXPECT_EQ(outputer->GetLogFile(), source_.File("cmd.log"));
  // IsFileItemType matches case-sensitively: "Json" is a file item type, "json" and "Table" are
  // not.
  EXPECT_TRUE(TConvertSessionObjectFactory::IsFileItemType("Json"));
  EXPECT_FALSE(TConvertSessionObjectFactory::IsFileItemType("json"));
  EXPECT_FALSE(TConvertSessionObjectFactory::IsFileItemType("Table"));
}

} // namespace
