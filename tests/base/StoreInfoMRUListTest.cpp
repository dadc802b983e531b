/*
 * Tests the recent-item lists kept as text files in the settings folder. TStoreInfoMRUList keeps
 * one date|file|name line per item, newest first. It reads its file when constructed and rewrites
 * it on Add. It deletes the file of an item it drops or replaces, but only when that file lies
 * directly in the settings folder. Names holding bars or line breaks must not disturb other
 * entries.
 */
#include "base/mru/StoreInfoMRUList.h"

#include "base/mru/SqlMruList.h"

#include "platform/rtl/Files.h"
#include "support/ConfigHome.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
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
  // This is the file behind lists named "task"; the tests read it and plant lines in it.
  std::string ListFile() const { return home.AppFolder() + "recent_task_list.txt"; }

  /// Writes the item's own file, as the owner of a recent list does, and adds the item.
  TStoreInfoDesc AddItem(TStoreInfoMRUList& list, const std::string& name, const std::string& fileTag) {
    // Every item gets the same date, so only its name and file tell items apart. The file sits
    // directly in the settings folder, where a dropped item's file may be deleted.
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

  // Supplies the settings folder, via AppFolder, for the list file and for every item file.
  testsupport::ConfigHome home;
};

TEST_F(StoreInfoMRUListTest, FullListDropsTheOldestLineAndDeletesItsFile) {
  TStoreInfoMRUList list("task", kMax);
  std::vector<TStoreInfoDesc> added;
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) added.push_back(AddItem(list, name, name));

  // Six adds into a list of five push out a, the oldest, and a's file goes with it.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"f", "e", "d", "c", "b"}));
  EXPECT_FALSE(rtl::FileExists(added[0].FileName));
  for (std::size_t i = 1; i < added.size(); ++i) EXPECT_TRUE(rtl::FileExists(added[i].FileName)) << i;
  // The list file must start with the newest item's line and a CRLF. Comparing ToString().size() +
  // 2 bytes checks just that line.
  EXPECT_EQ(rtl::ReadFileBytes(ListFile()).substr(0, added[5].ToString().size() + 2), added[5].ToString() + "\r\n");
  // A fresh list with the same name reads back the same order, so each Add reaches the file.
  EXPECT_EQ(Names(TStoreInfoMRUList("task", kMax)), Names(list));
}

TEST_F(StoreInfoMRUListTest, SameNameMovesToTopAndDeletesOnlyItsOldFile) {
  TStoreInfoMRUList list("task", kMax);
  std::vector<TStoreInfoDesc> added;
  for (const char* name : {"a", "b", "c", "d", "e"}) added.push_back(AddItem(list, name, name));

  // Re-adding b with a new file moves b to the top. The list is not full, so only b's old file is
  // deleted and a stays.
  const TStoreInfoDesc newer = AddItem(list, "b", "b2");

  EXPECT_EQ(Names(list), (std::vector<std::string>{"b", "e", "d", "c", "a"}));
  EXPECT_FALSE(rtl::FileExists(added[1].FileName));
  EXPECT_TRUE(rtl::FileExists(added[0].FileName));
  EXPECT_EQ(list.FindFileName("b"), newer.FileName);
}

TEST_F(StoreInfoMRUListTest, EachNameFindsItsOwnFileAfterAddAndAfterReload) {
  // Names that differ in case, or by "=" against "~", are different items with files of their own.
  for (const auto& [first, second] : {std::pair{"db", "DB"}, std::pair{"a=b", "a~b"}}) {
    SCOPED_TRACE(std::string(first) + " / " + second);
    // Empties the list file so each pass starts with no items.
    WriteFile(ListFile(), "");
    TStoreInfoMRUList list("task", kMax);
    const TStoreInfoDesc one = AddItem(list, first, "first");
    const TStoreInfoDesc two = AddItem(list, second, "second");

    EXPECT_EQ(Names(list), (std::vector<std::string>{second, first}));
    TStoreInfoMRUList reread("task", kMax);
    for (const TStoreInfoMRUList* current : {&list, &reread}) {
      EXPECT_EQ(current->FindFileName(first), one.FileName);
      EXPECT_EQ(current->FindFileName(second), two.FileName);
    }
    EXPECT_TRUE(rtl::FileExists(one.FileName));
    EXPECT_TRUE(rtl::FileExists(two.FileName));
  }
}

TEST_F(StoreInfoMRUListTest, NameHoldingBarsReadsBackWhole) {
  const std::string name = "left|middle|right";
  {
    TStoreInfoMRUList list("task", kMax);
    AddItem(list, name, "bar");
  }
  TStoreInfoMRUList reread("task", kMax);
  // The bars inside the name come back as written, and a name made of only its first part is not
  // found.
  EXPECT_EQ(Names(reread), std::vector<std::string>{name});
  EXPECT_EQ(reread.FindFileName(name), home.AppFolder() + "bar.ini");
  EXPECT_EQ(reread.FindFileName("left"), "");
}

TEST_F(StoreInfoMRUListTest, DroppedNameIsNoLongerFound) {
  TStoreInfoMRUList list("task", 2);
  for (const char* name : {"a", "b", "c"}) AddItem(list, name, name);
  // FindFileName gives an empty string for a name that was pushed out of the list.
  EXPECT_EQ(list.FindFileName("a"), "");
  EXPECT_EQ(list.FindFileName("c"), home.AppFolder() + "c.ini");
}

