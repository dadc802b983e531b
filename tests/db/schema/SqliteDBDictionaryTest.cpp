#include "db/schema/SqliteDBDictionary.h"

#include "DictionaryNames.h"
#include "SqlExecutorChecks.h"
#include "base/log/Log.h"
#include "base/log/MemoryLogAppender.h"
#include "base/text/ListText.h"
#include "db/dialects/SqliteDBHelper.h"
#include "db/schema/DBFieldTypeMap.h"
#include "db/schema/TableInfo.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace dictionarynames;

/// The names of name=value lines, one a line.
std::string NamesOf(const rtl::StringList& lines) {
  std::string text;
  for (const auto& line : lines) text += NameOfLine(line) + "\n";
  return text;
}

/// A SQLite file holding an AUTOINCREMENT table with a unique and a composite index, a table
/// with a two-column key and a view, all under hostile names, plus SQLite's own tables.
class SqliteDBDictionaryTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string customers = q(kCustomers);
    Exec("create table " + customers + " (id INTEGER PRIMARY KEY AUTOINCREMENT, " + q(kName) +
         " NVARCHAR(50) NOT NULL DEFAULT 'n/a', Preis DECIMAL(10,2), " + q(kSize) + " REAL)");
    Exec("create unique index " + q(kUnique) + " on " + customers + " (" + q(kName) + ")");
    Exec("create index " + q(kComposite) + " on " + customers + " (Preis, " + q(kSize) + ")");
    Exec("create table " + q(kPairs) + " (a INTEGER NOT NULL, b TEXT, primary key (a, b))");
    Exec("create view " + q(kView) + " as select id, " + q(kName) + " from " + customers);
    Exec("analyze");
    dictionary_.SetConnection(connection_);
  }

  std::string q(const std::string& name) const { return helper_.QuoteName(name); }
  void Exec(const std::string& sql) { connection_.ExecSQL(sql); }

  testsupport::TempDir dir_;
  dac::Connection connection_ = dbtest::ConnectSqliteFile(dir_, "dictionary.db");
  TSqliteDBHelper helper_;
  TSqliteDBDictionary dictionary_;
};

TEST_F(SqliteDBDictionaryTest, ListsUserTablesAndViewsWithoutSqlitesOwnTables) {
  EXPECT_EQ(dictionary_.GetTables("").Text(), Lines({kCustomers, kPairs}));
  EXPECT_EQ(dictionary_.GetViews("").Text(), Lines({kView}));
  EXPECT_TRUE(dictionary_.GetSchemas().Empty());
  EXPECT_EQ(dictionary_.GetDefaultSchema(), "");
  EXPECT_FALSE(dictionary_.HasSchemas());
  EXPECT_EQ(dictionary_.GetDBType(), "SQLite");
}

TEST_F(SqliteDBDictionaryTest, DescribesColumnsKeysAndIndexesAsTheFileHoldsThem) {
  const auto info = dictionary_.GetTableInfo("", kCustomers);
  EXPECT_EQ(info->TableName, kCustomers);
  EXPECT_EQ(info->ColumnNames.Text(), Lines({"id", kName, "Preis", kSize}));
  EXPECT_EQ(info->ColumnTypes.Text(),
            Lines({"id=integer", kName + "=nvarchar(50)", "Preis=decimal(10,2)", kSize + "=real"}));
  EXPECT_EQ(info->NotNulls.Text(), Lines({"id=0", kName + "=-1", "Preis=0", kSize + "=0"}));
  EXPECT_EQ(info->Defaults.Text(), Lines({kName + "='n/a'"}));
  EXPECT_EQ(info->PrimaryKeys.Text(), Lines({"id=1"}));
  EXPECT_EQ(info->IndexColumns.Text(), Lines({kComposite + "=Preis," + kSize, kUnique + "=" + kName}));
  EXPECT_EQ(info->IndexKinds.Text(), Lines({kComposite + "=NON_UNIQUE", kUnique + "=UNIQUE"}));
  EXPECT_EQ(dictionary_.GetDBFieldTypes("", kCustomers).Text(), info->ColumnTypes.Text());
}

