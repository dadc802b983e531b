/*
 * Checks N-item source sets, which hold a list of chosen tables and one source whose item changes
 * with SelectItem. It also checks the N-to-1 and N-to-N maps that walk such a set and configure a
 * destination for each item. SourceSetTest creates one single-column table per hostile name, with
 * column col<i>, so any read shows which table was picked. The tests cover saving and loading the
 * chosen tables from several keys, failing on a malformed TableMaps, carrying a column selection
 * to the next item, and naming destination tables for N-to-N pairs.
 */
#include "convert/dest/1ItemDestSetOptions.h"
#include "convert/dest/DestOptions.h"
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/maps/NTo1ItemMapOptions.h"
#include "convert/maps/NToNItemMapOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/source/SourceOptions.h"
#include "convert/source/TableSourceOptions.h"

#include "HostileTableNames.h"
#include "SqliteSourceSide.h"
#include "TaskSides.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using converttest::kHostileTableNames;
using converttest::ListOf;
using testsupport::SqliteName;

class SourceSetTest : public testing::Test {
protected:
  // Table i gets the column col<i>, so a column name identifies its table.
  SourceSetTest() {
    // Each table's one column names its table's position, so a read shows which table was read.
    for (std::size_t i = 0; i < kHostileTableNames.size(); ++i)
      source_.Exec("create table " + SqliteName(kHostileTableNames[i]) + " (col" + std::to_string(i) + " integer)");
  }

  std::string SessionFile() const { return source_.File("task.uls"); }
  void WriteSession(const std::string& text) const { rtl::WriteFileAtomically(SessionFile(), text); }

  converttest::SqliteSourceSide source_;
  converttest::SqliteSourceSide target_{converttest::SqliteSourceSide::Role::Target};
  // Built from both sides, so it must be declared after source_ and target_ to initialize after
  // them.
  TDBToDBSessionObjectFactory sessionFactory_{converttest::SidesOf(source_, target_)};
};

// For both set types, the chosen tables are saved as one comma-text SelectedItems line and load
// back in the same order. Selecting item i then points the source at that table, whose only column
// is col<i>.
TEST_F(SourceSetTest, HostileTableNamesSurviveSaveAndLoadOfEitherSetType) {
  for (const std::string setType : {"SetTypeNTo1", "SetTypeNToN"}) {
    SCOPED_TRACE(setType);
    TNItemSourceSetOptions saved("Table", setType, sessionFactory_);
    dynamic_cast<TSchemaChoiceOptions&>(*saved.ChoiceOptions).SetSelectedItems(ListOf(kHostileTableNames));
    saved.SaveToFile(SessionFile(), "Load");
    EXPECT_NE(
        rtl::ReadFileBytes(SessionFile()).find("\nSelectedItems=" + ListOf(kHostileTableNames).CommaText() + "\n"),
        std::string::npos);

    TNItemSourceSetOptions loaded("Table", setType, sessionFactory_);
    loaded.LoadFromFile(SessionFile(), "Load");
    EXPECT_TRUE(loaded.IsSame(saved));
    EXPECT_EQ(loaded.GetItems(), ListOf(kHostileTableNames));
    for (int i = 0; i < loaded.GetItemCount(); ++i) {
      loaded.SelectItem(i);
      EXPECT_EQ(loaded.SourceOptions->ItemName, kHostileTableNames[static_cast<std::size_t>(i)]);
      EXPECT_EQ(loaded.SourceOptions->ColumnNames.CommaText(), "col" + std::to_string(i));
    }
  }
}

