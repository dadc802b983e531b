/*
 * Runs the shared metadata suite. MetaData is given a kind and restrictions, opened, and walked as
 * rows of named fields. Names with quotes, brackets, backticks, spaces and non-ASCII letters check
 * that lookups match such names exactly. A second test checks that views can be filtered apart
 * from tables.
 */
#include "SharedSuites.h"

#include "platform/dac/MetaData.h"

namespace dactest {
namespace {

// Each name holds a character used for quoting, a space, or UTF-8 letters.
const char* const kAwkwardNames[] = {"it's", "a[b]", "c`d", "e f",
                                     "Gr\xC3\xB6\xC3\x9F"
                                     "e"};

// Reads the given field from the current row to the end, so the caller opens the query first.
std::vector<std::string> Column(dac::MetaData& meta, const char* field) {
  std::vector<std::string> values;
  for (; !meta.Eof(); meta.Next()) values.push_back(meta.AsString(field));
  return values;
}

} // namespace

TEST_P(MetaDataSuite, TablesColumnsAndIndexesOfAwkwardlyNamedTables) {
  const std::string column = "n\xC3\xA4me";
  // The index name contains the table name, so each INDEX_NAME restriction matches one index.
  for (const std::string name : kAwkwardNames) {
    connection.ExecSQL("create table " + backend->Quote(name) + " (id int primary key, " + backend->Quote(column) +
                       " varchar(10) not null default 'x', amount decimal(12,3))");
    connection.ExecSQL("create unique index " + backend->Quote("u " + name) + " on " + backend->Quote(name) + " (" +
                       backend->Quote(column) + ", amount)");
  }
  // The view exists so that the Tables query for a real table can be shown not to report VIEW.
  connection.ExecSQL("create view v as select 1 as one");
  for (const std::string name : kAwkwardNames) {
    SCOPED_TRACE(name);
    dac::MetaData meta(connection);
    meta.SetMetaDataKind("Tables");
    meta.SetRestriction("TABLE_NAME", name);
    meta.Open();
    ASSERT_EQ(meta.RecordCount(), 1u);
    EXPECT_EQ(meta.AsString("TABLE_NAME"), name);
    EXPECT_NE(meta.AsString("TABLE_TYPE"), "VIEW");

    // The TABLE_NAME restriction is still set after the kind changes, so only this table's three
    // columns come back.
    meta.SetMetaDataKind("Columns");
    meta.Open();
    ASSERT_EQ(meta.RecordCount(), 3u);
    // Skips id, the first column.
    meta.Next();
    EXPECT_EQ(meta.AsString("COLUMN_NAME"), column);
    EXPECT_EQ(meta.AsString("POSITION"), "2");
    EXPECT_EQ(meta.AsString("DATA_TYPE"), "varchar");
    EXPECT_EQ(meta.AsString("DATA_LENGTH"), "10");
    EXPECT_EQ(meta.AsString("NULLABLE"), "0");
    EXPECT_NE(meta.AsString("DEFAULT_VALUE").find('x'), std::string::npos);
    meta.Next();
    EXPECT_EQ(meta.AsString("DATA_TYPE"), "decimal");
    EXPECT_EQ(meta.AsString("DATA_PRECISION"), "12");
    EXPECT_EQ(meta.AsString("DATA_SCALE"), "3");
    EXPECT_EQ(meta.AsString("NULLABLE"), "1");

    // Adding INDEX_NAME leaves only this table's unique index.
    meta.SetMetaDataKind("Indexes");
    meta.SetRestriction("INDEX_NAME", "u " + name);
    meta.Open();
    ASSERT_EQ(meta.RecordCount(), 1u);
    EXPECT_EQ(meta.AsString("UNIQUE"), "1");

    meta.SetMetaDataKind("IndexColumns");
    meta.Open();
    EXPECT_EQ(Column(meta, "COLUMN_NAME"), (std::vector<std::string>{column, "amount"}));
    // Column left the cursor at the end, so the query is opened again to read the positions.
    meta.Open();
    EXPECT_EQ(Column(meta, "COLUMN_POSITION"), (std::vector<std::string>{"1", "2"}));
  }
}

TEST_P(MetaDataSuite, TableTypeRestrictionSeparatesTablesFromViews) {
  connection.ExecSQL("create table t1 (a int)");
  connection.ExecSQL("create view v1 as select a from t1");
  dac::MetaData meta(connection);
  meta.SetMetaDataKind("Tables");
  meta.SetRestriction("TABLE_TYPE", "VIEW");
  meta.Open();
  EXPECT_EQ(Column(meta, "TABLE_NAME"), std::vector<std::string>{"v1"});
  // An empty TABLE_TYPE lifts the filter, giving both t1 and v1.
  meta.SetRestriction("TABLE_TYPE", "");
  meta.Open();
  EXPECT_EQ(Column(meta, "TABLE_NAME"), (std::vector<std::string>{"t1", "v1"}));
}

} // namespace dactest