// A temporary table is found before the file's table of the same name by an unqualified name; the
// description, the rows read and the table dropped are the file's all the same.
TEST_F(SqliteDBDictionaryTest, ATemporaryTableOfTheSameNameDoesNotStandForTheFilesTable) {
  const auto describe = [this] {
    const auto info = dictionary_.GetTableInfo("", kCustomers);
    return info->ColumnTypes.Text() + info->NotNulls.Text() + info->PrimaryKeys.Text() + info->IndexColumns.Text() +
           info->IndexKinds.Text() + info->AutoIncrements.Text() + dictionary_.GetDBFieldTypes("", kCustomers).Text();
  };
  // The statements that read the table's rows read the file's, which has none.
  const auto read = [this] {
    std::string rows;
    for (const std::string& sql :
         {dictionary_.GetSelectAllSql("", kCustomers), dictionary_.GetCountUpToSql("", kCustomers, 10)}) {
      dac::Query query(connection_);
      query.SetSQL(sql);
      query.Open();
      for (; !query.Eof(); query.Next()) rows += query.AsString(std::size_t{0}) + "\n";
    }
    return rows;
  };
  const std::string own = describe();
  Exec("create temp table " + q(kCustomers) + " (z INTEGER PRIMARY KEY AUTOINCREMENT, w TEXT UNIQUE, " +
       "v INT GENERATED ALWAYS AS (z + 1))");
  Exec("create index temp.by_w on " + q(kCustomers) + " (w, z)");
  Exec("insert into temp." + q(kCustomers) + " (w) values ('taken')");
  EXPECT_EQ(describe(), own);
  EXPECT_EQ(read(), "0\n");
  // Dropping the table listed drops the file's.
  Exec(dictionary_.GetDropTableSql("", kCustomers));
  EXPECT_EQ(dictionary_.GetTables("").Text(), Lines({kPairs}));
  dac::Query kept(connection_);
  kept.SetSQL("select w from temp." + q(kCustomers));
  kept.Open();
  EXPECT_EQ(kept.AsString(std::size_t{0}), "taken");
}

// SQLite lets a column go without a declared type. Its line stays, with an empty type, so the
// type map's rule for untyped columns (a type that holds any value) decides what is created,
// not the creator's short default for a column it has no type for.
TEST_F(SqliteDBDictionaryTest, AColumnWithoutADeclaredTypeKeepsItsLine) {
  Exec("create table loose (id INTEGER, anything, last TEXT)");
  const auto info = dictionary_.GetTableInfo("", "loose");
  EXPECT_EQ(info->ColumnTypes.Text(), Lines({"id=integer", "anything=", "last=text"}));
  EXPECT_EQ(dictionary_.GetDBFieldTypes("", "loose").Text(), info->ColumnTypes.Text());
  TDBFieldTypeMap map;
  map.SelectSourceDBType("SQLite");
  map.SelectDestDBType("MySQL");
  EXPECT_EQ(map.ConvertTypes(info->ColumnTypes).Text(), Lines({"id=bigint", "anything=longblob", "last=longtext"}));
}

// "select *" reads generated columns in their places, and never the hidden columns of a virtual
// table: the description lists exactly those, so a table created from it takes every value read.
TEST_F(SqliteDBDictionaryTest, GeneratedColumnsAreDescribedInTheirPlacesAndHiddenColumnsAreNot) {
  Exec("create table gen (a int, b int, c int generated always as (a+b) stored, d int as (a*2), e text)");
  Exec("create virtual table docs using fts5(title, body)");
  for (const std::string table : {"gen", "docs"}) {
    SCOPED_TRACE(table);
    dac::Query query(connection_);
    query.SetSQL(dictionary_.GetSelectAllSql("", table));
    query.Open();
    rtl::StringList read;
    for (const auto& field : query.Fields()) read.Add(field.Name);
    EXPECT_EQ(dictionary_.GetTableInfo("", table)->ColumnNames.Text(), read.Text());
    EXPECT_EQ(NamesOf(dictionary_.GetDBFieldTypes("", table)), read.Text());
  }
  TMemoryLogAppender log;
  TLog::GetDefaultLogger().AddAppender(log);
  const auto info = dictionary_.GetTableInfo("", "gen");
  EXPECT_EQ(info->ColumnTypes.Text(), Lines({"a=int", "b=int", "c=int", "d=int", "e=text"}));
  TLog::GetDefaultLogger().RemoveAppender(log);
  const std::string notice =
      "Columns generated in the source table \"gen\", created as plain columns holding their values: \"c\", \"d\"";
  EXPECT_NE(log.GetText().find(notice), std::string::npos) << log.GetText();
  EXPECT_EQ(info->Notices.Text(), Lines({notice}));
}

// SQLite names the indexes of UNIQUE and PRIMARY KEY constraints itself; they are described under
// names made of their table and columns, which mean something in the target too.
TEST_F(SqliteDBDictionaryTest, ConstraintIndexesAreNamedAfterTheirTableAndColumns) {
  Exec("create table products (id text primary key, name text not null collate nocase unique, a int, b int, "
       "unique (a, b))");
  Exec("create index by_a on products (a)");
  const auto info = dictionary_.GetTableInfo("", "products");
  EXPECT_EQ(info->IndexColumns.Text(), Lines({"by_a=a", "products_a_b_key=a,b", "products_name_key=name",
                                              "products_id_key=id"}));
  EXPECT_EQ(info->IndexKinds.Text(), Lines({"by_a=NON_UNIQUE", "products_a_b_key=UNIQUE", "products_name_key=UNIQUE",
                                            "products_id_key=UNIQUE"}));
}

