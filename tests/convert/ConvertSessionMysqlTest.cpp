/*
 * Checks that multi-item convert sessions copy rows from an SQLite source file into a MySQL-family
 * target after being saved and loaded again. The fixture fills the source with three tables whose
 * names need quoting. Each test configures a session by casting into the concrete option classes
 * of its kind and round-trips it through a session file. It then runs every item on one grid
 * converter between StartRun and EndRun. Results are read back from the target as one concatenated
 * string per table, which the expected values are built to match.
 */
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/maps/NToNItemMapOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/run/GridDataConverter.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/task/ConvertSession.h"

#include "HostileTableNames.h"
#include "ItemRun.h"
#include "MysqlTargetSide.h"
#include "SqliteSourceSide.h"
#include "TaskSides.h"
#include "base/log/Clock.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Sessions driving several items through the convert item and the grid converter, from a real
// SQLite file into the private MariaDB, after a save and a load as a scheduled run does.

namespace {

/// Source tables with names that need quoting, holding 3, 4 and 5 rows.
const std::vector<std::string> kTables = {"it's", "say \"hi\"", "a,b"};

using testsupport::SqliteName;

class ConvertSessionMysqlTest : public testing::Test {
protected:
  ConvertSessionMysqlTest() {
    // Table t gets t + 3 rows with ids counting from 0, and every row of table t is named "n"
    // followed by t; the expected strings in the tests are built from this naming.
    for (std::size_t t = 0; t < kTables.size(); ++t) {
      source_.Exec("create table " + SqliteName(kTables[t]) + " (id integer, name text)");
      for (std::size_t row = 0; row < t + 3; ++row)
        source_.Exec("insert into " + SqliteName(kTables[t]) + " values (" + std::to_string(row) + ", 'n" +
                     std::to_string(t) + "')");
    }
  }

  std::unique_ptr<TConvertSession> NewSession(const std::string& convertType) const {
    auto session =
        std::make_unique<TConvertSession>(std::make_unique<TConvertTypeOptions>(convertType), sessionFactory_);
    // The file setting is looked up from the kind parsed out of the same text, so only texts
    // naming a known kind can be passed here.
    session->SetSessionFileSetting(SessionFileSettingOf(ConvertTypeOfText(convertType).value()));
    return session;
  }
  // Selects all three source tables through the N-item source set's schema choice; dynamic_cast on
  // a reference throws std::bad_cast if the session is of a one-item kind.
  static void ChooseTables(TConvertSession& session) {
    rtl::StringList tables;
    for (const std::string& table : kTables) tables.Add(table);
    dynamic_cast<TSchemaChoiceOptions&>(*dynamic_cast<TNItemSourceSetOptions&>(*session.SourceSetOptions).ChoiceOptions)
        .SetSelectedItems(tables);
  }
  /// Saves the session and loads the file into a new one, which runs.
  std::unique_ptr<TConvertSession> SavedAndLoaded(TConvertSession& session, const std::string& name) const {
    // The copy is made from the file, not from memory, so a run proves what was saved; IsSame is
    // an EXPECT, so a mismatch is reported but the loaded session is still returned and run.
    session.SaveToFile(source_.File(name));
    auto loaded = NewSession(session.ConvertTypeOptions->ConvertType.Text());
    loaded->LoadFromFile(source_.File(name));
    EXPECT_TRUE(loaded->IsSame(session));
    return loaded;
  }
  /// Runs every item of the session as the session executor does.
  std::vector<converttest::ItemOutcome> RunAll(TConvertSession& session) {
    // One converter spans every item: StartRun and EndRun bracket the loop once, and for each
    // index ConfigOne prepares the session's convert item, the item runs, then AfterConvertOne
    // follows.
    TGridDataConverter converter(*session.ConvertItem, SystemClock());
    std::vector<converttest::ItemOutcome> outcomes;
    converter.StartRun();
    for (int i = 0; i < session.GetItemCount(); ++i) {
      session.ConfigOne(i);
      outcomes.push_back(converttest::RunConfiguredItem(converter));
      session.AfterConvertOne(i);
    }
    converter.EndRun();
    return outcomes;
  }
  std::string Rows(const std::string& table) {
    dac::Connection check = target_.Connect();
    dac::Query query(check);
    // Ordering by name and then id makes the string stable, e.g. the rows of "it's" come out as
    // "0n0,1n0,2n0" ahead of the n1 rows.
    query.SetSQL("select group_concat(concat(id, name) order by name, id) from `" + table + "`");
    query.Open();
    // Only the first column of the single aggregated row is returned.
    return query.AsString(0);
  }