// The first key that names any table wins, so an empty SelectedItems falls through to Tables.
// Single quotes stay part of the name 'x'. In TableMaps only entries whose leading flag is true
// (-1 or True) are chosen, and the 0 entry is skipped. With no key at all there are no items.
TEST_F(SourceSetTest, ChosenTablesComeFromTheFirstKeyThatNamesAny) {
  struct Case {
    std::string keys;
    std::vector<std::string> tables;
  };
  const std::vector<Case> cases = {
      {"SelectedItems=\"in ner\"\n", {"in ner"}},
      {"SelectedItems='x'\n", {"'x'"}},
      {"SelectedItems=\" lead\",plain,\"in ner\"\n", {" lead", "plain", "in ner"}},
      {"SelectedItems=\nTables=plain,\"say \"\"hi\"\"\"\n", {"plain", "say \"hi\""}},
      {"Collections=plain\n", {"plain"}},
      {"TableMaps=-1#plain#plain|0#it's#To Be Created|True#in ner#x\n", {"plain", "in ner"}},
      {"TableMaps=\n", {}},
      {"", {}},
  };
  // Gives the 'x' case a real table whose name includes the quotes.
  source_.Exec("create table \"'x'\" (col integer)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    WriteSession("[Load]\nConvertType=TableSetToTable\n" + c.keys);
    TNItemSourceSetOptions set("Table", "SetTypeNTo1", sessionFactory_);
    set.LoadFromFile(SessionFile(), "Load");
    EXPECT_EQ(set.GetItems(), ListOf(c.tables));
    EXPECT_EQ(set.GetItemCount(), static_cast<int>(c.tables.size()));
    if (!c.tables.empty()) {
      EXPECT_EQ(set.SourceOptions->ItemName, c.tables.front());
    }
  }
}

// Each bad entry throws EConvertError naming the key, the file and the entry by its 1-based
// position with its text. The session file stays byte for byte as written.
TEST_F(SourceSetTest, MalformedTableMapsFailsTheLoadNamingFileKeyAndEntryAndLeavesTheFile) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"-1;plain;plain|maybe;x;y", "entry 2 \"maybe;x;y\" does not begin with a Boolean text"},
      {"-1;plain;plain|-1", "entry 2 \"-1\" has no source table"},
      {"-1;plain;plain|0;plain;x|-1;;x", "entry 3 \"-1;;x\" has no source table"},
  };
  for (const auto& [tableMaps, fault] : cases) {
    const std::string text = "[Load]\nTableMaps=" + tableMaps + "\n";
    WriteSession(text);
    TNItemSourceSetOptions set("Table", "SetTypeNToN", sessionFactory_);
    try {
      set.LoadFromFile(SessionFile(), "Load");
      ADD_FAILURE() << "loaded " << tableMaps;
    } catch (const rtl::EConvertError& error) {
      EXPECT_EQ(std::string(error.what()), "\"TableMaps\" in \"" + SessionFile() + "\": " + fault);
    }
    EXPECT_EQ(rtl::ReadFileBytes(SessionFile()), text);
  }
}

