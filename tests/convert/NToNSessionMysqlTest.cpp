#include "convert/dest/DestOptions.h"
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/maps/NToNItemMapOptions.h"
#include "convert/maps/TableItemMapDestColumnOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/run/GridDataConverter.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/task/ConvertSession.h"

#include "ItemRun.h"
#include "MysqlTargetSide.h"
#include "SqliteSourceSide.h"
#include "TaskSides.h"
#include "base/log/Clock.h"
#include "base/log/Log.h"
#include "base/log/MemoryLogAppender.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "db/TableCreationAhead.h"
#include "db/schema/MysqlDBDictionary.h"
#include "platform/dac/Connection.h"
#include "support/HostileSqliteTables.h"
#include "support/MysqlKiller.h"
#include "support/MysqlSchema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Set-to-set sessions from a real SQLite file into the private MariaDB: every destination table
// created from its source table when its item comes up, its indexes added after its rows, the
// pairs and column maps kept in the session file for the next run.

namespace {

using testsupport::HostileTable;
using testsupport::Indexes;
using testsupport::MysqlName;

/// The target's own dictionary, counting how often it lists a schema's tables.
class TListCountingDictionary : public TMysqlDBDictionary {
public:
  rtl::StringList GetTables(const std::string& schema) override {
    ++Lists;
    return TMysqlDBDictionary::GetTables(schema);
  }
  int Lists = 0;
};

/// The target side of a task seen through TListCountingDictionary; everything else is the side's.
class TListCountingSide : public TDBObjectFactory {
public:
  explicit TListCountingSide(TDBObjectFactory& side) : TDBObjectFactory(side.GetDBType()), FSide(side) {
    Dictionary.SetConnection(side.GetConnection());
  }
  TDBDictionary& GetDictionary() const override { return Dictionary; }
  TDBLogon& GetDBLogon() const override { return FSide.GetDBLogon(); }
  TUniSqlExecutor& GetSqlExecutor() const override { return FSide.GetSqlExecutor(); }

  mutable TListCountingDictionary Dictionary;

private:
  TDBObjectFactory& FSide;
};

class NToNSessionMysqlTest : public testing::Test {
protected:
  NToNSessionMysqlTest() { TLog::GetDefaultLogger().AddAppender(log_); }
  ~NToNSessionMysqlTest() override { TLog::GetDefaultLogger().RemoveAppender(log_); }

  /// Tables of these names, each of a key column holding one row, to be created under their names.
  static std::vector<HostileTable> KeyedTables(std::initializer_list<const char*> names) {
    std::vector<HostileTable> tables;
    for (const char* name : names)
      tables.push_back(
          {name, "id integer primary key", {"id"}, {std::string("insert into ") + name + " values (1)"}, {}, name});
    return tables;
  }
  void CreateSources(const std::vector<HostileTable>& tables) {
    testsupport::CreateHostileTables(source_.Factory().GetConnection(), tables);
  }

  std::unique_ptr<TConvertSession> NewSession() const {
    auto session =
        std::make_unique<TConvertSession>(std::make_unique<TConvertTypeOptions>("TableSetToTableSet"), sessionFactory_);
    session->SetSessionFileSetting(SessionFileSettingOf(TConvertType::TableSetToTableSet));
    return session;
  }
  /// A session choosing the tables, each to be created, into the target schema.
  std::unique_ptr<TConvertSession> SessionOver(const std::vector<HostileTable>& tables) const {
    auto session = NewSession();
    rtl::StringList names;
    for (const HostileTable& table : tables) names.Add(table.name);
    dynamic_cast<TSchemaChoiceOptions&>(
        *dynamic_cast<TNItemSourceSetOptions&>(*session->SourceSetOptions).ChoiceOptions)
        .SetSelectedItems(names);
    for (const HostileTable& table : tables)
      Map(*session).Items.push_back(std::make_unique<TItemMapItem>(TItemMapItem{true, table.name, "To Be Created"}));
    Container(*session).SetSchema(target_.Schema());
    Container(*session).SetLoadType(TLoadType::Append);
    return session;
  }
  static TNToNItemMapOptions& Map(TConvertSession& session) {
    return dynamic_cast<TNToNItemMapOptions&>(*session.ItemMapOptions);
  }
  static TTableItemMapDestColumnOptions& DestColumns(TConvertSession& session) {
    return dynamic_cast<TTableItemMapDestColumnOptions&>(*Map(session).DestColumnOptions);
  }
  static TSchemaContainOptions& Container(TConvertSession& session) {
    return dynamic_cast<TSchemaContainOptions&>(
        *dynamic_cast<TNItemDestSetOptions&>(*session.DestSetOptions).ContainOptions);
  }
  /// Saves the session and loads the file into a new one, which must equal it.
  std::unique_ptr<TConvertSession> SavedAndLoaded(TConvertSession& session, const std::string& name) const {
    session.SaveToFile(source_.File(name));
    auto loaded = NewSession();
    loaded->LoadFromFile(source_.File(name));
    EXPECT_TRUE(loaded->IsSame(session));
    return loaded;
  }

