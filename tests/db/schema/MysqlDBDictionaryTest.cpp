/*
 * Runs the MySQL dictionary against a second database whose name, like the names of its tables,
 * view, columns and indexes, carries quotes, brackets, backquotes, blanks and non-ASCII letters.
 * This checks that every listing, description and generated statement reaches exactly those
 * objects. SetUp builds that database through the connection to the test's own schema, then hands
 * the connection to the dictionary. TearDown drops the database again. Each test reads only
 * through the dictionary after that setup. The last test runs the engine-neutral script check with
 * MySQL's missing-table message.
 */
#include "db/schema/MysqlDBDictionary.h"

#include "DictionaryNames.h"
#include "SqlExecutorChecks.h"
#include "db/dialects/MysqlDBHelper.h"
#include "db/schema/TableInfo.h"
#include "platform/dac/Query.h"
#include "support/MysqlSchema.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace dictionarynames;

/// A hostile schema beside the test's own, holding an AUTO_INCREMENT table with a unique and
/// a composite index, a table with a two-column key and a composite unique index, and a view.
class MysqlDBDictionaryTest : public ::testing::Test {
protected:
  void SetUp() override {
    // utf8mb4 lets the database hold the non-ASCII names and values, and the name itself comes
    // from hostile_, so every later statement must quote it through q.
    Exec("create database " + q(hostile_) + " character set utf8mb4");
    // The qualified table name is kept in one string because the view below selects from the same
    // hostile table.
    const std::string customers = q(hostile_) + "." + q(kCustomers);
    // The tests below expect the columns in this order: id, kName, Preis, Farbe, kSize. Preis is
    // unsigned and Farbe an enum, so the server's full types differ visibly from the shorter ones
    // TableInfo keeps.
    Exec("create table " + customers + " (id int not null auto_increment primary key, " + q(kName) +
         " varchar(50) not null default 'n/a', Preis decimal(10,2) unsigned, Farbe enum('rot','gelb'), " + q(kSize) +
         " double, unique key " + q(kUnique) + " (" + q(kName) + "), key " + q(kComposite) + " (Preis, " + q(kSize) +
         "))");
    // A two-column primary key plus a unique index over the same columns in reversed order (b, a).
    Exec("create table " + q(hostile_) + "." + q(kPairs) +
         " (a int not null, b varchar(20) not null, primary key (a, b), unique key uba (b, a))");
    Exec("create view " + q(hostile_) + "." + q(kView) + " as select id, " + q(kName) + " from " + customers);
    // The connection is handed over only after the objects exist, and every test relies on the
    // dictionary already being connected.
    dictionary_.SetConnection(connection_);
  }

  // Dropping the whole database removes its tables and view along with it.
  void TearDown() override { Exec("drop database " + q(hostile_)); }

  // Every name pasted into a statement in this file goes through the MySQL helper's quoting.
  std::string q(const std::string& name) const { return helper_.QuoteName(name); }
  void Exec(const std::string& sql) { connection_.ExecSQL(sql); }

  testsupport::MysqlSchema schema_;
  // hostile_ is built from schema_, which is declared before it; members are initialised in
  // declaration order, so moving schema_ below this line would read an unconstructed object.
  const std::string hostile_ = schema_.Name() + " 'ß' [s] `x`";
  // This member also depends on schema_ being constructed first.
  dac::Connection connection_ = schema_.Connect();
  TMysqlDBHelper helper_;
  TMysqlDBDictionary dictionary_;
};

TEST_F(MysqlDBDictionaryTest, ListsSchemasTablesAndViewsOfAHostileSchema) {
  // GetTables lists the two base tables but not the view, which only GetViews reports.
  EXPECT_EQ(dictionary_.GetTables(hostile_).Text(), Lines({kCustomers, kPairs}));
  EXPECT_EQ(dictionary_.GetViews(hostile_).Text(), Lines({kView}));
  // The test's own schema holds no tables, so the listing is per schema and not per connection.
  EXPECT_TRUE(dictionary_.GetTables(schema_.Name()).Empty());
  const auto schemas = dictionary_.GetSchemas();
  // A found name gives an index of zero or more, so both databases must appear in the list.
  EXPECT_GE(schemas.IndexOf(hostile_), 0);
  EXPECT_GE(schemas.IndexOf(schema_.Name()), 0);
  // The default schema is the one the connection opened, not the hostile one.
  EXPECT_EQ(dictionary_.GetDefaultSchema(), schema_.Name());
  EXPECT_TRUE(dictionary_.HasSchemas());
}

TEST_F(MysqlDBDictionaryTest, ColumnTypesAreTheFullTypesTheServerReports) {
  // GetDBFieldTypes keeps the server's full type text, including the display width in int(11), the
  // unsigned flag and the enum members.
  EXPECT_EQ(dictionary_.GetDBFieldTypes(hostile_, kCustomers).Text(),
            Lines({"id=int(11)", kName + "=varchar(50)", "Preis=decimal(10,2) unsigned", "Farbe=enum('rot','gelb')",
                   kSize + "=double"}));
}

