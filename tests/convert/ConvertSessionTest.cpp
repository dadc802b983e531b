/*
 * Tests how a convert session saves and loads its task file. Files round-trip in every kind,
 * including table names that need quoting, and older keys or sections still load without the file
 * being rewritten. Saving keeps a backup of the previous content, foreign sections and keys, the
 * file mode and a single entry in the saved-tasks list. Sessions are built directly over an SQLite
 * source whose tables carry the hostile names and an SQLite target with a table "target". The
 * helpers cast into the concrete option classes of a kind.
 */
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/maps/NToNItemMapOptions.h"
#include "convert/options/ConvertMiscOptions.h"
#include "convert/options/ConvertRowsSelectOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/QuerySourceOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"

#include "HostileTableNames.h"
#include "SqliteSourceSide.h"
#include "TaskSides.h"
#include "base/mru/MRUListFileStore.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using converttest::kHostileTableNames;
using testsupport::SqliteName;

rtl::StringList HostileList() { return converttest::ListOf(kHostileTableNames); }

// Masking with 0777 keeps only the permission bits, so results compare directly with modes such as
// 0600.
unsigned FileMode(const std::string& path) { return static_cast<unsigned>(fs::status(path).permissions()) & 0777; }

class ConvertSessionTest : public testing::Test {
protected:
  ConvertSessionTest() {
    for (const std::string& name : kHostileTableNames)
      source_.Exec("create table " + SqliteName(name) + " (id integer, name text)");
    target_.Exec("create table target (id integer, name text)");
  }

  std::unique_ptr<TConvertSession> NewSession(const std::string& convertType) const {
    auto session =
        std::make_unique<TConvertSession>(std::make_unique<TConvertTypeOptions>(convertType), sessionFactory_);
    session->SetSessionFileSetting(SessionFileSettingOf(ConvertTypeOfText(convertType).value()));
    return session;
  }
  std::string File(const std::string& name) const { return source_.File(name); }

  converttest::SqliteSourceSide source_;
  converttest::SqliteSourceSide target_{converttest::SqliteSourceSide::Role::Target};
  TDBToDBSessionObjectFactory sessionFactory_{converttest::SidesOf(source_, target_)};
};

// Valid only for TableSet sources; dynamic_cast on a reference throws std::bad_cast for a one-item
// source set.
TSchemaChoiceOptions& Choice(TConvertSession& session) {
  return dynamic_cast<TSchemaChoiceOptions&>(
      *dynamic_cast<TNItemSourceSetOptions&>(*session.SourceSetOptions).ChoiceOptions);
}
// For kinds whose destination is a single table; other dest options make the cast throw
// std::bad_cast.
TTableDestOptions& TableDest(TConvertSession& session) {
  return dynamic_cast<TTableDestOptions&>(*session.DestSetOptions->DestOptions);
}

// A session kind, the extension its file is saved under, and the setup that fills a fresh session
// before saving.
struct SessionKindCase {
  std::string convertType;
  std::string ext;
  std::function<void(TConvertSession&)> setUp;
};

TEST_F(ConvertSessionTest, HostileNamesSurviveSaveAndLoadInEveryKind) {
  const std::vector<SessionKindCase> cases = {
      {"TableSetToTable", ".uls",
       [](TConvertSession& s) {
         Choice(s).SetSelectedItems(HostileList());
         TableDest(s).SetTableName("target");
       }},
      {"TableSetToTableSet", ".ula",
       [](TConvertSession& s) {
         Choice(s).SetSelectedItems(HostileList());
         dynamic_cast<TNToNItemMapOptions&>(*s.ItemMapOptions).SourceColumnOptions->SetItemsFromNames(HostileList());
         dynamic_cast<TSchemaContainOptions&>(*dynamic_cast<TNItemDestSetOptions&>(*s.DestSetOptions).ContainOptions)
             .SetLoadType(TLoadType::Append);
       }},
      {"TableToTable", ".uld",
       [](TConvertSession& s) {
         dynamic_cast<TTableSourceOptions&>(*s.SourceSetOptions->SourceOptions).SetTableName("say \"hi\"");
         TableDest(s).SetTableName("target");
       }},
      {"QueryToTable", ".ulq",
       [](TConvertSession& s) {
         dynamic_cast<TQuerySourceOptions&>(*s.SourceSetOptions->SourceOptions).QueryOptions.Sql =
             "select id, name from " + SqliteName("say \"hi\"") + " where name <> 'it''s'";
         TableDest(s).SetTableName("target");
       }},
  };
  for (const SessionKindCase& c : cases) {
    SCOPED_TRACE(c.convertType);
    const std::string file = File("task" + c.ext);
    auto saved = NewSession(c.convertType);
    c.setUp(*saved);
    saved->SaveToFile(file);
    // Only set kinds store SelectedItems, written as one comma-text line; that is checked on the
    // raw bytes before loading.
    const bool isSet = c.convertType.starts_with("TableSet");
    if (isSet) {
      EXPECT_NE(rtl::ReadFileBytes(file).find("\nSelectedItems=" + HostileList().CommaText() + "\n"),
                std::string::npos);
    }

    auto loaded = NewSession(c.convertType);
    loaded->LoadFromFile(file);
    EXPECT_TRUE(loaded->IsSame(*saved));
    // A freshly loaded session counts as unmodified.
    EXPECT_FALSE(loaded->IsModified());
    // After loading, the source column names are read from the source table, and every table here
    // has id and name.
    EXPECT_EQ(loaded->SourceSetOptions->SourceOptions->ColumnNames.CommaText(), "id,name");
    if (isSet) {
      EXPECT_EQ(Choice(*loaded).GetSelectedItems(), HostileList());
    } else {
      EXPECT_EQ(loaded->SourceSetOptions->GetCaption(), saved->SourceSetOptions->GetCaption());
    }
  }
}