  /// Runs every item as the session executor does; between(i) runs after item i's rows and
  /// before its AfterConvertOne. An item whose ConfigOne fails is failed and not converted.
  std::vector<converttest::ItemOutcome> RunAll(TConvertSession& session,
                                               const std::function<void(int)>& between = nullptr) {
    TGridDataConverter converter(*session.ConvertItem, SystemClock());
    std::vector<converttest::ItemOutcome> outcomes;
    converter.StartRun();
    for (int i = 0; i < session.GetItemCount(); ++i) {
      try {
        session.ConfigOne(i);
      } catch (const std::exception& e) {
        // The executor fails the item and goes on with the next.
        converttest::ItemOutcome failed;
        failed.failed = true;
        failed.error = e.what();
        outcomes.push_back(failed);
        continue;
      }
      outcomes.push_back(converttest::RunConfiguredItem(converter));
      if (between) between(i);
      session.AfterConvertOne(i);
    }
    session.EndItems();
    converter.EndRun();
    return outcomes;
  }

  std::vector<std::string> TargetTables() {
    dac::Connection check = target_.Connect();
    return testsupport::MysqlTables(check, target_.Schema());
  }
  /// The target's tables once they are these, or as they are after ten seconds: a table made
  /// over another connection may still be on its way.
  std::vector<std::string> TargetTablesOnceThey(const std::vector<std::string>& expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<std::string> tables = TargetTables();
    while (tables != expected && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      tables = TargetTables();
    }
    return tables;
  }
  Indexes TargetIndexes(const std::string& table) {
    dac::Connection check = target_.Connect();
    return testsupport::MysqlIndexes(check, target_.Schema(), table);
  }
  std::vector<std::string> SourceRows(const HostileTable& table) {
    return testsupport::SqliteRows(source_.Factory().GetConnection(), table);
  }
  std::vector<std::string> TargetRows(const HostileTable& table) {
    dac::Connection check = target_.Connect();
    return testsupport::MysqlRows(check, table);
  }

  converttest::SqliteSourceSide source_;
  converttest::MysqlTargetSide target_;
  TListCountingSide countingTarget_{target_.Factory()};
  TDBToDBSessionObjectFactory sessionFactory_{
      TDBSides{&source_.Factory(), &source_.ConvertFactory(), &countingTarget_, &target_.ConvertFactory()}};
  TMemoryLogAppender log_;
};

TEST_F(NToNSessionMysqlTest, HostileTablesAreCreatedCopiedIndexedAfterTheirRowsAndReplacedByTheStoredMaps) {
  const std::vector<HostileTable> tables = testsupport::HostileTables();
  CreateSources(tables);
  auto built = SessionOver(tables);
  auto first = SavedAndLoaded(*built, "hostile.ula");

  const auto primaryOnly = [](const Indexes& indexes) {
    Indexes primary;
    if (indexes.count("PRIMARY")) primary["PRIMARY"] = indexes.at("PRIMARY");
    return primary;
  };
  std::vector<converttest::ItemOutcome> outcomes = RunAll(*first, [&](int i) {
    const HostileTable& table = tables[static_cast<std::size_t>(i)];
    SCOPED_TRACE(table.name);
    EXPECT_TRUE(DestColumns(*first).IsNewTable);
    EXPECT_EQ(Map(*first).Items[static_cast<std::size_t>(i)]->DestName, table.destName);
    EXPECT_EQ(TargetIndexes(table.destName), primaryOnly(table.indexes));
  });
  std::vector<std::string> expectedTables;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    SCOPED_TRACE(tables[i].name);
    EXPECT_FALSE(outcomes[i].failed) << outcomes[i].error;
    EXPECT_EQ(outcomes[i].rejected, 0);
    EXPECT_EQ(TargetIndexes(tables[i].destName), tables[i].indexes);
    EXPECT_EQ(TargetRows(tables[i]), SourceRows(tables[i]));
    expectedTables.push_back(tables[i].destName);
  }
  std::sort(expectedTables.begin(), expectedTables.end());
  EXPECT_EQ(TargetTables(), expectedTables);

