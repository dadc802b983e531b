/*
 * Tests what TDBReader derives from its settings alone, through a reader whose virtual methods do
 * nothing, plus the class description of a memory data writer. Descriptions name a table, with its
 * schema when one is set, or a query shortened past a length; the bad-row file sits in the
 * settings folder.
 */
#include "db/transfer/DBReader.h"

#include "support/ConfigHome.h"
#include "support/MemoryDataWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// A database reader that is never opened: only what the base derives from its settings is tested.
class UnopenedDBReader : public TDBReader {
public:
  void Open() override {}
  void Close() override {}
  void GotoIndex(std::int64_t) override {}
  bool HasNext() override { return false; }
  void Next() override {}
  std::string GetFieldName(int) const override { return {}; }
  std::string_view GetValue(int) override { return {}; }
  void SetFetchRows(int) override {}
  int GetFetchRows() const override { return 0; }
};

struct DescriptionCase {
  const char* kind;
  const char* schema;
  const char* table;
  std::string sql;
  std::string expected;
};

TEST(DBReader, DescriptionNamesTableWithOptionalSchemaOrShortenedQuery) {
  // Builds a 300-character query, "select " then letters cycling a to z. The description keeps its
  // first 40 characters and its last 20 (from 280 on) around the dots, while "select 1" stays
  // whole.
  std::string longQuery = "select ";
  for (char c = 'a'; longQuery.size() < 300; c = c == 'z' ? 'a' : c + 1) longQuery += c;
  const DescriptionCase cases[] = {
      {"Table", "", "orders", "select * from orders", "From Table: orders"},
      {"Table", "main", "orders", "select * from main.orders", "From Table: main.orders"},
      {"Query", "", "", longQuery, "From Query: " + longQuery.substr(0, 40) + "   ......   " + longQuery.substr(280)},
      {"Query", "", "", "select 1", "From Query: select 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    UnopenedDBReader reader;
    reader.SetSourceKind(c.kind);
    reader.SetSchemaName(c.schema);
    reader.SetTableName(c.table);
    reader.SetSql(c.sql);
    EXPECT_EQ(reader.GetDescription(), c.expected);
  }
}

TEST(DBReader, BadFileIsLowerCaseTableNameInSettingsFolder) {
  // ConfigHome gives the folder that AppFolder returns; the table name Orders becomes
  // orders_bad.csv, and a query without a table leaves only _bad.csv.
  testsupport::ConfigHome home;
  UnopenedDBReader reader;
  reader.SetSourceKind("Table");
  reader.SetTableName("Orders");
  EXPECT_EQ(reader.GetBadFileName(), home.AppFolder() + "orders_bad.csv");
  reader.SetSourceKind("Query");
  reader.SetTableName("");
  EXPECT_EQ(reader.GetBadFileName(), home.AppFolder() + "_bad.csv");
}

TEST(DBReader, HasHeaderAndCountsColumnsOfItsFieldNames) {
  UnopenedDBReader reader;
  // Even unopened, the reader reports a header, and with nothing read both counts are zero.
  EXPECT_TRUE(reader.HasHeader());
  EXPECT_EQ(reader.GetColumnCount(), 0);
  EXPECT_EQ(reader.GetRecordCount(), 0);
}

TEST(DataWriter, ClassDescriptionWithEmptyDescriptionEndsAfterDesc) {
  testsupport::MemoryDataWriter writer({"a", "b"});
  EXPECT_EQ(writer.GetClassDescription(), "DataWriter class testsupport::MemoryDataWriter\r\n Desc: ");
  EXPECT_EQ(writer.GetFieldCount(), 2);
}

} // namespace