TEST_F(ConvertSessionTest, FilesWithOlderKeysOrNoneLoad) {
  struct Case {
    std::string text;
    std::vector<std::string> tables;
  };
  // Cases in order: the older key Tables with a quoted entry. TableMaps entries joined by "|",
  // where only the -1-flagged ones ("it's" and "a,b") come back selected and "plain" does not. No
  // table key at all, which selects nothing. A lower-case [unload] section.
  const std::vector<Case> cases = {
      {"[Load]\nConvertType=TableSetToTableSet\nTables=plain,\"in ner\"\n", {"plain", "in ner"}},
      {"[Load]\nConvertType=TableSetToTableSet\nTableMaps=-1#it's#x|0#plain#y|-1#a,b#z\n", {"it's", "a,b"}},
      {"[Load]\nConvertType=TableSetToTableSet\n", {}},
      {"[unload]\nConvertType=TableSetToTableSet\nSelectedItems=plain\n", {"plain"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string file = File("older.ula");
    rtl::WriteFileAtomically(file, c.text);
    auto session = NewSession("TableSetToTableSet");
    // With the section name cleared, the section is taken from the file, which lets the [unload]
    // case load.
    session->SectionName.clear();
    session->LoadFromFile(file);
    rtl::StringList expected;
    for (const std::string& table : c.tables) expected.Add(table);
    EXPECT_EQ(Choice(*session).GetSelectedItems(), expected);
    EXPECT_EQ(session->GetItemCount(), static_cast<int>(c.tables.size()));
    // Loading leaves the file's bytes untouched, so older keys are not rewritten on load.
    EXPECT_EQ(rtl::ReadFileBytes(file), c.text);
  }
  auto blank = NewSession("TableSetToTable");
  EXPECT_TRUE(blank->IsBlank());
  rtl::WriteFileAtomically(File("none.uls"), "[Load]\nConvertType=TableSetToTable\n");
  // A file with no tables gives no items; once FileName is cleared the session reads as blank
  // again, and the section name stays "Load".
  blank->LoadFromFile(File("none.uls"));
  EXPECT_EQ(blank->GetItemCount(), 0);
  blank->FileName.clear();
  EXPECT_TRUE(blank->IsBlank());
  EXPECT_EQ(blank->SectionName, "Load");
}

TEST_F(ConvertSessionTest, UnloadSectionIsReadIntoASessionWithoutSection) {
  const std::string file = File("legacy.uld");
  rtl::WriteFileAtomically(file, "[unload]\nSourceTable=plain\nDestTable=target\nLoadRows=7\n");
  auto session = NewSession("TableToTable");
  session->SectionName.clear();
  session->LoadFromFile(file);
  // The section is reported as "Unload" though the file writes it in lower case, and its LoadRows
  // and DestTable keys are read.
  EXPECT_EQ(session->SectionName, "Unload");
  EXPECT_EQ(session->RowsSelectOptions->LoadRows, 7);
  EXPECT_EQ(TableDest(*session).GetTableName(), "target");
}

class SessionSaveTest : public ConvertSessionTest {
protected:
  SessionSaveTest() {
    session_ = NewSession("TableToTable");
    dynamic_cast<TTableSourceOptions&>(*session_->SourceSetOptions->SourceOptions).SetTableName("plain");
    TableDest(*session_).SetTableName("target");
  }
  std::string Task() const { return File("task.uld"); }

  std::unique_ptr<TConvertSession> session_;
};

TEST_F(SessionSaveTest, BackupHoldsThePreviousContentAndForeignKeysStay) {
  // The file exists beforehand with a foreign section and an extra key under [Load], both of which
  // saving must keep.
  rtl::WriteFileAtomically(Task(), "[SourceDB]\nDatabase=source.db\n\n[Load]\nExtraKey=kept\n", 0600);
  const std::string first = rtl::ReadFileBytes(Task());
  session_->SaveToFile(Task());
  EXPECT_EQ(rtl::ReadFileBytes(Task() + ".bak"), first);
  const std::string second = rtl::ReadFileBytes(Task());
  EXPECT_NE(second.find("[SourceDB]\nDatabase=source.db\n"), std::string::npos);
  EXPECT_NE(second.find("ExtraKey=kept"), std::string::npos);
  session_->RowsSelectOptions->LoadRows = 5;
  session_->SaveToFile(Task());
  // The second save's backup holds the first save's output, so the backup is always the content
  // just replaced.
  EXPECT_EQ(rtl::ReadFileBytes(Task() + ".bak"), second);
  EXPECT_EQ(FileMode(Task()), 0600u);
  EXPECT_EQ(FileMode(Task() + ".bak"), 0600u);
  // Both files keep mode 0600, and no ".saving" file is left behind.
  EXPECT_FALSE(rtl::FileExists(Task() + ".saving"));
}

TEST_F(SessionSaveTest, TheFileAndItsBackupArePrivateWithLogonSectionsElseKeepTheirMode) {
  struct Case {
    std::string text;
    unsigned mode, expected;
  };
  // A file with a [TargetDB] password is made 0600 even when it was 0644; otherwise its 0640 mode
  // is kept, and the backup always follows the file.
  for (const Case& c :
       std::vector<Case>{{"[TargetDB]\nPassword=x\n\n[Load]\n", 0644, 0600}, {"[Load]\nExtraKey=kept\n", 0640, 0640}}) {
    SCOPED_TRACE(c.text);
    rtl::WriteFileAtomically(Task(), c.text);
    fs::permissions(Task(), fs::perms(c.mode), fs::perm_options::replace);
    // Dropping the old backup makes each case's backup come from the text written just before.
    fs::remove(Task() + ".bak");
    session_->SaveToFile(Task());
    EXPECT_EQ(FileMode(Task()), c.expected);
    EXPECT_EQ(FileMode(Task() + ".bak"), c.expected);
    EXPECT_EQ(rtl::ReadFileBytes(Task() + ".bak"), c.text);
  }
}

TEST_F(SessionSaveTest, AFailingModelLeavesTheFileAsItWasAndNoCopy) {
  session_->SaveToFile(Task());
  const std::string before = rtl::ReadFileBytes(Task());
  // A mapped dest column whose name holds a line break makes the save raise EIOError, while the
  // file keeps its earlier bytes and no ".saving" file stays.
  session_->SourceSetOptions->SourceOptions->MapColumns = true;
  TableDest(*session_).AddDestItemRaw({"line\nbreak", "", "", false});
  EXPECT_THROW(session_->DoSaveToFile(Task()), rtl::EIOError);
  EXPECT_EQ(rtl::ReadFileBytes(Task()), before);
  EXPECT_FALSE(rtl::FileExists(Task() + ".saving"));
}

TEST_F(SessionSaveTest, ModifiedUntilSavedAndAfterAComparedChange) {
  // A session never saved counts as modified.
  EXPECT_TRUE(session_->IsModified());
  session_->SaveToFile(Task());
  auto loaded = NewSession("TableToTable");
  loaded->LoadFromFile(Task());
  EXPECT_FALSE(loaded->IsModified());
  loaded->RowsSelectOptions->SkipRows = 3;
  EXPECT_TRUE(loaded->IsModified());
  // SkipRows is set back first, so the next check proves that a change to ErrorsToAllow alone
  // marks the session modified.
  loaded->RowsSelectOptions->SkipRows = 0;
  loaded->MiscOptions->ErrorsToAllow = 4;
  EXPECT_TRUE(loaded->IsModified());
}

TEST_F(SessionSaveTest, SavingIntoANewFolderCreatesIt) {
  const std::string task = File("new/folder/task.uld");
  // The missing parent folders are created by the save.
  session_->SaveToFile(task);
  auto loaded = NewSession("TableToTable");
  loaded->LoadFromFile(task);
  EXPECT_TRUE(loaded->IsSame(*session_));
}

TEST_F(SessionSaveTest, SavedTasksListTheFileOnce) {
  TMRUListFileStore store(File("saved_tasks.txt"), 10);
  session_->SetMRUStore(&store);
  session_->SaveToFile(Task());
  session_->SaveToFile(Task());
  // Saving the same path twice lists it once, and the session's caption becomes that path.
  ASSERT_EQ(store.Count(), 1);
  EXPECT_EQ(store.GetItem(0), Task());
  EXPECT_EQ(session_->GetCaption(), Task());
}

} // namespace
