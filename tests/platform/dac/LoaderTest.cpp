/*
 * Runs the shared loader suite against Loader, which copies a MemTable's records into a table over
 * the suite's connection. The tests cover byte-exact text, blob and float values, a load that
 * rolls back whole when one record fails, and a table whose fields changed between opens.
 */
#include "SharedSuites.h"

#include "platform/dac/Loader.h"
#include "platform/dac/MemTable.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"

namespace dactest {
namespace {

using dac::FieldType;

// An open table whose fields k, t, b and f match the columns the tests create.
dac::MemTable Table() {
  dac::MemTable table;
  table.AddField("k", FieldType::ftInteger);
  table.AddField("t", FieldType::ftWideMemo);
  table.AddField("b", FieldType::ftBlob);
  table.AddField("f", FieldType::ftFloat);
  table.Open();
  return table;
}

} // namespace

TEST_P(LoaderSuite, PostedRecordsArriveByteExactAndARecordNotPostedDoesNot) {
  // The blob column type comes from the backend, because it must hold several MiB.
  connection.ExecSQL("create table l (k int primary key, t text, b " + backend->BlobType() + ", f double)");
  struct Row {
    std::int64_t key;
    std::optional<std::string> text;
    std::string blob;
  } rows[] = {
      {1, std::string("tab\there\nline\\back\r\0nul", 23), TestBytes(3 << 20)},
      {2, std::string("\\N"), ""},
      {3, std::nullopt, TestBytes(300)},
      {4, std::string(""), std::string("\t\n\\", 3)},
      {5, std::string("\xF0\x9F\x98\x80 'quoted' \"double\""), TestBytes(1)},
  };
  auto table = Table();
  for (const auto& row : rows) {
    table.Append();
    table.FieldByName("k").SetInt64(row.key);
    if (row.text) table.FieldByName("t").SetText(*row.text);
    table.FieldByName("b").SetBytes(row.blob);
    table.FieldByName("f").SetFloat(0.1 * static_cast<double>(row.key));
  }
  // The loop posts nothing itself, yet all five rows are expected to arrive. Key 99, appended
  // after this Post and never posted, must not be loaded.
  table.Post();
  table.Append();
  table.FieldByName("k").SetInt64(99);
  dac::Loader loader(connection);
  loader.SetTableName(backend->Quote("l"));
  loader.LoadFromDataSet(table);

  dac::Query query(connection);
  query.SetSQL("select k, t, b, f from l order by k");
  query.Open();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    ASSERT_FALSE(query.Eof());
    EXPECT_EQ(query.AsString(0), std::to_string(row.key));
    EXPECT_EQ(query.IsNull(1), !row.text.has_value());
    // == inside EXPECT_TRUE keeps gtest from printing the values; for the blob, a multi-MiB value
    // is replaced by its size.
    EXPECT_TRUE(query.AsString(1) == row.text.value_or(""));
    EXPECT_TRUE(query.AsString(2) == row.blob) << "blob of " << query.Value(2).size() << " bytes";
    // The float is read back as text and parsed, so it is compared by value, not by how it is
    // written.
    EXPECT_DOUBLE_EQ(std::stod(query.AsString(3)), 0.1 * static_cast<double>(row.key));
    query.Next();
  }
  EXPECT_TRUE(query.Eof()) << "the record that was never posted was loaded";
}

// Key 2 already exists, so the second record is refused. The whole load must roll back, leaving
// only the pre-inserted row and no open transaction.
TEST_P(LoaderSuite, ALoadWithABadRecordStoresNothing) {
  connection.ExecSQL("create table d (k int primary key, t text, b " + backend->BlobType() + ", f double)");
  connection.ExecSQL("insert into d (k) values (2)");
  auto table = Table();
  for (const std::int64_t key : {1, 2, 3}) {
    table.Append();
    table.FieldByName("k").SetInt64(key);
    table.Post();
  }
  dac::Loader loader(connection);
  loader.SetTableName(backend->Quote("d"));
  EXPECT_THROW(loader.LoadFromDataSet(table), rtl::EDatabaseError);
  EXPECT_FALSE(connection.InTransaction());
  EXPECT_EQ(Count("d"), 1);
}

// The table is closed, given field n and reopened; the first row read must be key 2 with n set to
// 42.
TEST_P(LoaderSuite, ATableReopenedWithAnotherFieldLoadsWholeRecords) {
  connection.ExecSQL("create table w (k int primary key, t text, b " + backend->BlobType() + ", f double, n int)");
  auto table = Table();
  table.Append();
  table.FieldByName("k").SetInt64(1);
  table.Post();
  table.Close();
  table.AddField("n", FieldType::ftInteger);
  table.Open();
  table.Append();
  table.FieldByName("k").SetInt64(2);
  table.FieldByName("n").SetInt64(42);
  table.Post();
  dac::Loader loader(connection);
  loader.SetTableName(backend->Quote("w"));
  loader.LoadFromDataSet(table);
  dac::Query query(connection);
  query.SetSQL("select k, n from w");
  query.Open();
  EXPECT_EQ(query.AsString(0), "2");
  EXPECT_EQ(query.AsString(1), "42");
}

} // namespace dactest