  // The run wrote the created names and a map for every table into the pairs; saved with
  // "Replace", loaded and run again, the tables exist and the stored maps decide the columns.
  Container(*first).SetLoadType(TLoadType::Replace);
  auto again = SavedAndLoaded(*first, "hostile.ula");
  EXPECT_EQ(DestColumns(*again).FieldsMaps.Count(), static_cast<int>(tables.size()));
  for (std::size_t i = 0; i < tables.size(); ++i)
    EXPECT_EQ(Map(*again).Items[i]->DestName, tables[i].destName) << tables[i].name;
  outcomes = RunAll(*again, [&](int i) {
    const HostileTable& table = tables[static_cast<std::size_t>(i)];
    SCOPED_TRACE(table.name);
    EXPECT_FALSE(DestColumns(*again).IsNewTable);
    rtl::StringList fields;
    for (const std::string& column : table.columnNames) fields.Add(column);
    EXPECT_EQ(again->DestSetOptions->DestOptions->DestFieldNames, fields);
  });
  for (std::size_t i = 0; i < tables.size(); ++i) {
    SCOPED_TRACE(tables[i].name);
    EXPECT_FALSE(outcomes[i].failed) << outcomes[i].error;
    EXPECT_EQ(TargetRows(tables[i]), SourceRows(tables[i]));
    EXPECT_EQ(TargetIndexes(tables[i].destName), tables[i].indexes);
  }
  EXPECT_EQ(TargetTables(), expectedTables);
  EXPECT_EQ(log_.GetText().find("not created"), std::string::npos) << log_.GetText();
}

// The refused names come first in one run and after a table made in turn in another, where their
// creations go ahead of their items beside the tables of the items after them.
TEST_F(NToNSessionMysqlTest, ATableNameTheServerRefusesFailsItsItemWithTheServersMessage) {
  const HostileTable spaced{"t ", "id integer", {"id"}, {"insert into \"t \" values (1)"}, {}, "t "};
  const HostileTable fine{"fine", "id integer", {"id"}, {"insert into fine values (2)"}, {}, "fine"};
  const HostileTable emoji{
      "t\xF0\x9F\x98\x80", "id integer", {"id"}, {"insert into \"t\xF0\x9F\x98\x80\" values (3)"}, {}, ""};
  const HostileTable first{"a", "id integer", {"id"}, {"insert into a values (4)"}, {}, "a"};
  const HostileTable last{"last", "id integer", {"id"}, {"insert into last values (5)"}, {}, "last"};
  CreateSources({spaced, fine, emoji, first, last});
  for (const std::vector<HostileTable>& tables :
       {std::vector<HostileTable>{spaced, fine, emoji}, std::vector<HostileTable>{first, spaced, fine, emoji, last}}) {
    SCOPED_TRACE(tables.front().name);
    for (const std::string& table : TargetTables()) target_.Exec("drop table `" + table + "`");
    auto session = SessionOver(tables);
    const std::vector<converttest::ItemOutcome> outcomes = RunAll(*session);
    ASSERT_EQ(outcomes.size(), tables.size());
    std::vector<std::string> made;
    for (std::size_t i = 0; i < tables.size(); ++i) {
      SCOPED_TRACE(tables[i].name);
      const std::string& error = outcomes[i].error;
      if (tables[i].name == spaced.name) {
        EXPECT_TRUE(outcomes[i].failed);
        EXPECT_NE(error.find("Incorrect table name 't '"), std::string::npos) << error;
      } else if (tables[i].name == emoji.name) {
        EXPECT_TRUE(outcomes[i].failed);
        EXPECT_NE(error.find("Invalid utf8mb4 character string"), std::string::npos) << error;
      } else {
        EXPECT_FALSE(outcomes[i].failed) << error;
        EXPECT_EQ(outcomes[i].converted, 1);
        made.push_back(tables[i].name);
      }
    }
    std::sort(made.begin(), made.end());
    EXPECT_EQ(TargetTables(), made);
  }
  EXPECT_NE(log_.GetText().find("Incorrect table name 't '"), std::string::npos) << log_.GetText();
}