TEST_F(StoreInfoMRUListTest, LineBreakInANameCannotPlantALineThatDeletesAnotherFile) {
  // A logon's name is its description, e.g. an SQLite file path, which may hold line breaks.
  const std::string victim = home.AppFolder() + "not-an-item.txt";
  WriteFile(victim, "keep me");
  for (const char* lineBreak : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(lineBreak));
    WriteFile(ListFile(), "");
    // After the break, the name holds text shaped like a list line naming victim. If that text
    // were read as a line of its own, the three adds into a list of two below would push it out
    // and delete victim.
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

  // The list file held seven lines against a maximum of five. One add leaves seven: the new item
  // plus n0 to n5. So only n6 and its file f6 are dropped, while f4 stays.
  EXPECT_EQ(list.Count(), kMax + 2);
  EXPECT_EQ(Names(list).back(), "n5");
  EXPECT_FALSE(rtl::FileExists(files[kMax + 1]));
  EXPECT_TRUE(rtl::FileExists(files[kMax - 1]));
}

TEST_F(StoreInfoMRUListTest, MalformedLinesAreSkippedAndLeaveTheFileAtTheNextRewrite) {
  const std::string good1 = "2024-03-03 14:05:09|" + home.AppFolder() + "g1.ini|first";
  const std::string good2 = "2024-03-03 14:05:10|" + home.AppFolder() + "g2.ini|second";
  // Around the two good lines, the file holds empty lines, one line with a single bar and one line
  // with no bars.
  WriteFile(ListFile(), "\r\n2024-03-03 14:05:09|only two\r\n" + good1 + "\r\nno bars at all\r\n\r\n" + good2 + "\r\n");

  TStoreInfoMRUList list("task", kMax);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(list.FindFileName("second"), home.AppFolder() + "g2.ini");

  const TStoreInfoDesc added = AddItem(list, "third", "g3");
  // The rewrite after Add keeps only the new line and the two good ones, in that order.
  EXPECT_EQ(rtl::ReadFileBytes(ListFile()), added.ToString() + "\r\n" + good1 + "\r\n" + good2 + "\r\n");
}

TEST_F(StoreInfoMRUListTest, OnlyFilesDirectlyInTheSettingsFolderAreDeleted) {
  // Entries of a hand-edited list naming files elsewhere: they leave the list, their files stay.
  testsupport::TempDir outside;
  const std::string victim = outside.File("victim.ini");
  WriteFile(victim, "keep me");
  std::filesystem::create_directories(home.AppFolder() + "sub");
  WriteFile(home.AppFolder() + "sub/nested.ini", "keep me");
  std::filesystem::create_directory_symlink(outside.Path(), home.AppFolder() + "linked");
  std::filesystem::create_symlink(victim, home.AppFolder() + "link.ini");
  // Each planted path lies outside the settings folder, reaches it through ".." or a link, or lies
  // in a subfolder.
  const std::vector<std::string> planted = {
      victim,                                                                           // absolute, elsewhere
      home.AppFolder() + "../../" + outside.Path().filename().string() + "/victim.ini", // "../"
      home.AppFolder() + "linked/victim.ini",                                           // through a linked folder
      home.AppFolder() + "link.ini",                                                    // a link to a file elsewhere
      home.AppFolder() + "sub/nested.ini",                                              // below the folder, not in it
  };
  // The planted entry leaves a list of one in one of two ways: an add with the same name replaces
  // it, or an add with another name pushes it out.
  for (const bool byReplacing : {true, false}) {
    SCOPED_TRACE(byReplacing ? "replaced by an item of the same name" : "pushed out of a full list");
    for (const std::string& fileName : planted) {
      SCOPED_TRACE(fileName);
      WriteFile(ListFile(), "d|" + fileName + "|planted\r\n");
      TStoreInfoMRUList list("task", 1);
      AddItem(list, byReplacing ? "planted" : "other", "own");
      EXPECT_EQ(list.Count(), 1);
      // A replaced entry now maps to the new own.ini, while a pushed-out entry is gone.
      EXPECT_EQ(list.FindFileName("planted"), byReplacing ? home.AppFolder() + "own.ini" : "");
      EXPECT_EQ(rtl::ReadFileBytes(victim), "keep me");
      EXPECT_EQ(rtl::ReadFileBytes(home.AppFolder() + "sub/nested.ini"), "keep me");
    }
  }
}

TEST(MRUListFileStore, ContainsComparesPathsExactly) {
  testsupport::ConfigHome home;
  TMRUListFileStore store(home.AppFolder() + "saved_tasks.txt", kMax);
  store.Add("/tmp/Task.uld");
  EXPECT_TRUE(store.Contains("/tmp/Task.uld"));
  // Contains matches paths exactly, including case.
  EXPECT_FALSE(store.Contains("/TMP/task.ULD"));
  EXPECT_FALSE(store.Contains("/tmp/other.uld"));
}

TEST(SqlMruList, ListsEveryAddNewestFirstUpToTen) {
  testsupport::ConfigHome home;
  {
    TSqlMruList list;
    // Eleven adds cycle through q0, q1 and q2, so the newest three are q1 (i = 10), q0 and q2.
    // Each line is 12 bytes plus CRLF, which gives the 42 bytes checked.
    for (int i = 0; i < TSqlMruList::kMaxCount + 1; ++i) list.Add("/work/q" + std::to_string(i % 3) + ".sql");
  }
  const std::string text = rtl::ReadFileBytes(home.AppFolder() + "sql_file_list.txt");
  EXPECT_EQ(text.substr(0, 42), "/work/q1.sql\r\n/work/q0.sql\r\n/work/q2.sql\r\n");
  // A reread list holds kMaxCount entries although only three paths differ, so repeated adds are
  // each kept.
  EXPECT_EQ(TSqlMruList().Store().Count(), TSqlMruList::kMaxCount);
}

} // namespace