// ConfigOne(i) selects source item i and marks the single destination as N-to-1. Only the first
// item sets IsFirstItem and only the last sets IsLastItem; the middle one sets neither.
TEST_F(SourceSetTest, NTo1ItemsMarkTheOneDestinationFirstAndLast) {
  TNItemSourceSetOptions sourceSet("Table", "SetTypeNTo1", sessionFactory_);
  dynamic_cast<TSchemaChoiceOptions&>(*sourceSet.ChoiceOptions).SetSelectedItems(ListOf({"plain", "it's", "a,b"}));
  T1ItemDestSetOptions destSet("Table", sessionFactory_);
  TNTo1ItemMapOptions map;
  map.SetSourceSetOptions(&sourceSet);
  map.SetDestSetOptions(&destSet);
  ASSERT_EQ(map.GetItemCount(), 3);
  const std::vector<std::pair<bool, bool>> firstLast = {{true, false}, {false, false}, {false, true}};
  for (int i = 0; i < 3; ++i) {
    map.ConfigOne(i);
    const TDestOptions& dest = *destSet.DestOptions;
    EXPECT_TRUE(dest.IsNTo1Item);
    EXPECT_EQ(std::make_pair(dest.IsFirstItem, dest.IsLastItem), firstLast[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(sourceSet.SourceOptions->ItemName, sourceSet.GetItems()[i]);
  }
}

// name is picked at index 1 in narrow before moving to wide, which has name at index 0. N-to-1
// finds it by name at "0". N-to-N without MapColumns clears the selection. N-to-N with MapColumns
// keeps index "1" and the name as they stand.
TEST_F(SourceSetTest, AUsersColumnSelectionFollowsTheNextItemByName) {
  source_.Exec("create table narrow (id integer, name text)");
  source_.Exec("create table wide (name text, id integer, extra text)");
  struct Case {
    std::string setType;
    bool mapColumns;
    std::string columns, names;
  };
  // N-to-1 keeps the chosen column by name; N-to-N starts each table with all of its own
  // columns unless the user mapped them.
  for (const Case& c : std::vector<Case>{
           {"SetTypeNTo1", false, "0", "name"}, {"SetTypeNToN", false, "", ""}, {"SetTypeNToN", true, "1", "name"}}) {
    SCOPED_TRACE(c.setType + (c.mapColumns ? " mapped" : ""));
    TNItemSourceSetOptions set("Table", c.setType, sessionFactory_);
    dynamic_cast<TSchemaChoiceOptions&>(*set.ChoiceOptions).SetSelectedItems(ListOf({"narrow", "wide"}));
    set.SelectItem(0);
    TSourceOptions& options = *set.SourceOptions;
    options.MapColumns = c.mapColumns;
    options.ClearSelectedColumns();
    options.AddSelectedColumn(1, "name");
    set.SelectItem(1);
    EXPECT_EQ(options.ColumnNames.CommaText(), "name,id,extra");
    EXPECT_EQ(options.Columns.CommaText(), c.columns);
    EXPECT_EQ(options.SelectedColumnNames.CommaText(), c.names);
  }
}

// The set saved here is N-to-1 and writes a MapColumns key. The test also builds a copy of the
// file without that key. N-to-N takes the selection only from a file that holds the key, while
// N-to-1 takes it either way.
TEST_F(SourceSetTest, AnNToNSetReadsItsColumnSelectionOnlyFromAFileThatHoldsMapColumns) {
  TNItemSourceSetOptions saved("Table", "SetTypeNTo1", sessionFactory_);
  dynamic_cast<TSchemaChoiceOptions&>(*saved.ChoiceOptions).SetSelectedItems(ListOf({"plain"}));
  saved.SelectItem(0);
  saved.SourceOptions->ClearSelectedColumns();
  saved.SourceOptions->AddSelectedColumn(0, "col7");
  saved.SaveToFile(SessionFile(), "Load");
  const std::string withKey = rtl::ReadFileBytes(SessionFile());
  const std::size_t key = withKey.find("MapColumns=");
  ASSERT_NE(key, std::string::npos);
  // Removes from the key through its line end, so the whole MapColumns line goes.
  const std::string withoutKey = withKey.substr(0, key) + withKey.substr(withKey.find('\n', key) + 1);

  struct Case {
    std::string setType, text, selected;
  };
  for (const Case& c : std::vector<Case>{
           {"SetTypeNToN", withKey, "col7"}, {"SetTypeNToN", withoutKey, ""}, {"SetTypeNTo1", withoutKey, "col7"}}) {
    SCOPED_TRACE(c.setType + (c.text == withKey ? " with MapColumns" : " without MapColumns"));
    WriteSession(c.text);
    TNItemSourceSetOptions loaded("Table", c.setType, sessionFactory_);
    loaded.LoadFromFile(SessionFile(), "Load");
    EXPECT_EQ(loaded.SourceOptions->SelectedColumnNames.CommaText(), c.selected);
  }
}

/// An N-to-N task over five pairs, the second and the fourth not converted.
class NToNMapTest : public SourceSetTest {
protected:
  // c/d, plain and a_b already exist on the target, so the pairs below resolve to existing tables.
  NToNMapTest() {
    source_.Exec("create table \"a/b\" (col integer)");
    // The tables a pair would create exist already: their creation comes with the column options.
    for (const char* table : {"\"c/d\"", "plain", "a_b"})
      target_.Exec("create table " + std::string(table) + " (col integer)");
    dynamic_cast<TSchemaChoiceOptions&>(*sourceSet_.ChoiceOptions)
        .SetSelectedItems(ListOf({"plain", "it's", "a/b", "in ner", "back`q"}));
    destSet_.ContainOptions->Refresh();
    AddPair(true, "plain", "To Be Created");
    AddPair(false, "it's", "");
    // Only pairs 0, 2 and 4 are selected, so the map has three items.
    AddPair(true, "a/b", "to be CREATED");
    AddPair(false, "in ner", "in ner");
    AddPair(true, "back`q", "c/d");
    map_.SetSourceSetOptions(&sourceSet_);
    map_.SetDestSetOptions(&destSet_);
  }

  void AddPair(bool selected, const std::string& source, const std::string& dest) {
    map_.Items.push_back(std::make_unique<TItemMapItem>(TItemMapItem{selected, source, dest}));
  }
  const TTableDestOptions& Dest() const { return dynamic_cast<const TTableDestOptions&>(*destSet_.DestOptions); }

  TNItemSourceSetOptions sourceSet_{"Table", "SetTypeNToN", sessionFactory_};
  TNItemDestSetOptions destSet_{"Table", sessionFactory_};
  TNToNItemMapOptions map_{TConvertTypeOptions("TableSetToTableSet"), sessionFactory_};
};

// ConfigOne counts selected pairs only, so item 1 is the third pair, a/b. Its "to be CREATED"
// (matched ignoring case) becomes the valid name a_b and is written back into the pair. Unselected
// pairs keep their DestName. Index 3 is past the three selected pairs and throws.
TEST_F(NToNMapTest, ItemsWalkTheSelectedPairsAndNameTheirDestinations) {
  ASSERT_EQ(map_.GetItemCount(), 3);
  struct Step {
    int item;
    std::string source, dest;
  };
  // A table to be created takes its source's name, made valid; an existing table keeps its own.
  for (const Step& step : std::vector<Step>{{1, "a/b", "a_b"}, {0, "plain", "plain"}, {2, "back`q", "c/d"}}) {
    map_.ConfigOne(step.item);
    EXPECT_EQ(sourceSet_.SourceOptions->ItemName, step.source);
    EXPECT_EQ(Dest().GetTableName(), step.dest);
    EXPECT_TRUE(Dest().IsNToNItem);
  }
  EXPECT_EQ(map_.Items[0]->DestName, "plain");
  EXPECT_EQ(map_.Items[1]->DestName, "");
  EXPECT_EQ(map_.Items[2]->DestName, "a_b");
  EXPECT_EQ(map_.Items[4]->DestName, "c/d");
  try {
    map_.ConfigOne(3);
    ADD_FAILURE();
  } catch (const rtl::Exception& error) {
    EXPECT_STREQ(error.what(), "TNToNItemMapOptions.GetOriginIndex(3)");
  }
}

// A pair whose source is not among the chosen tables makes ConfigOne throw with that name in
// quotes.
TEST_F(NToNMapTest, APairWhoseSourceIsNotChosenFailsNamingIt) {
  map_.Items[0]->SourceName = "gone";
  try {
    map_.ConfigOne(0);
    ADD_FAILURE();
  } catch (const rtl::Exception& error) {
    EXPECT_NE(std::string(error.what()).find("\"gone\""), std::string::npos) << error.what();
  }
}

// On the stored side, an empty DestName matches any destination. Otherwise destinations compare
// with case, and the selected flag and the source name, which is also case-sensitive, must match
// as well.
TEST(ItemMapItem, AStoredPairWithoutDestinationMatchesAnyDestination) {
  const TItemMapItem open{true, "t", ""};
  EXPECT_TRUE(open.IsSameItem({true, "t", "anything"}));
  EXPECT_FALSE(TItemMapItem({true, "t", "x"}).IsSameItem({true, "t", "X"}));
  EXPECT_FALSE(open.IsSameItem({false, "t", ""}));
  EXPECT_FALSE(open.IsSameItem({true, "T", ""}));
}

} // namespace
