/*
 * Runs the shared loader suite against BackgroundLoader, which loads queued MemTables into one
 * table over the connection and reports each load through Settle. The tests cover queue order, a
 * failure confined to one table, and starting again after Stop.
 */
#include "SharedSuites.h"

#include "platform/dac/BackgroundLoader.h"
#include "platform/dac/MemTable.h"
#include "platform/rtl/Exception.h"

#include <array>

namespace dactest {
namespace {

using dac::FieldType;

/// A table of one posted record per key.
void Fill(dac::MemTable& table, std::initializer_list<std::int64_t> keys) {
  table.AddField("k", FieldType::ftInteger);
  table.Open();
  for (const std::int64_t key : keys) {
    table.Append();
    table.FieldByName("k").SetInt64(key);
    table.Post();
  }
}

} // namespace

// q already holds key 5, so table 1's load fails with a database error while tables 0 and 2 load.
// Rows 1, 2 and 7 plus the existing 5 make the count of 4, so the failed table left neither 4 nor
// 6.
TEST_P(LoaderSuite, QueuedTablesLoadInOrderAndARefusedOneLeavesTheOthersLoaded) {
  connection.ExecSQL("create table q (k int primary key)");
  connection.ExecSQL("insert into q (k) values (5)");
  std::array<dac::MemTable, 3> tables;
  Fill(tables[0], {1, 2});
  Fill(tables[1], {4, 5, 6});
  Fill(tables[2], {7});
  dac::BackgroundLoader loader(connection);
  loader.SetTableName(backend->Quote("q"));
  loader.Start();
  for (const dac::MemTable& table : tables) loader.Queue(table);
  const auto settled = loader.Settle(dac::BackgroundLoader::Wait::ForAll);

  EXPECT_TRUE(settled.Unsent.empty());
  ASSERT_EQ(settled.Loads.size(), tables.size());
  for (std::size_t i = 0; i < tables.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(settled.Loads[i].Table, &tables[i]);
    EXPECT_EQ(static_cast<bool>(settled.Loads[i].Failure), i == 1);
    EXPECT_FALSE(settled.Loads[i].ConnectionLost);
  }
  EXPECT_THROW(std::rethrow_exception(settled.Loads[1].Failure), rtl::EDatabaseError);
  EXPECT_EQ(Count("q"), 4);
  // A second Settle returns no loads, so each result is reported only once.
  EXPECT_TRUE(loader.Settle(dac::BackgroundLoader::Wait::ForAll).Loads.empty());
}

// Each pass starts, queues one table, settles and stops, so Start must work again after Stop; both
// rows arrive.
TEST_P(LoaderSuite, AStoppedBackgroundLoaderStartsAgainAndLoads) {
  connection.ExecSQL("create table s (k int primary key)");
  std::array<dac::MemTable, 2> tables;
  Fill(tables[0], {1});
  Fill(tables[1], {2});
  dac::BackgroundLoader loader(connection);
  loader.SetTableName(backend->Quote("s"));
  for (const dac::MemTable& table : tables) {
    loader.Start();
    loader.Queue(table);
    EXPECT_EQ(loader.Settle(dac::BackgroundLoader::Wait::ForAll).Loads.size(), 1U);
    loader.Stop();
  }
  EXPECT_EQ(Count("s"), 2);
}

} // namespace dactest