// The tables of the next items are made while the item before them is copied, as many at once as
// there are connections beside the target's own; what making one logs comes in its own turn, and
// the tables made for items that never come are dropped again.
TEST_F(NToNSessionMysqlTest, TheNextTablesAreMadeWhileTheItemBeforeIsCopiedAndLogInTheirOwnTurn) {
  constexpr int kAhead = TTableCreationAhead::kLanes;
  std::vector<HostileTable> tables;
  std::vector<std::string> names;
  for (int i = 0; i < kAhead + 2; ++i) {
    const std::string name(1, static_cast<char>('a' + i));
    names.push_back(name);
    tables.push_back({name,
                      "id integer primary key, v text",
                      {"id", "v"},
                      {"insert into " + name + " values (1, '" + name + "'), (2, null)"},
                      {},
                      name});
  }
  CreateSources(tables);
  // After item i, its table and those of the items that go ahead of their turn exist.
  const auto madeAfter = [&](int i) {
    return std::vector<std::string>(names.begin(), names.begin() + std::min<int>(i + 1 + kAhead, names.size()));
  };
  const auto createOf = [&](const std::string& name) {
    return "create table `" + target_.Schema() + "`.`" + name + "`";
  };

  auto session = SessionOver(tables);
  std::vector<std::vector<std::string>> tablesAfter;
  std::size_t markAfterA = std::string::npos;
  const std::vector<converttest::ItemOutcome> outcomes = RunAll(*session, [&](int i) {
    tablesAfter.push_back(TargetTablesOnceThey(madeAfter(i)));
    if (i == 0) markAfterA = log_.GetText().size();
  });
  for (const converttest::ItemOutcome& outcome : outcomes) EXPECT_FALSE(outcome.failed) << outcome.error;
  for (int i = 0; i < static_cast<int>(tables.size()); ++i) {
    EXPECT_EQ(tablesAfter[static_cast<std::size_t>(i)], madeAfter(i)) << "after item " << i;
    EXPECT_EQ(TargetRows(tables[static_cast<std::size_t>(i)]), SourceRows(tables[static_cast<std::size_t>(i)]));
  }
  const std::string log = log_.GetText();
  for (std::size_t i = 1; i < names.size(); ++i) EXPECT_GT(log.find(createOf(names[i])), markAfterA) << log;
  EXPECT_EQ(log.find("dropped again"), std::string::npos) << log;

  // The run ends after its first item, as a Stop ends it: the tables made for the next ones are dropped.
  for (const std::string& table : names) target_.Exec("drop table " + table);
  auto stopped = SessionOver(tables);
  TGridDataConverter converter(*stopped->ConvertItem, SystemClock());
  converter.StartRun();
  stopped->ConfigOne(0);
  EXPECT_FALSE(converttest::RunConfiguredItem(converter).failed);
  stopped->AfterConvertOne(0);
  EXPECT_EQ(TargetTablesOnceThey(madeAfter(0)), madeAfter(0));
  const std::size_t beforeEnd = log_.GetText().size();
  stopped->EndItems();
  converter.EndRun();
  EXPECT_EQ(TargetTables(), std::vector<std::string>{"a"});
  const std::string endLog = log_.GetText().substr(beforeEnd);
  for (int i = 1; i <= kAhead; ++i) {
    const std::string& name = names[static_cast<std::size_t>(i)];
    EXPECT_NE(endLog.find("Table " + target_.Schema() + "." + name +
                          " was made ahead of its item, which did not run; it was dropped again."),
              std::string::npos)
        << endLog;
    EXPECT_EQ(endLog.find(createOf(name)), std::string::npos) << endLog;
  }
}