  converttest::SqliteSourceSide source_;
  converttest::MysqlTargetSide target_;
  // Built from both sides, so every session made in these tests reads from the SQLite file and
  // writes to the MySQL target.
  TDBToDBSessionObjectFactory sessionFactory_{converttest::SidesOf(source_, target_)};
};

TEST_F(ConvertSessionMysqlTest, NTo1SessionCopiesEveryChosenTableIntoOneTable) {
  // The destination already holds one row, so the result shows whether the Replace load cleared
  // it.
  target_.Exec("create table all_rows (id int, name varchar(20))");
  target_.Exec("insert into all_rows values (9, 'old')");
  auto session = NewSession("TableSetToTable");
  ChooseTables(*session);
  auto& dest = dynamic_cast<TTableDestOptions&>(*session->DestSetOptions->DestOptions);
  dest.SetTableName("all_rows");
  dest.SetLoadType(TLoadType::Replace);
  dest.Refresh();
  dest.AddAllFieldsAutoDetect();
  auto loaded = SavedAndLoaded(*session, "all.uls");

  // One item per chosen table, so three items feed the single destination table.
  ASSERT_EQ(loaded->GetItemCount(), 3);
  for (const converttest::ItemOutcome& outcome : RunAll(*loaded)) EXPECT_FALSE(outcome.failed) << outcome.error;
  // Replaced once, before the first item: the old row is gone and every item's rows are in.
  EXPECT_EQ(Rows("all_rows"), "0n0,1n0,2n0,0n1,1n1,2n1,3n1,0n2,1n2,2n2,3n2,4n2");
}

TEST_F(ConvertSessionMysqlTest, NToNSessionCopiesEachPairIntoItsOwnTable) {
  // Only three destination tables exist in the target.
  for (const char* table : {"first", "it's", "third"})
    target_.Exec(std::string("create table `") + table + "` (id int, name varchar(20))");
  auto session = NewSession("TableSetToTableSet");
  ChooseTables(*session);
  auto& contain = dynamic_cast<TSchemaContainOptions&>(
      *dynamic_cast<TNItemDestSetOptions&>(*session->DestSetOptions).ContainOptions);
  contain.SetSchema(target_.Schema());
  contain.SetLoadType(TLoadType::Append);
  auto& pairs = dynamic_cast<TNToNItemMapOptions&>(*session->ItemMapOptions).Items;
  // Four pairs, one of them flagged false; "a,b" appears twice, once towards "first" with the
  // false flag and once towards "third".
  pairs.push_back(std::make_unique<TItemMapItem>(TItemMapItem{true, "say \"hi\"", "first"}));
  pairs.push_back(std::make_unique<TItemMapItem>(TItemMapItem{false, "a,b", "first"}));
  pairs.push_back(std::make_unique<TItemMapItem>(TItemMapItem{true, "it's", "To Be Created"}));
  pairs.push_back(std::make_unique<TItemMapItem>(TItemMapItem{true, "a,b", "third"}));
  auto loaded = SavedAndLoaded(*session, "each.ula");

  auto& map = dynamic_cast<TNToNItemMapOptions&>(*loaded->ItemMapOptions);
  ASSERT_EQ(map.Items.size(), 4u);
  // Four pairs make three items: the pair flagged false makes none, which is why "first" ends up
  // with only the four n1 rows of "say \"hi\"" and none of the n2 rows.
  ASSERT_EQ(loaded->GetItemCount(), 3);
  for (const converttest::ItemOutcome& outcome : RunAll(*loaded)) EXPECT_FALSE(outcome.failed) << outcome.error;
  EXPECT_EQ(Rows("first"), "0n1,1n1,2n1,3n1");
  // The pair for "it's" had the destination "To Be Created", yet its rows land in the existing
  // "it's" table, and its DestName reads "it's" after the run.
  EXPECT_EQ(Rows("it's"), "0n0,1n0,2n0");
  EXPECT_EQ(Rows("third"), "0n2,1n2,2n2,3n2,4n2");
  EXPECT_EQ(map.Items[2]->DestName, "it's");
}

} // namespace