TEST_F(SqliteDBDictionaryTest, AutoIncrementShowsOnceTheFirstRowTookANumber) {
  EXPECT_TRUE(dictionary_.GetTableInfo("", kCustomers)->AutoIncrements.Empty());
  Exec("insert into " + q(kCustomers) + " (" + q(kName) + ") values ('first')");
  EXPECT_EQ(dictionary_.GetTableInfo("", kCustomers)->AutoIncrements.Text(), Lines({"id=-1"}));
}

TEST_F(SqliteDBDictionaryTest, AutoIncrementCheckWithoutSequenceTableKeepsTheKey) {
  Exec("drop table " + q(kCustomers));
  const auto info = dictionary_.GetTableInfo("", kPairs);
  EXPECT_EQ(info->PrimaryKeys.Text(), Lines({"a=1", "b=2"}));
  EXPECT_TRUE(info->AutoIncrements.Empty());
}

// While kept, a table's columns are read once: the table described for a new table and again for
// the copy gives one answer. Kept readings belong to their table and end with their scope.
TEST_F(SqliteDBDictionaryTest, KeptMetaDataServesLaterReadingsOfItsTableUntilTheScopeEnds) {
  const auto addColumn = [this](const std::string& table) {
    Exec("alter table " + q(table) + " add column extra int");
  };
  {
    const TKeptMetaDataScope kept(&dictionary_);
    const std::string first = NamesOf(dictionary_.GetTableInfo("", kPairs)->ColumnTypes);
    addColumn(kPairs);
    EXPECT_EQ(NamesOf(dictionary_.GetDBFieldTypes("", kPairs)), first);
    EXPECT_EQ(NamesOf(dictionary_.GetTableInfo("", kPairs)->ColumnTypes), first);
    addColumn(kCustomers);
    EXPECT_NE(dictionary_.GetDBFieldTypes("", kCustomers).Text().find("extra="), std::string::npos);
  }
  EXPECT_EQ(NamesOf(dictionary_.GetDBFieldTypes("", kPairs)), "a\nb\nextra\n");
}

TEST_F(SqliteDBDictionaryTest, UniqueFieldsAreTheKeyColumns) {
  EXPECT_EQ(dictionary_.GetUniqueIndexFields("", kPairs).Text(), Lines({"a", "b"}));
  EXPECT_EQ(dictionary_.GetUniqueIndexFields("", kCustomers).Text(), Lines({"id"}));
}

TEST_F(SqliteDBDictionaryTest, AMissingTableHasAnEmptyDescription) {
  const auto info = dictionary_.GetTableInfo("", "no 'such' table");
  EXPECT_TRUE(info->ColumnNames.Empty());
  EXPECT_TRUE(info->PrimaryKeys.Empty());
  EXPECT_TRUE(info->IndexColumns.Empty());
  EXPECT_TRUE(dictionary_.GetUniqueIndexFields("", "no 'such' table").Empty());
}

TEST_F(SqliteDBDictionaryTest, SelectAndDropStatementsReachTheNamedTable) {
  Exec("insert into " + q(kPairs) + " values (7, 'x')");
  dac::Query query(connection_);
  query.SetSQL(dictionary_.GetSelectAllSql("", kPairs));
  query.Open();
  ASSERT_FALSE(query.Eof());
  EXPECT_EQ(query.AsString("a"), "7");
  query.Close();

  for (int a = 8; a < 12; ++a) Exec("insert into " + q(kPairs) + " values (" + std::to_string(a) + ", 'x')");
  for (const auto& [limit, count] : {std::pair{3, "3"}, {5, "5"}, {6, "5"}}) {
    SCOPED_TRACE(limit);
    query.SetSQL(dictionary_.GetCountUpToSql("", kPairs, limit));
    query.Open();
    EXPECT_EQ(query.AsString(std::size_t{0}), count);
    query.Close();
  }

  Exec(dictionary_.GetDropTableSql("", kPairs));
  EXPECT_EQ(dictionary_.GetTables("").Text(), Lines({kCustomers}));
}

TEST(SqliteSqlExecutor, ScriptStopsAtTheFirstFailingStatement) {
  testsupport::TempDir dir;
  auto connection = dbtest::ConnectSqliteFile(dir, "script.db");
  executorchecks::CheckScriptStopsAtFirstError(connection, TSqliteDBHelper().QuoteName("t 'ü'"),
                                               "no such table: no_such_table");
}

} // namespace