// An item that writes into a table the target already holds leaves the tables made for the items
// after it on their way: they take them in their turn.
TEST_F(NToNSessionMysqlTest, AnItemIntoAnExistingTableLeavesTheLaterTablesMadeAheadToTheirItems) {
  const std::vector<HostileTable> tables = KeyedTables({"a", "b", "c"});
  CreateSources(tables);
  target_.Exec("create table b (id bigint primary key)");
  auto session = SessionOver(tables);
  const std::vector<converttest::ItemOutcome> outcomes = RunAll(*session, [&](int i) {
    if (i == 0) EXPECT_EQ(TargetTablesOnceThey({"a", "b", "c"}), (std::vector<std::string>{"a", "b", "c"}));
  });
  for (std::size_t i = 0; i < tables.size(); ++i) {
    EXPECT_FALSE(outcomes[i].failed) << outcomes[i].error;
    EXPECT_EQ(TargetRows(tables[i]), SourceRows(tables[i])) << tables[i].name;
  }
  const std::string log = log_.GetText();
  EXPECT_EQ(log.find("dropped again"), std::string::npos) << log;
  EXPECT_EQ(log.find("create table `" + target_.Schema() + "`.`c`"),
            log.rfind("create table `" + target_.Schema() + "`.`c`"))
      << log;
}

// A logon the server allows only one connection beside the run's own makes the tables ahead over
// that one: the item whose table met the limit makes it in its turn, and each table after it goes
// ahead again, one at a time; every item is copied into its own table.
TEST_F(NToNSessionMysqlTest, ALogonAllowedFewerConnectionsMakesTablesAheadOverThoseItHas) {
  std::vector<HostileTable> tables;
  for (const char* name : {"a", "b", "c", "d", "e"})
    tables.push_back({name,
                      "id integer primary key, v text",
                      {"id", "v"},
                      {std::string("insert into ") + name + " values (1, '" + name + "')"},
                      {},
                      name});
  CreateSources(tables);
  const testsupport::MysqlLimitedUser limited(2, target_.Schema());
  dac::Connection& connection = target_.Factory().GetConnection();
  connection.Disconnect();
  connection.SetUsername(limited.Server().user);
  connection.SetPassword(limited.Server().password);
  connection.Connect();

  // c's creation meets the limit while a's item runs, so c is made in its turn.
  const std::vector<std::vector<std::string>> expected = {
      {"a", "b"}, {"a", "b"}, {"a", "b", "c", "d"}, {"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", "e"}};
  std::vector<std::vector<std::string>> tablesAfter;
  auto session = SessionOver(tables);
  const std::vector<converttest::ItemOutcome> outcomes = RunAll(
      *session, [&](int i) { tablesAfter.push_back(TargetTablesOnceThey(expected[static_cast<std::size_t>(i)])); });
  connection.Disconnect();
  for (std::size_t i = 0; i < tables.size(); ++i) {
    EXPECT_FALSE(outcomes[i].failed) << outcomes[i].error;
    EXPECT_EQ(TargetRows(tables[i]), SourceRows(tables[i])) << tables[i].name;
  }
  EXPECT_EQ(tablesAfter, expected);
  const std::string log = log_.GetText();
  EXPECT_NE(log.find("The table \"c\" is made in its turn"), std::string::npos) << log;
  EXPECT_EQ(log.find("dropped again"), std::string::npos) << log;
}

// Another program writes to the source while the item before is copied: the next table, described
// before that, is made again from the source its own item reads.
TEST_F(NToNSessionMysqlTest, ASourceWrittenWhileTheItemBeforeIsCopiedHasTheNextTableMadeFromWhatItsItemReads) {
  const std::vector<HostileTable> tables = {
      {"a", "id integer primary key, v text", {"id", "v"}, {"insert into a values (1, 'a')"}, {}, "a"},
      // A column without a type is made as wide as its longest value.
      {"b", "id integer primary key, v", {"id", "v"}, {"insert into b values (1, 'b')"}, {}, "b"}};
  CreateSources(tables);
  auto session = SessionOver(tables);
  const std::vector<converttest::ItemOutcome> outcomes = RunAll(*session, [&](int i) {
    if (i != 0) return;
    dac::Connection other("SQLite");
    other.SetDatabase(source_.File("source.db"));
    other.Connect();
    other.ExecSQL("insert into b values (2, '" + std::string(300, 'w') + "')");
  });
  for (const converttest::ItemOutcome& outcome : outcomes) {
    EXPECT_FALSE(outcome.failed) << outcome.error;
    EXPECT_EQ(outcome.rejected, 0) << outcome.errorText;
  }
  EXPECT_EQ(TargetRows(tables[1]), SourceRows(tables[1]));
  EXPECT_EQ(TargetTables(), (std::vector<std::string>{"a", "b"}));
}