TEST_F(MysqlDBDictionaryTest, DescribesColumnsKeysAndIndexesAsTheServerHoldsThem) {
  const auto info = dictionary_.GetTableInfo(hostile_, kCustomers);
  EXPECT_EQ(info->Schema, hostile_);
  EXPECT_EQ(info->ColumnNames.Text(), Lines({"id", kName, "Preis", "Farbe", kSize}));
  // TableInfo keeps shorter types than GetDBFieldTypes: int has no width, the decimal loses
  // unsigned, and the enum becomes enum(4).
  EXPECT_EQ(info->ColumnTypes.Text(),
            Lines({"id=int", kName + "=varchar(50)", "Preis=decimal(10,2)", "Farbe=enum(4)", kSize + "=double"}));
  // -1 marks a true flag and 0 a false one; id is not null through its primary key.
  EXPECT_EQ(info->NotNulls.Text(), Lines({"id=-1", kName + "=-1", "Preis=0", "Farbe=0", kSize + "=0"}));
  EXPECT_EQ(info->AutoIncrements.Text(), Lines({"id=-1", kName + "=0", "Preis=0", "Farbe=0", kSize + "=0"}));
  // id has no line. A nullable column without a default reads NULL, and the string default keeps
  // its quotes.
  EXPECT_EQ(info->Defaults.Text(), Lines({kName + "='n/a'", "Preis=NULL", "Farbe=NULL", kSize + "=NULL"}));
  EXPECT_EQ(info->PrimaryKeys.Text(), Lines({"id=-1"}));
  // The primary key is not listed among the indexes. A composite index lists its columns
  // comma-joined in key order.
  EXPECT_EQ(info->IndexColumns.Text(), Lines({kUnique + "=" + kName, kComposite + "=Preis," + kSize}));
  EXPECT_EQ(info->IndexKinds.Text(), Lines({kUnique + "=UNIQUE", kComposite + "=NON_UNIQUE"}));
}

TEST_F(MysqlDBDictionaryTest, AutoIncrementShowsBeforeAndAfterTheFirstRow) {
  // On MySQL the auto-increment flag is reported both before any row exists and after the first
  // insert.
  EXPECT_EQ(dictionary_.GetTableInfo(hostile_, kCustomers)->AutoIncrements.Values("id"), "-1");
  Exec("insert into " + q(hostile_) + "." + q(kCustomers) + " (" + q(kName) + ") values ('first')");
  EXPECT_EQ(dictionary_.GetTableInfo(hostile_, kCustomers)->AutoIncrements.Values("id"), "-1");
}

TEST_F(MysqlDBDictionaryTest, TwoColumnKeyAndCompositeUniqueIndex) {
  const auto info = dictionary_.GetTableInfo(hostile_, kPairs);
  // Both key columns are marked, and uba keeps its own column order, b then a.
  EXPECT_EQ(info->PrimaryKeys.Text(), Lines({"a=-1", "b=-1"}));
  EXPECT_EQ(info->IndexColumns.Text(), Lines({"uba=b,a"}));
  EXPECT_EQ(info->IndexKinds.Text(), Lines({"uba=UNIQUE"}));
  // The two-column key and the two-column unique index give no fields here. On kCustomers, the
  // single-column key and unique index each give their column.
  EXPECT_TRUE(dictionary_.GetUniqueIndexFields(hostile_, kPairs).Empty());
  EXPECT_EQ(dictionary_.GetUniqueIndexFields(hostile_, kCustomers).Text(), Lines({"id", kName}));
}

TEST_F(MysqlDBDictionaryTest, AMissingTableHasAnEmptyDescription) {
  // The missing name still contains quotes, so it must be quoted correctly. The call returns a
  // description that can be dereferenced, with empty lists.
  const auto info = dictionary_.GetTableInfo(hostile_, "no 'such' table");
  EXPECT_TRUE(info->ColumnNames.Empty());
  EXPECT_TRUE(info->IndexColumns.Empty());
  EXPECT_TRUE(dictionary_.GetDBFieldTypes(hostile_, "no 'such' table").Empty());
}

TEST_F(MysqlDBDictionaryTest, SelectAndDropStatementsReachTheNamedTable) {
  // One row is inserted so that the generated select has something to return.
  Exec("insert into " + q(hostile_) + "." + q(kPairs) + " values (7, 'x')");
  dac::Query query(connection_);
  query.SetSQL(dictionary_.GetSelectAllSql(hostile_, kPairs));
  query.Open();
  // ASSERT ends the test before a field of an empty result is read.
  ASSERT_FALSE(query.Eof());
  EXPECT_EQ(query.AsString("a"), "7");
  query.Close();

  // The drop statement must quote both the schema and the table; afterwards only kCustomers
  // remains.
  Exec(dictionary_.GetDropTableSql(hostile_, kPairs));
  EXPECT_EQ(dictionary_.GetTables(hostile_).Text(), Lines({kCustomers}));
}

TEST(MysqlSqlExecutor, ScriptStopsAtTheFirstFailingStatement) {
  testsupport::MysqlSchema schema;
  auto connection = schema.Connect();
  // The unqualified no_such_table resolves in the connection's schema, so MySQL's message names
  // the test schema and not the hostile one.
  executorchecks::CheckScriptStopsAtFirstError(connection, TMysqlDBHelper().QuoteName("t 'ü'"),
                                               "Table '" + schema.Name() + ".no_such_table' doesn't exist");
}

} // namespace
