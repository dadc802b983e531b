/*
 * Checks the text forms in which set-to-set conversions store their table pairs and per-table
 * field maps, and how a session reads, writes and applies them. The parser tests call
 * ParseFieldsMapItemInfos, TableMapsText and ParseTableMaps directly. NToNColumnOptionsTest builds
 * a SQLite source whose table names hold the separators of both formats, plus a SQLite target. It
 * then drives sessions through save and load, through loads of hand-written files, and through
 * ConfigOne and AfterConvertOne per item. Target indexes and the captured log show when indexes of
 * new tables are made.
 */
#include "convert/dest/DestOptions.h"
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/maps/FieldsMapStringTranslator.h"
#include "convert/maps/NToNItemMapOptions.h"
#include "convert/maps/TableItemMapDestColumnOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/options/TableMapsText.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/source/SourceOptions.h"
#include "convert/task/ConvertSession.h"

#include "HostileTableNames.h"
#include "SqliteSourceSide.h"
#include "TaskSides.h"
#include "base/log/Log.h"
#include "base/log/MemoryLogAppender.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "db/DBObjectFactory.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "ui/published/DBGlobalStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using converttest::ListOf;
using testsupport::SqliteName;

TEST(FieldsMapString, EntriesReadWithTheirOptionalParts) {
  struct Case {
    std::string text;
    std::vector<TFieldsMapItemInfo> items;
  };
  // Entries split at '|' and parts at ';': a selected flag, a source, a destination, then an
  // optional format and an optional last flag. Both -1 and True read as true and 0 as false; a
  // missing part stays empty or false. A part or a whole entry in double quotes may hold
  // separators, with a doubled quote standing for one. In the last case the first entry is quoted
  // whole and holds the quoted source p|q.
  const std::vector<Case> cases = {
      {"", {}},
      {"-1;a;a", {{true, "a", "a", "", false}}},
      {"-1;placed;placed;yyyy-mm-dd hh:nn:ss;-1|0;note;;;0",
       {{true, "placed", "placed", "yyyy-mm-dd hh:nn:ss", true}, {false, "note", "", "", false}}},
      {"True;a;b;dd/mm/yyyy", {{true, "a", "b", "dd/mm/yyyy", false}}},
      {"\"-1;\"\"p|q\"\";x\"|-1;\"s;t\";a=b", {{true, "p|q", "x", "", false}, {true, "s;t", "a=b", "", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseFieldsMapItemInfos(c.text), c.items);
  }
}

TEST(FieldsMapString, MalformedEntriesRaiseNamingNumberAndEntry) {
  // Messages number entries from 1 and quote the entry. A Boolean slot can be the first or the
  // fifth part. A trailing '|' leaves an empty second entry, which has too few parts.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"-1;a", "entry 1 \"-1;a\" has fewer than three parts"},
      {"-1;a;a|maybe;b;b", "entry 2 \"maybe;b;b\" holds \"maybe\" where a Boolean text belongs"},
      {"-1;a;a;;yes", "entry 1 \"-1;a;a;;yes\" holds \"yes\" where a Boolean text belongs"},
      {"-1;a;a|", "entry 2 \"\" has fewer than three parts"},
  };
  for (const auto& [text, message] : cases) {
    try {
      ParseFieldsMapItemInfos(text);
      // Reached only when parsing did not throw.
      ADD_FAILURE() << text;
    } catch (const rtl::EConvertError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
}

TEST(TableMapsText, NamesHoldingSeparatorsOrALeadingQuoteReadBackWhole) {
  // The names hold ';', '|', a leading quote, '=', ',', '#' and an apostrophe, and some
  // destinations hold blanks; all must come back unchanged.
  const std::vector<TItemMapItem> pairs = {
      {true, "p|q", "To Be Created"}, {false, "s;t", "a;b|c"}, {true, "\"lq", "\"x\""}, {true, "e=f", ""},
      {true, "a,b", "a b "},          {false, "#h", "plain"},  {true, "it's", "it's"},
  };
  TItemMapItems items;
  for (const TItemMapItem& pair : pairs) items.push_back(std::make_unique<TItemMapItem>(pair));
  const std::string text = TableMapsText(items);
  const std::vector<TItemMapItem> read = ParseTableMaps(text, "f.ula");
  ASSERT_EQ(read.size(), pairs.size()) << text;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(read[i].Selected, pairs[i].Selected) << i;
    EXPECT_EQ(read[i].SourceName, pairs[i].SourceName) << i;
    EXPECT_EQ(read[i].DestName, pairs[i].DestName) << i;
  }
  // Plain names are written as before: the flag as "-1" or "0", nothing quoted.
  TItemMapItems plain;
  plain.push_back(std::make_unique<TItemMapItem>(TItemMapItem{true, "orders", "orders"}));
  plain.push_back(std::make_unique<TItemMapItem>(TItemMapItem{false, "tmp", "To Be Created"}));
  EXPECT_EQ(TableMapsText(plain), "-1;orders;orders|0;tmp;To Be Created");
  // Older text with '#' between parts still reads, and an entry holding only a flag and a source
  // gets an empty destination.
  const auto older = ParseTableMaps("-1#orders#orders|0#tmp", "f.ula");
  ASSERT_EQ(older.size(), 2u);
  EXPECT_EQ(older[1].SourceName, "tmp");
  EXPECT_FALSE(older[1].Selected);
  EXPECT_EQ(older[1].DestName, "");
}

/// A SQLite source file with a few tables and a SQLite target, and a set-to-set session over them.
class NToNColumnOptionsTest : public testing::Test {
protected:
  NToNColumnOptionsTest() {
    // orders carries an index, so tests can watch it reach a new target table.
    source_.Exec("create table orders (id integer primary key, placed date, note varchar(20))");
    source_.Exec("create index by_note on orders (note)");
    source_.Exec("insert into orders values (1, '2024-01-02', 'x')");
    // SqliteName quotes each odd name for SQL.
    for (const char* table : {"p|q", "s;t", "\"lq", "e=f", "a,b"})
      source_.Exec("create table " + SqliteName(table) + " (id integer, v text)");
    // A target table that already exists, for pairs that map onto it.
    target_.Exec("create table existing (id integer, note varchar(20))");
    // Log lines are captured to check the index messages. The appender is removed in the
    // destructor because the default logger outlives the fixture.
    TLog::GetDefaultLogger().AddAppender(log_);
  }
  ~NToNColumnOptionsTest() override { TLog::GetDefaultLogger().RemoveAppender(log_); }

  std::unique_ptr<TConvertSession> NewSession() const {
    // Each call makes a separate session over the same factory, so one session can save and
    // another can load.
    auto session =
        std::make_unique<TConvertSession>(std::make_unique<TConvertTypeOptions>("TableSetToTableSet"), sessionFactory_);
    session->SetSessionFileSetting(SessionFileSettingOf(TConvertType::TableSetToTableSet));
    return session;
  }
  static TNToNItemMapOptions& Map(TConvertSession& session) {
    // A dynamic_cast to a reference throws std::bad_cast if the session holds another kind of map
    // options.
    return dynamic_cast<TNToNItemMapOptions&>(*session.ItemMapOptions);
  }
  static TTableItemMapDestColumnOptions& DestColumns(TConvertSession& session) {
    return dynamic_cast<TTableItemMapDestColumnOptions&>(*Map(session).DestColumnOptions);
  }
  static void Choose(TConvertSession& session, const std::vector<std::string>& tables) {
    // Marks the tables as chosen on the source set, as a user's choice would.
    dynamic_cast<TSchemaChoiceOptions&>(*dynamic_cast<TNItemSourceSetOptions&>(*session.SourceSetOptions).ChoiceOptions)
        .SetSelectedItems(ListOf(tables));
  }
  static void AddPair(TConvertSession& session, bool selected, const std::string& source, const std::string& dest) {
    // Appends a pair straight to the map's items, with no checks.
    Map(session).Items.push_back(std::make_unique<TItemMapItem>(TItemMapItem{selected, source, dest}));
  }
  std::vector<std::string> TargetIndexes(const std::string& table) {
    dac::Query query(target_.Factory().GetConnection());
    // The table name is bound as a parameter, so names holding quotes need no escaping.
    query.SetSQL("select name from sqlite_master where type = 'index' and tbl_name = :t order by name");
    query.ParamByName("t").SetString(table);
    query.Open();
    std::vector<std::string> names;
    for (; !query.Eof(); query.Next()) names.push_back(query.AsString(0));
    return names;
  }
  std::string File(const std::string& name) const { return source_.File(name); }
  bool Logged(const std::string& part) const { return log_.GetText().find(part) != std::string::npos; }

  converttest::SqliteSourceSide source_;
  converttest::SqliteSourceSide target_{converttest::SqliteSourceSide::Role::Target};
  // Built from source_ and target_, which are declared above it and so already exist.
  TDBToDBSessionObjectFactory sessionFactory_{converttest::SidesOf(source_, target_)};
  TMemoryLogAppender log_;
};

TEST_F(NToNColumnOptionsTest, PairsAndFieldsMapsSurviveSaveAndLoadWithOddNames) {
  auto saved = NewSession();
  Choose(*saved, {"p|q", "s;t", "\"lq", "e=f", "a,b"});
  AddPair(*saved, true, "p|q", "To Be Created");
  AddPair(*saved, false, "s;t", "x;y");
  AddPair(*saved, true, "\"lq", "\"lq");
  AddPair(*saved, true, "a,b", "a,b");
  // Source names and maps holding every separator of both formats, quotes and blanks.
  const std::vector<std::pair<std::string, std::string>> maps = {
      {"p|q", "-1;id;id;;0|-1;v;v w;yyyy-mm-dd hh:nn:ss;-1"},
      {"e=f", "\"-1;\"\"a;b\"\";c|d;;0\"|0;x;;;0"},
      {"\"lq", "-1;say \"hi\";\"\"\"q\";;0"},
      {"a,b", "-1;id;a,b=c;;0"},
      {"s;t", "-1;\tt;t;;0"},
  };
  // The maps quote parts that hold separators and double their quotes, as in the parser tests.
  for (const auto& [table, map] : maps) DestColumns(*saved).SetFieldsMap(table, map);
  saved->SaveToFile(File("odd.ula"));
  const std::string text = rtl::ReadFileBytes(File("odd.ula"));
  // In TableMaps an entry holding '|' is quoted whole. Parts holding ';' or a leading quote are
  // quoted one by one, with their quotes doubled, while a,b stays bare.
  EXPECT_NE(text.find("\nTableMaps=\"-1;p|q;To Be Created\"|0;\"s;t\";\"x;y\"|-1;\"\"\"lq\";\"\"\"lq\"|-1;a,b;a,b\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nIncludeAllSourceItems=0\n"), std::string::npos) << text;

  auto loaded = NewSession();
  loaded->LoadFromFile(File("odd.ula"));
  EXPECT_TRUE(loaded->IsSame(*saved));
  ASSERT_EQ(Map(*loaded).Items.size(), 4u);
  EXPECT_FALSE(Map(*loaded).Items[1]->Selected);
  EXPECT_EQ(Map(*loaded).Items[1]->DestName, "x;y");
  // Four pairs, three of them selected, give an item count of 3.
  EXPECT_EQ(loaded->GetItemCount(), 3);
  EXPECT_EQ(DestColumns(*loaded).FieldsMaps, DestColumns(*saved).FieldsMaps);
  for (const auto& [table, map] : maps) EXPECT_EQ(DestColumns(*loaded).GetFieldsMap(table), map) << table;
  // Lookup of a fields map ignores case.
  EXPECT_EQ(DestColumns(*loaded).GetFieldsMap("P|Q"), maps[0].second);

  // One map less: the maps differ, and so do the sessions.
  DestColumns(*loaded).SetFieldsMap("e=f", "");
  // Setting an empty map removes that table's entry, leaving four of the five.
  EXPECT_EQ(DestColumns(*loaded).FieldsMaps.Count(), 4);
  EXPECT_FALSE(loaded->IsSame(*saved));
}

TEST_F(NToNColumnOptionsTest, WithoutStoredPairsTheChosenTablesBecomeThePairs) {
  // An empty TableMaps, no TableMaps at all and an empty FieldsMaps all lead to the same pairs.
  // Each pair takes a SelectedItems name in order, is selected, and has an empty destination.
  for (const std::string keys : {"TableMaps=\n", "", "FieldsMaps=\n"}) {
    SCOPED_TRACE(keys);
    rtl::WriteFileAtomically(File("open.ula"),
                             "[Load]\nConvertType=TableSetToTableSet\nSelectedItems=\"p|q\",orders\n" + keys);
    auto session = NewSession();
    session->LoadFromFile(File("open.ula"));
    ASSERT_EQ(Map(*session).Items.size(), 2u);
    EXPECT_EQ(Map(*session).Items[0]->SourceName, "p|q");
    EXPECT_EQ(Map(*session).Items[1]->SourceName, "orders");
    EXPECT_TRUE(Map(*session).Items[1]->Selected);
    EXPECT_EQ(Map(*session).Items[1]->DestName, "");
    EXPECT_TRUE(DestColumns(*session).FieldsMaps.Empty());
  }
}

TEST_F(NToNColumnOptionsTest, MalformedMapsFailTheLoadWithTheirMessageAndLeaveTheFile) {
  const std::string file = File("bad.ula");
  // Messages name the key and the file, then the entry, and a FieldsMaps message also names the
  // table whose map failed. An empty first part, as in ';', is not a Boolean text either.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"TableMaps=-1;orders;orders|yes;pq;x\n",
       "\"TableMaps\" in \"" + file + "\": entry 2 \"yes;pq;x\" does not begin with a Boolean text"},
      {"TableMaps=-1;orders;orders|;|-1\n",
       "\"TableMaps\" in \"" + file + "\": entry 2 \";\" does not begin with a Boolean text"},
      {"TableMaps=-1;orders\nFieldsMaps=orders=-1;id;id,\"p|q=-1;id\"\n",
       "\"FieldsMaps\" in \"" + file + "\": the fields map of \"p|q\": entry 1 \"-1;id\" has fewer than three parts"},
      {"TableMaps=-1;orders\nFieldsMaps=orders=-1;id;id;;maybe\n",
       "\"FieldsMaps\" in \"" + file +
           "\": the fields map of \"orders\": entry 1 \"-1;id;id;;maybe\" holds \"maybe\" where a Boolean text "
           "belongs"},
  };
  for (const auto& [keys, message] : cases) {
    SCOPED_TRACE(keys);
    const std::string text = "[Load]\nConvertType=TableSetToTableSet\nSelectedItems=orders\n" + keys;
    // Written atomically so the text compared afterwards is exactly this.
    rtl::WriteFileAtomically(file, text);
    auto session = NewSession();
    try {
      session->LoadFromFile(file);
      ADD_FAILURE() << "loaded";
    } catch (const rtl::EConvertError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
    // A failed load leaves the file byte for byte as it was written.
    EXPECT_EQ(rtl::ReadFileBytes(file), text);
  }
}

TEST_F(NToNColumnOptionsTest, ANewTableMapsEveryColumnAndGetsItsIndexesOnlyAfterItsItem) {
  auto session = NewSession();
  Choose(*session, {"orders", "p|q"});
  AddPair(*session, true, "orders", "To Be Created");
  AddPair(*session, true, "p|q", "existing");
  TTableItemMapDestColumnOptions& columns = DestColumns(*session);

  // Item 0 maps orders to a table still to be created. The destination takes the source's name,
  // every column is selected and mapped, and the date column gets the auto detect format.
  session->ConfigOne(0);
  EXPECT_TRUE(columns.IsNewTable);
  EXPECT_EQ(Map(*session).Items[0]->DestName, "orders");
  const TDestOptions& dest = *session->DestSetOptions->DestOptions;
  EXPECT_EQ(dest.DestFieldNames, ListOf({"id", "placed", "note"}));
  EXPECT_EQ(session->SourceSetOptions->SourceOptions->SelectedColumnNames, ListOf({"id", "placed", "note"}));
  EXPECT_EQ(columns.GetFieldsMap("orders"), "-1;id;id;;0|-1;placed;placed;auto detect;0|-1;note;note;;0");
  // Indexes wait until the item is done.
  EXPECT_TRUE(TargetIndexes("orders").empty());
  session->AfterConvertOne(0);
  // SQLite index names are the database's, so the creator names it after its table too.
  EXPECT_EQ(TargetIndexes("orders"), std::vector<std::string>{"by_note_orders"});

  // An existing table without a stored map starts with nothing selected and no fields; its item
  // adds no index, not even the last table's again.
  session->ConfigOne(1);
  EXPECT_FALSE(columns.IsNewTable);
  EXPECT_TRUE(dest.DestFieldNames.Empty());
  EXPECT_TRUE(session->SourceSetOptions->SourceOptions->SelectedColumnNames.Empty());
  session->AfterConvertOne(1);
  EXPECT_FALSE(Logged("failed")) << log_.GetText();
  EXPECT_TRUE(TargetIndexes("existing").empty());

  // With a stored map the item takes the map's selection and fields.
  columns.SetFieldsMap("p|q", "0;id;;;0|-1;v;note;;0");
  session->ConfigOne(1);
  EXPECT_EQ(dest.DestFieldNames, ListOf({"note"}));
  EXPECT_EQ(session->SourceSetOptions->SourceOptions->SelectedColumnNames, ListOf({"v"}));
  EXPECT_EQ(session->SourceSetOptions->SourceOptions->Columns, ListOf({"1"}));
}

TEST_F(NToNColumnOptionsTest, IndexesOfATableWhoseItemFailedAreLoggedAsNotCreated) {
  auto session = NewSession();
  Choose(*session, {"orders", "p|q"});
  AddPair(*session, true, "orders", "To Be Created");
  AddPair(*session, true, "p|q", "existing");
  // Item 0 is configured, so its index is left pending until AfterConvertOne(0).
  session->ConfigOne(0);
  // The item failed: the run goes on to the next item without AfterConvertOne.
  session->ConfigOne(1);
  // AfterConvertOne of the next item gives up the earlier table's pending index and logs the
  // statement that was not run.
  session->AfterConvertOne(1);
  EXPECT_TRUE(TargetIndexes("orders").empty());
  EXPECT_TRUE(Logged("Index of table \"orders\" not created, the item of the table did not finish: create index"))
      << log_.GetText();

  // The last item of a run failing is reported when the session goes.
  log_.Clear();
  auto last = NewSession();
  Choose(*last, {"a,b"});
  AddPair(*last, true, "a,b", "To Be Created");
  // Dropping it first lets the item create a,b on the target afresh, with index ab_id added on the
  // source beforehand.
  target_.Exec("drop table if exists \"a,b\"");
  source_.Exec("create index ab_id on \"a,b\" (id)");
  last->ConfigOne(0);
  // Destroying the session while its last item is unfinished logs that item's pending index.
  last.reset();
  EXPECT_TRUE(Logged("Index of table \"a,b\" not created")) << log_.GetText();
}

} // namespace
