#include "base/StoreInfoMRUList.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "support/ConfigHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kMax = 5;

void WriteFile(const std::string& fileName, const std::string& text) {
  rtl::ForceDirectories(rtl::ExtractFilePath(fileName));
  rtl::WriteFileAtomically(fileName, text);
}

class StoreInfoMRUListTest : public ::testing::Test {
protected:
  std::string ListFile() const { return home.AppFolder() + "recent_task_list.txt"; }

  /// Writes the item's own file, as the owner of a recent list does, and adds the item.
  TStoreInfoDesc AddItem(TStoreInfoMRUList& list, const std::string& name, const std::string& fileTag) {
    const TStoreInfoDesc item{"2024-03-03 14:05:09", home.AppFolder() + fileTag + ".ini", name};
    WriteFile(item.FileName, "[x]\r\n");
    list.Add(item);
    return item;
  }

  std::vector<std::string> Names(const TStoreInfoMRUList& list) const {
    std::vector<std::string> names;
    TStoreInfoDesc item;
    for (int i = 0; i < list.Count(); ++i) {
      list.GetItem(i, item);
      names.push_back(item.ItemName);
    }
    return names;
  }

  testsupport::ConfigHome home;
};

TEST_F(StoreInfoMRUListTest, FullListDropsTheOldestLineAndDeletesItsFile) {
  TStoreInfoMRUList list("task", kMax);
  std::vector<TStoreInfoDesc> added;
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) added.push_back(AddItem(list, name, name));

  EXPECT_EQ(Names(list), (std::vector<std::string>{"f", "e", "d", "c", "b"}));
  EXPECT_FALSE(rtl::FileExists(added[0].FileName));
  for (std::size_t i = 1; i < added.size(); ++i) EXPECT_TRUE(rtl::FileExists(added[i].FileName)) << i;
  EXPECT_EQ(rtl::ReadFileBytes(ListFile()).substr(0, added[5].ToString().size() + 2), added[5].ToString() + "\r\n");
  EXPECT_EQ(Names(TStoreInfoMRUList("task", kMax)), Names(list));
}

TEST_F(StoreInfoMRUListTest, SameNameMovesToTopAndDeletesOnlyItsOldFile) {
  TStoreInfoMRUList list("task", kMax);
  std::vector<TStoreInfoDesc> added;
  for (const char* name : {"a", "b", "c", "d", "e"}) added.push_back(AddItem(list, name, name));

  const TStoreInfoDesc newer = AddItem(list, "b", "b2");

  EXPECT_EQ(Names(list), (std::vector<std::string>{"b", "e", "d", "c", "a"}));
  EXPECT_FALSE(rtl::FileExists(added[1].FileName));
  EXPECT_TRUE(rtl::FileExists(added[0].FileName));
  EXPECT_EQ(list.FindFileName("b"), newer.FileName);
}

TEST_F(StoreInfoMRUListTest, NamesDifferingInCaseAreTwoItemsButShareOneIndexEntry) {
  TStoreInfoMRUList list("task", kMax);
  const TStoreInfoDesc older = AddItem(list, "Name", "older");
  const TStoreInfoDesc newer = AddItem(list, "NAME", "newer");

  EXPECT_EQ(Names(list), (std::vector<std::string>{"NAME", "Name"}));
  EXPECT_TRUE(rtl::FileExists(older.FileName));
  EXPECT_EQ(list.FindFileName("name"), newer.FileName);
  EXPECT_EQ(TStoreInfoMRUList("task", kMax).FindFileName("name"), older.FileName);
}

TEST_F(StoreInfoMRUListTest, NameWithEqualsSignIsFoundAndNameWithBarIsCutWhenReadBack) {
  TStoreInfoMRUList list("task", kMax);
  const TStoreInfoDesc withEquals = AddItem(list, "user@host:3306:a=b", "eq");
  AddItem(list, "left|right", "bar");

  EXPECT_EQ(list.FindFileName("user@host:3306:a=b"), withEquals.FileName);
  EXPECT_EQ(Names(TStoreInfoMRUList("task", kMax)).front(), "left");
}

TEST_F(StoreInfoMRUListTest, LineBreakInANameCannotPlantALineThatDeletesAnotherFile) {
  // A logon's name is its description, e.g. an SQLite file path, which may hold line breaks.
  const std::string victim = home.AppFolder() + "not-an-item.txt";
  WriteFile(victim, "keep me");
  for (const char* lineBreak : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(lineBreak));
    WriteFile(ListFile(), "");
    const std::string name = std::string("/data/x") + lineBreak + "d|" + victim + "|planted/y.db";
    {
      TStoreInfoMRUList list("task", 2);
      AddItem(list, name, "own");
      EXPECT_EQ(list.FindFileName(name), home.AppFolder() + "own.ini");
    }
    TStoreInfoMRUList reread("task", 2);
    EXPECT_EQ(reread.Count(), 1);
    for (const char* tag : {"p1", "p2", "p3"}) AddItem(reread, tag, tag);
    EXPECT_TRUE(rtl::FileExists(victim));
  }
}

TEST_F(StoreInfoMRUListTest, OverlongFileLosesOneLinePerAddAndOnlyThatItemsFile) {
  std::vector<std::string> files;
  std::string text;
  for (int i = 0; i < kMax + 2; ++i) {
    files.push_back(home.AppFolder() + "f" + std::to_string(i) + ".ini");
    WriteFile(files.back(), "[x]\r\n");
    text += "d|" + files.back() + "|n" + std::to_string(i) + "\r\n";
  }
  WriteFile(ListFile(), text);

  TStoreInfoMRUList list("task", kMax);
  AddItem(list, "new", "new");

  EXPECT_EQ(list.Count(), kMax + 2);
  EXPECT_EQ(Names(list).back(), "n5");
  EXPECT_FALSE(rtl::FileExists(files[kMax + 1]));
  EXPECT_TRUE(rtl::FileExists(files[kMax - 1]));
}

TEST_F(StoreInfoMRUListTest, LineWithTooFewPartsFailsTheConstruction) {
  WriteFile(ListFile(), "2024-03-03 14:05:09|only two\r\n");
  EXPECT_THROW(TStoreInfoMRUList("task", kMax), rtl::Exception);
}

TEST(MRUListFileStore, ContainsIgnoresCase) {
  testsupport::ConfigHome home;
  TMRUListFileStore store(home.AppFolder() + "saved_tasks.txt", kMax);
  store.Add("/tmp/Task.uld");
  EXPECT_TRUE(store.Contains("/TMP/task.ULD"));
  EXPECT_FALSE(store.Contains("/tmp/other.uld"));
}

} // namespace
