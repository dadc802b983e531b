#include "convert/ConvertSession.h"
#include "convert/ConvertTypeOptions.h"
#include "convert/DestOptions.h"
#include "convert/GridDataConverter.h"
#include "convert/NItemDestSetOptions.h"
#include "convert/NItemSourceSetOptions.h"
#include "convert/NToNItemMapOptions.h"
#include "convert/SchemaChoiceOptions.h"
#include "convert/SchemaContainOptions.h"
#include "convert/TableItemMapDestColumnOptions.h"

#include "HostileTableNames.h"
#include "ItemRun.h"
#include "MysqlTargetSide.h"
#include "PublishedSessionFactory.h"
#include "SqliteSourceSide.h"
#include "base/Log.h"
#include "base/MemoryLogAppender.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "support/MysqlSchema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Set-to-set sessions from a real SQLite file into the private MariaDB: every destination table
// created from its source table when its item comes up, its indexes added after its rows, the
// pairs and column maps kept in the session file for the next run.

namespace {

using converttest::QuoteIdentifier;
using Indexes = std::map<std::string, std::string>;

/// A source table, the name its destination table gets and the indexes that table has at the end.
struct SourceTable {
  std::string name;
  std::string columns;
  std::vector<std::string> columnNames;
  std::vector<std::string> statements;
  Indexes indexes;
  std::string destName;
};

std::vector<SourceTable> HostileTables() {
  std::vector<SourceTable> tables;
  const auto simple = [&tables](const std::string& name, const std::string& destName = {}) {
    const std::string quoted = QuoteIdentifier(name);
    tables.push_back({name,
                      "id integer, name text",
                      {"id", "name"},
                      {"insert into " + quoted + " values (1, " + "'caf\xC3\xA9 \xF0\x9F\x98\x80')",
                       "insert into " + quoted + " values (2, NULL)", "insert into " + quoted + " values (NULL, '')"},
                      {},
                      destName.empty() ? name : destName});
  };
  for (const char* name : {" lead", "a,b", "caf\xC3\xA9", "plain", "in ner", "p|q", "s;t", "e=f", "\"lq"}) simple(name);
  simple("a/b\\c", "a_b_c");
  tables.push_back({"it's",
                    "code TEXT PRIMARY KEY, t varchar(20), n integer default -5",
                    {"code", "t", "n"},
                    {"create index \"t,n\" on \"it's\" (t, n)",
                     "insert into \"it's\" values ('k\xF0\x9F\x98\x80', 'caf\xC3\xA9', 1)",
                     "insert into \"it's\" (code) values ('plain')"},
                    {{"PRIMARY", "code"}, {"t,n", "t|n"}},
                    "it's"});
  tables.push_back({"say \"hi\"",
                    "k1 text, k2 text, payload blob, primary key (k1, k2)",
                    {"k1", "k2", "payload"},
                    {"insert into \"say \"\"hi\"\"\" values ('a', 'b', x'00ff000180')",
                     "insert into \"say \"\"hi\"\"\" values ('a', 'c', NULL)",
                     "insert into \"say \"\"hi\"\"\" values ('a', '', x'')"},
                    {{"PRIMARY", "k1|k2"}},
                    "say \"hi\""});
  tables.push_back(
      {"[br]",
       "\"a=b\" integer primary key, \"[c]\" varchar(30) default 'it''s', "
       "\"`d`\" varchar(20) default \"say \"\"hi\"\"\", v blob",
       {"a=b", "[c]", "`d`", "v"},
       {"create unique index \"u,x\" on \"[br]\" (\"[c]\", \"`d`\")", "create index dd on \"[br]\" (\"`d`\")",
        "insert into \"[br]\" values (1, 'x', 'y', x'00')", "insert into \"[br]\" (\"a=b\", v) values (2, x'0000')"},
       {{"PRIMARY", "a=b"}, {"u,x", "[c]|`d`"}, {"dd", "`d`"}},
       "[br]"});
  tables.push_back({"back`q",
                    "id integer primary key autoincrement, v text",
                    {"id", "v"},
                    {"insert into \"back`q\" values (0, 'zero')", "insert into \"back`q\" values (-3, 'minus')",
                     "insert into \"back`q\" values (7, 'seven')"},
                    {{"PRIMARY", "id"}},
                    "back`q"});
  return tables;
}

/// Each row as the hex of its values ("NULL" for NULL), rows sorted: a table's content compared
/// byte for byte whatever order the database returns.
std::vector<std::string> SortedRows(dac::Query& query) {
  query.Open();
  std::vector<std::string> rows;
  for (; !query.Eof(); query.Next()) {
    std::string row;
    for (std::size_t f = 0; f < query.Fields().size(); ++f) row += query.AsString(f) + "|";
    rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::string MysqlName(const std::string& name) {
  std::string quoted = "`";
  for (char c : name) quoted += c == '`' ? std::string("``") : std::string(1, c);
  return quoted + "`";
}

class NToNSessionMysqlTest : public testing::Test {
protected:
  NToNSessionMysqlTest() { TLog::GetDefaultLogger().AddAppender(log_); }
  ~NToNSessionMysqlTest() override { TLog::GetDefaultLogger().RemoveAppender(log_); }

  void CreateSources(const std::vector<SourceTable>& tables) {
    for (const SourceTable& table : tables) {
      source_.Exec("create table " + QuoteIdentifier(table.name) + " (" + table.columns + ")");
      for (const std::string& statement : table.statements) source_.Exec(statement);
    }
  }

  std::unique_ptr<TConvertSession> NewSession() const {
    auto session = std::make_unique<TConvertSession>(std::make_unique<TConvertTypeOptions>("TableSetToTableSet"));
    session->SetSessionFileSetting(SessionFileSettingOf("TableSetToTableSet"));
    return session;
  }
  /// A session choosing the tables, each to be created, into the target schema.
  std::unique_ptr<TConvertSession> SessionOver(const std::vector<SourceTable>& tables) const {
    auto session = NewSession();
    rtl::StringList names;
    for (const SourceTable& table : tables) names.Add(table.name);
    dynamic_cast<TSchemaChoiceOptions&>(
        *dynamic_cast<TNItemSourceSetOptions&>(*session->SourceSetOptions).ChoiceOptions)
        .SetSelectedItems(names);
    for (const SourceTable& table : tables)
      Map(*session).Items.push_back(std::make_unique<TItemMapItem>(TItemMapItem{true, table.name, "To Be Created"}));
    Container(*session).SetSchema(target_.Schema());
    Container(*session).SetLoadType("Append");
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
    TGridDataConverter converter(*session.ConvertItem);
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
    converter.EndRun();
    return outcomes;
  }

  std::vector<std::string> TargetTables() {
    dac::Connection check = target_.Connect();
    dac::Query query(check);
    query.SetSQL("select TABLE_NAME from information_schema.TABLES where TABLE_SCHEMA = :s order by 1");
    query.ParamByName("s").SetString(target_.Schema());
    return SortedRows(query);
  }
  Indexes TargetIndexes(const std::string& table) {
    dac::Connection check = target_.Connect();
    dac::Query query(check);
    query.SetSQL("select INDEX_NAME, COLUMN_NAME from information_schema.STATISTICS where TABLE_SCHEMA = :s and "
                 "TABLE_NAME = :t order by INDEX_NAME, SEQ_IN_INDEX");
    query.ParamByName("s").SetString(target_.Schema());
    query.ParamByName("t").SetString(table);
    query.Open();
    Indexes indexes;
    for (; !query.Eof(); query.Next()) {
      std::string& columns = indexes[query.AsString(0)];
      columns += (columns.empty() ? "" : "|") + query.AsString(1);
    }
    return indexes;
  }
  std::vector<std::string> SourceRows(const SourceTable& table) {
    std::string columns;
    for (const std::string& column : table.columnNames)
      columns += (columns.empty() ? "" : ", ") + std::string("case when ") + QuoteIdentifier(column) +
                 " is null then 'NULL' else hex(" + QuoteIdentifier(column) + ") end";
    dac::Query query(source_.Factory().GetConnection());
    query.SetSQL("select " + columns + " from " + QuoteIdentifier(table.name));
    return SortedRows(query);
  }
  std::vector<std::string> TargetRows(const SourceTable& table) {
    std::string columns;
    for (const std::string& column : table.columnNames)
      columns += (columns.empty() ? "" : ", ") + std::string("ifnull(hex(concat(") + MysqlName(column) + ")), 'NULL')";
    dac::Connection check = target_.Connect();
    dac::Query query(check);
    query.SetSQL("select " + columns + " from " + MysqlName(table.destName));
    return SortedRows(query);
  }

  converttest::SqliteSourceSide source_;
  converttest::MysqlTargetSide target_;
  converttest::PublishedSessionFactory sessionFactory_;
  TMemoryLogAppender log_;
};

TEST_F(NToNSessionMysqlTest, HostileTablesAreCreatedCopiedIndexedAfterTheirRowsAndReplacedByTheStoredMaps) {
  const std::vector<SourceTable> tables = HostileTables();
  CreateSources(tables);
  auto built = SessionOver(tables);
  auto first = SavedAndLoaded(*built, "hostile.ula");

  const auto primaryOnly = [](const Indexes& indexes) {
    Indexes primary;
    if (indexes.count("PRIMARY")) primary["PRIMARY"] = indexes.at("PRIMARY");
    return primary;
  };
  std::vector<converttest::ItemOutcome> outcomes = RunAll(*first, [&](int i) {
    const SourceTable& table = tables[static_cast<std::size_t>(i)];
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
    expectedTables.push_back(tables[i].destName + "|");
  }
  std::sort(expectedTables.begin(), expectedTables.end());
  EXPECT_EQ(TargetTables(), expectedTables);

  // The run wrote the created names and a map for every table into the pairs; saved with
  // "Replace", loaded and run again, the tables exist and the stored maps decide the columns.
  Container(*first).SetLoadType("Replace");
  auto again = SavedAndLoaded(*first, "hostile.ula");
  EXPECT_EQ(DestColumns(*again).FieldsMaps.Count(), static_cast<int>(tables.size()));
  for (std::size_t i = 0; i < tables.size(); ++i)
    EXPECT_EQ(Map(*again).Items[i]->DestName, tables[i].destName) << tables[i].name;
  outcomes = RunAll(*again, [&](int i) {
    const SourceTable& table = tables[static_cast<std::size_t>(i)];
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

TEST_F(NToNSessionMysqlTest, ATableNameTheServerRefusesFailsItsItemWithTheServersMessage) {
  const std::vector<SourceTable> tables = {
      {"t ", "id integer", {"id"}, {"insert into \"t \" values (1)"}, {}, "t "},
      {"fine", "id integer", {"id"}, {"insert into fine values (2)"}, {}, "fine"},
      {"t\xF0\x9F\x98\x80", "id integer", {"id"}, {"insert into \"t\xF0\x9F\x98\x80\" values (3)"}, {}, ""}};
  CreateSources(tables);
  auto session = SessionOver(tables);
  const std::vector<converttest::ItemOutcome> outcomes = RunAll(*session);
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_TRUE(outcomes[0].failed);
  EXPECT_NE(outcomes[0].error.find("Incorrect table name 't '"), std::string::npos) << outcomes[0].error;
  EXPECT_FALSE(outcomes[1].failed) << outcomes[1].error;
  EXPECT_EQ(outcomes[1].converted, 1);
  EXPECT_TRUE(outcomes[2].failed);
  EXPECT_NE(outcomes[2].error.find("Invalid utf8mb4 character string"), std::string::npos) << outcomes[2].error;
  EXPECT_NE(log_.GetText().find("Incorrect table name 't '"), std::string::npos) << log_.GetText();
  EXPECT_EQ(TargetTables(), std::vector<std::string>{"fine|"});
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

} // namespace