// The target's own connection is lost while an item is copied: the next items fail making their
// tables as they would have made them in their turn, and no table made beside them stays.
TEST_F(NToNSessionMysqlTest, ALostTargetConnectionLeavesNoTableMadeAheadOfTheItemsThatFail) {
  const std::vector<HostileTable> tables = KeyedTables({"a", "b", "c"});
  CreateSources(tables);
  auto session = SessionOver(tables);
  testsupport::MysqlKiller killer;
  const std::int64_t main = testsupport::MysqlKiller::IdOf(target_.Factory().GetConnection());
  const std::vector<converttest::ItemOutcome> outcomes = RunAll(*session, [&](int i) {
    if (i == 0) killer.Kill(main);
  });
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_FALSE(outcomes[0].failed) << outcomes[0].error;
  for (std::size_t i = 1; i < outcomes.size(); ++i) {
    EXPECT_TRUE(outcomes[i].failed) << tables[i].name;
    const std::string& error = outcomes[i].error;
    EXPECT_TRUE(error.find("gone away") != std::string::npos || error.find("Lost connection") != std::string::npos)
        << error;
  }
  EXPECT_EQ(TargetTables(), std::vector<std::string>{"a"});
}

// Two items go into one new table: the first makes it, the second, whose table was described
// ahead under the same name while the first was on its way, writes into it without sending its own.
// Neither fails and the table holds the rows of both.
TEST_F(NToNSessionMysqlTest, TwoItemsIntoOneNewTableMakeItOnceAndBothWriteIntoIt) {
  const std::vector<HostileTable> tables = {
      {"a", "id integer primary key, v text", {"id", "v"}, {"insert into a values (1, 'a')"}, {}, "a"},
      {"b", "id integer primary key, v text", {"id", "v"}, {"insert into b values (2, 'b'), (3, null)"}, {}, "b"},
      {"c", "id integer primary key, v text", {"id", "v"}, {"insert into c values (4, ''), (5, 'c')"}, {}, "c"}};
  CreateSources(tables);
  auto session = SessionOver(tables);
  Map(*session).Items[1]->DestName = "shared";
  Map(*session).Items[2]->DestName = "shared";
  const std::vector<converttest::ItemOutcome> outcomes = RunAll(*session);
  for (const converttest::ItemOutcome& outcome : outcomes) {
    EXPECT_FALSE(outcome.failed) << outcome.error;
    EXPECT_EQ(outcome.rejected, 0) << outcome.errorText;
  }
  EXPECT_EQ(TargetTables(), (std::vector<std::string>{"a", "shared"}));
  HostileTable shared = tables[1];
  shared.destName = "shared";
  std::vector<std::string> expected = SourceRows(tables[1]);
  for (const std::string& row : SourceRows(tables[2])) expected.push_back(row);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(TargetRows(shared), expected);
  // The second item's table was not sent to be made again under the name the first took.
  const std::string log = log_.GetText();
  EXPECT_EQ(log.find("dropped again"), std::string::npos) << log;
  EXPECT_EQ(log.find("was not made"), std::string::npos) << log;
}

TEST_F(NToNSessionMysqlTest, DestinationTablesOnOfferAreThoseOfTheChosenSchema) {
  testsupport::MysqlSchema other;
  target_.Exec("create table here (id int)");
  target_.Exec("create table " + MysqlName(other.Name()) + ".`over there` (id int)");
  auto session = SessionOver({});
  Container(*session).SetSchema(other.Name());
  rtl::StringList names;
  DestColumns(*session).GetDestItemNames(names);
  rtl::StringList expected;
  expected.Add("over there");
  EXPECT_EQ(names, expected);
}

struct TableListCase {
  const char* name;
  /// Tables the target schema holds before the run.
  int existingTables;
  /// Source name to destination name ("To Be Created" or a table) of each pair, in run order.
  std::vector<std::pair<std::string, std::string>> pairs;
  /// Destination tables made before the run.
  std::vector<std::string> made;
  /// Each destination table after the run, with the sources whose rows it holds.
  std::vector<std::pair<std::string, std::vector<std::string>>> filled;
  /// Destination tables someone else makes after the first item, once the run listed the schema.
  std::vector<std::string> madeMidRun = {};
  /// How often the run lists the schema's tables.
  int listings = 1;
};

