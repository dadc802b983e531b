/*
 * Tests mapping table descriptions and creating destination tables, with a SQLite file as the
 * source side. SimplifyDefaultValue reduces default expressions to plain values. Map reads a
 * SQLite table into a TableInfo for a MySQL destination under a new schema and table name.
 * TCreateDestTableCommand creates a table from a field list, and TTableCreateHelper turns field
 * types into destination column types with per-field sizes.
 */
#include "db/TableInfoMapper.h"

#include "base/text/ListText.h"
#include "db/CreateDestTableCommand.h"
#include "db/DBObjectFactory.h"
#include "db/TableCreateHelper.h"
#include "db/schema/TableInfo.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "support/FactorySides.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TableInfoMapper, SimplifyDefaultValueGivesPlainValuesOfOtherKinds) {
  const std::pair<std::string, std::string> cases[] = {
      {"((0))", "0"},
      {"(0)", "0"},
      {"CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP"},
      {"'abc'", "abc"},
      {"'abc'::character varying", "abc"},
      {"N'abc'", "abc"},
      {"nextval('t_id_seq'::regclass)", ""},
  };
  // Nested parentheses, surrounding quotes, a type cast and an N prefix are all stripped, while a
  // sequence call gives empty text.
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(TTableInfoMapper::SimplifyDefaultValue(value), expected);
  }
}

/// A SQLite database as the source side.
class SqliteSourceTest : public ::testing::Test {
protected:
  void Exec(const std::string& sql) { sqlite_.GetConnection().ExecSQL(sql); }

  testsupport::TempDir dir_;
  // side_ is declared after dir_, so the folder exists when SqliteSide opens source.db in it.
  // sqlite_ then refers to the factory that side_ owns.
  std::unique_ptr<TDBObjectFactory> side_ = dbtest::SqliteSide(dir_.File("source.db"));
  TDBObjectFactory& sqlite_ = *side_;
};

TEST_F(SqliteSourceTest, LargeObjectIndexesGoWhileKeysAndAutoIncrementKeysStay) {
  Exec("create table t (id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT, \"a=b\" VARCHAR(20), n INTEGER)");
  Exec("insert into t (code) values ('x')");
  Exec("create index ix_mixed on t (n, code)");
  Exec("create unique index ux on t (\"a=b\", n)");

  const auto info = TTableInfoMapper(sqlite_).Map("SQLite", "", "t", "MySQL", "s", "u");
  EXPECT_EQ(info->Schema, "s");
  EXPECT_EQ(info->TableName, "u");
  EXPECT_TRUE(info->RawNames);
  EXPECT_EQ(ValueOfName(info->ColumnTypes, "a=b"), "varchar(20)");
  EXPECT_EQ(ValueOfName(info->PrimaryKeys, "id"), "-1");
  // Only the unique index ux stays, as a name=columns line. ix_mixed covers the TEXT column code
  // and is left out, while the autoincrement key id is kept.
  EXPECT_EQ(info->IndexColumns.Items(), (std::vector<std::string>{"ux=a=b,n"}));
  ASSERT_EQ(info->IndexColumns.Count(), 1);
  EXPECT_EQ(IndexColumnList(*info, 0).Items(), (std::vector<std::string>{"a=b", "n"}));
  EXPECT_EQ(IndexOfLineName(info->IndexKinds, "ix_mixed"), -1);
}

TEST_F(SqliteSourceTest, FieldListTablesAreCreatedWithCleanedNamesAndDefaultTypes) {
  TCreateDestTableCommand command(sqlite_);
  std::string created;
  // The space in the table name becomes an underscore, and a field given without a type is created
  // as NVARCHAR(255).
  command.CreateFromFieldList(created, "", "My Table", {"id=INTEGER", "note"});
  EXPECT_EQ(created, "My_Table");
  dac::Query query(sqlite_.GetConnection());
  query.SetSQL("select name, type from pragma_table_info('My_Table') order by cid");
  query.Open();
  std::vector<std::string> columns;
  for (; !query.Eof(); query.Next()) columns.push_back(query.AsString("name") + " " + query.AsString("type"));
  EXPECT_EQ(columns, (std::vector<std::string>{"id INTEGER", "note NVARCHAR(255)"}));
}

TEST(TableCreateHelper, SizedFieldsGetColumnsOfTheirOwnSize) {
  TTableCreateHelper helper({});
  // Only name has a size entry, so it gets varchar(30) while code gets the default 255. The field
  // named a=b, holding the separator, comes back quoted, and ftInteger becomes bigint for MySQL.
  helper.BuildFieldTypes({"name=ftString", "code=ftString", NameValueLine("a=b", "ftInteger")}, "MySQL", {"name=30"});
  EXPECT_EQ(helper.FieldTypes.Items(),
            (std::vector<std::string>{"name=varchar(30)", "code=varchar(255)", "\"a=b\"=bigint"}));
}

} // namespace