/// Tables a, b, ... to be created, one more than the run makes ahead of the first item, and the
/// one after them made by someone else once the first was copied.
TableListCase MadeByOthersMidRun() {
  TableListCase made{"MadeByOthersMidRun", 60, {}, {}, {}};
  for (int i = 0; i < TTableCreationAhead::kLanes + 2; ++i) {
    const std::string name(1, static_cast<char>('a' + i));
    made.pairs.emplace_back(name, "To Be Created");
    made.filled.push_back({name, {name}});
  }
  made.madeMidRun = {made.pairs.back().first};
  made.listings = 2;
  return made;
}

class NToNTableListMysqlTest : public NToNSessionMysqlTest, public testing::WithParamInterface<TableListCase> {};

TEST_P(NToNTableListMysqlTest, TheTargetsTablesAreListedOnceARunWhateverTheSchemaHoldsAndCreates) {
  const TableListCase& c = GetParam();
  for (int i = 0; i < c.existingTables; ++i) target_.Exec("create table other" + std::to_string(i) + " (id int)");
  std::vector<HostileTable> tables;
  for (const auto& [source, dest] : c.pairs)
    tables.push_back({source, "id integer, v text", {"id", "v"},
                      {"insert into " + source + " values (1, '" + source + "'), (2, null)"}, {}, source});
  CreateSources(tables);
  auto session = SessionOver(tables);
  for (std::size_t i = 0; i < c.pairs.size(); ++i) Map(*session).Items[i]->DestName = c.pairs[i].second;
  for (const std::string& dest : c.made) target_.Exec("create table " + dest + " (id int, v text)");

  const int before = countingTarget_.Dictionary.Lists;
  const std::vector<converttest::ItemOutcome> outcomes = RunAll(*session, [&](int i) {
    if (i == 0)
      for (const std::string& dest : c.madeMidRun) target_.Exec("create table " + MysqlName(dest) + " (id int, v text)");
  });
  EXPECT_EQ(countingTarget_.Dictionary.Lists - before, c.listings);

  for (std::size_t i = 0; i < outcomes.size(); ++i) EXPECT_FALSE(outcomes[i].failed) << outcomes[i].error;
  for (const auto& [dest, sources] : c.filled) {
    SCOPED_TRACE(dest);
    std::vector<std::string> expected;
    for (const HostileTable& table : tables)
      if (std::find(sources.begin(), sources.end(), table.name) != sources.end())
        for (const std::string& row : SourceRows(table)) expected.push_back(row);
    std::sort(expected.begin(), expected.end());
    HostileTable target = tables.front();
    target.destName = dest;
    EXPECT_EQ(TargetRows(target), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, NToNTableListMysqlTest,
    testing::Values(TableListCase{"EmptySchema",
                                  0,
                                  {{"a", "To Be Created"}, {"b", "To Be Created"}, {"c", "To Be Created"}},
                                  {},
                                  {{"a", {"a"}}, {"b", {"b"}}, {"c", {"c"}}}},
                    TableListCase{"ManyTables",
                                  60,
                                  {{"a", "To Be Created"}, {"b", "To Be Created"}, {"c", "To Be Created"}},
                                  {},
                                  {{"a", {"a"}}, {"b", {"b"}}, {"c", {"c"}}}},
                    TableListCase{
                        "ExistingTables", 60, {{"a", "ta"}, {"b", "tb"}}, {"ta", "tb"}, {{"ta", {"a"}}, {"tb", {"b"}}}},
                    // The second pair writes into the table the first one created in the same run.
                    TableListCase{"CreatedThenCopiedInto",
                                  60,
                                  {{"a", "To Be Created"}, {"b", "a"}, {"c", "To Be Created"}},
                                  {},
                                  {{"a", {"a", "b"}}, {"c", {"c"}}}},
                    // Made by someone else after the run listed the schema: written into, as a list read
                    // just then would have had it; the list is read again only when the creation fails. The
                    // run makes tables while the item before them is copied, so the table made by someone
                    // else is that of the first item beyond them.
                    MadeByOthersMidRun()),
    [](const testing::TestParamInfo<TableListCase>& info) { return std::string(info.param.name); });

} // namespace
