/*
 * Tests how the two object factories choose a class for a database kind. Kind names are matched
 * exactly and case-sensitively: a known kind yields its dialect helper, logon option, table
 * creator, dictionary, date parser or writer. An unknown kind is either refused with a message
 * naming the method and the kind, or falls back to a base class. ClassNameOf compares the dynamic
 * class name, and ErrorOf returns the text of the exception its lambda raises. Two tests use a
 * temporary SQLite file to show that a factory's objects share one connection, and that the writer
 * writes through the connection set on the convert factory.
 */
#include "db/DBObjectFactory.h"

#include "base/ClassName.h"
#include "base/DBSettings.h"
#include "base/log/Clock.h"
#include "db/DBConvertObjectFactory.h"
#include "db/dialects/DBHelper.h"
#include "db/logon/DBLogon.h"
#include "db/logon/DBLogonOption.h"
#include "db/schema/DBDictionary.h"
#include "db/schema/TableCreator.h"
#include "db/sql/UniSqlExecutor.h"
#include "db/transfer/UniDBReader.h"
#include "db/transfer/UniDBWriter.h"
#include "formats/DateFormatParser.h"
#include "formats/TableStruct.h"
#include "platform/dac/Connection.h"
#include "support/ErrorText.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "support/WriteRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pairs a kind, as passed to the factory, with the class name expected back for it.
struct KindClass {
  std::string kind;
  std::string className;
};

TEST(DBObjectFactory, DialectOfEveryKindByExactName) {
  const std::vector<KindClass> cases = {
      {"Access", "TAccessDBHelper"},    {"DB2", "TDB2DBHelper"},          {"DBF", "TDBFDBHelper"},
      {"SQL Server", "TMsSqlDBHelper"}, {"Azure SQL", "TMsSqlDBHelper"},  {"MySQL", "TMysqlDBHelper"},
      {"ODBC", "TODBCDBHelper"},        {"Oracle", "TOracleDBHelper"},    {"PostgreSQL", "TPostgresDBHelper"},
      {"SQLite", "TSqliteDBHelper"},    {"Redshift", "TRedshiftDBHelper"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Azure SQL appears with TMsSqlDBHelper because the factory maps it onto the SQL Server
    // dialect.
    EXPECT_EQ(ClassNameOf(*TDBObjectFactory::CreateDBHelper(c.kind)), c.className);
  }
}

TEST(DBObjectFactory, MysqlAndSqliteObjectsByExactName) {
  dac::Connection mysql("MySQL");
  dac::Connection sqlite("SQLite");
  EXPECT_EQ(ClassNameOf(*TDBObjectFactory::CreateLogonOption("MySQL")), "TMysqlDBLogonOption");
  EXPECT_EQ(ClassNameOf(*TDBObjectFactory::CreateLogonOption("SQLite")), "TSqliteDBLogonOption");
  EXPECT_EQ(ClassNameOf(*TDBObjectFactory::CreateTableCreator("MySQL", {})), "TMysqlTableCreator");
  EXPECT_EQ(ClassNameOf(*TDBObjectFactory::CreateTableCreator("SQLite", {})), "TSqliteTableCreator");
  EXPECT_EQ(ClassNameOf(*TDBObjectFactory::CreateDictionary(mysql)), "TMysqlDBDictionary");
  EXPECT_EQ(ClassNameOf(*TDBObjectFactory::CreateDictionary(sqlite)), "TSqliteDBDictionary");
}

TEST(DBObjectFactory, KindWithoutAClassIsRefusedByName) {
  // "mysql" and "sqlite" differ from accepted kinds only in case. "Oracle" has a dialect helper
  // but no logon option, table creator or dictionary here. The empty kind is refused as well.
  for (const std::string kind : {"mysql", "sqlite", "Oracle", ""}) {
    SCOPED_TRACE(kind);
    const std::string suffix = " Error DBType: " + kind;
    dac::Connection connection(kind);
    EXPECT_EQ(ErrorOf([&] { TDBObjectFactory::CreateLogonOption(kind); }),
              "TDBObjectFactory.CreateLogonOption" + suffix);
    EXPECT_EQ(ErrorOf([&] { TDBObjectFactory::CreateTableCreator(kind, {}); }),
              "TDBObjectFactory.CreateTableCreator" + suffix);
    EXPECT_EQ(ErrorOf([&] { TDBObjectFactory::CreateDictionary(connection); }),
              "TDBObjectFactory.CreateDictionary" + suffix);
    // Constructing the factory reports the failure of CreateLogonOption, so the constructor fails
    // there rather than at its later kind-dependent steps.
    EXPECT_EQ(ErrorOf([&] { TDBObjectFactory factory(kind); }), "TDBObjectFactory.CreateLogonOption" + suffix);
  }
  // CreateDBHelper is checked apart from the loop because "Oracle" succeeds there, so only the
  // lower-case kind is refused.
  EXPECT_EQ(ErrorOf([] { TDBObjectFactory::CreateDBHelper("mysql"); }),
            "TDBObjectFactory.CreateDBHelper Error DBType: mysql");
}

TEST(DBObjectFactory, AzureSqlConnectsThroughTheSqlServerProvider) {
  // Azure SQL has no provider of its own, and its connection reports the SQL Server provider.
  EXPECT_EQ(TDBObjectFactory::CreateConnection("Azure SQL")->ProviderName(), "SQL Server");
  EXPECT_EQ(TDBObjectFactory::CreateConnection("MySQL")->ProviderName(), "MySQL");
  EXPECT_EQ(TDBObjectFactory::CreateDBLogon("SQLite")->GetConnection().ProviderName(), "SQLite");
}

// The side's dictionary and executor work on the logon's own connection, opened later.
TEST(DBObjectFactory, SideObjectsShareTheLogonsConnection) {
  testsupport::TempDir dir;
  TDBObjectFactory factory("SQLite");
  EXPECT_EQ(factory.GetDBType(), "SQLite");
  // The connection starts unconnected, so database and options can still be set on it below.
  EXPECT_FALSE(factory.GetConnection().Connected());
  // Comparing addresses shows that the factory hands out the logon's own connection, not a copy.
  EXPECT_EQ(&factory.GetConnection(), &factory.GetDBLogon().GetConnection());

  factory.GetConnection().SetDatabase(dir.File("side.db"));
  // Lets Connect create side.db, which does not exist yet in the fresh temporary directory.
  factory.GetConnection().SetSpecificOption("ForceCreateDatabase", "True");
  factory.GetConnection().Connect();
  // The table name holds a space, so the listings below show the dictionary returning raw names
  // without quotes, one per line.
  EXPECT_TRUE(factory.GetSqlExecutor().Execute("create table \"t 1\" (a int); create view v as select a from \"t 1\""));
  EXPECT_EQ(factory.GetDictionary().GetTables("").Text(), "t 1\n");
  EXPECT_EQ(factory.GetDictionary().GetViews("").Text(), "v\n");
}

TEST(DBConvertObjectFactory, DateParserOfEveryKindAndTheBaseOtherwise) {
  // Unlike CreateDBHelper, this factory never refuses a kind: Azure SQL, a wrong case and the
  // empty kind all get the base TDateFormatParser.
  const std::vector<KindClass> cases = {{"Access", "TAccessDateFormatParser"},
                                        {"DB2", "TDB2DateFormatParser"},
                                        {"DBF", "TDBFDateFormatParser"},
                                        {"MySQL", "TMysqlDateFormatParser"},
                                        {"Oracle", "TOracleDateFormatParser"},
                                        {"PostgreSQL", "TPostgresDateFormatParser"},
                                        {"SQL Server", "TMsSqlDateFormatParser"},
                                        {"SQLite", "TSqliteDateFormatParser"},
                                        {"Redshift", "TRedshiftDateFormatParser"},
                                        {"Azure SQL", "TDateFormatParser"},
                                        {"mysql", "TDateFormatParser"},
                                        {"", "TDateFormatParser"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(ClassNameOf(*TDBConvertObjectFactory::CreateDateFormatParser(c.kind, SystemClock())), c.className);
  }
}

TEST(DBConvertObjectFactory, ReadBufferOutsideTheFetchRangeGivesFifty) {
  dac::Connection connection("SQLite");
  // Each pair is a ReadBuffer setting and the fetch rows expected. Values from 1 to 65535 pass
  // through unchanged, while 0, negatives and 65536 fall back to 50.
  const std::vector<std::pair<int, int>> cases = {{0, 50}, {-5, 50}, {65536, 50}, {65535, 65535}, {1, 1}, {200, 200}};
  for (const auto& [buffer, rows] : cases) {
    SCOPED_TRACE(buffer);
    TDBConvertObjectFactory factory(TDBReadSettings{.ReadBuffer = buffer});
    factory.SetConnection(connection);
    EXPECT_EQ(factory.CreateDataReader()->GetFetchRows(), rows);
  }
}

TEST(DBConvertObjectFactory, WriterOfTheConnectionsKindByExactName) {
  // The writer's kind comes from the connection's provider name. Only MySQL and SQLite have
  // writers of their own, and every other kind, including Oracle, gets TUniDBWriter.
  const std::vector<KindClass> cases = {{"MySQL", "TMysqlWriter"},  {"SQLite", "TSqliteWriter"},
                                        {"mysql", "TUniDBWriter"},  {"sqlite", "TUniDBWriter"},
                                        {"Oracle", "TUniDBWriter"}, {"", "TUniDBWriter"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    dac::Connection connection(c.kind);
    TDBConvertObjectFactory factory;
    factory.SetConnection(connection);
    EXPECT_EQ(ClassNameOf(*factory.CreateDataWriter()), c.className);
  }
}

TEST(DBConvertObjectFactory, WriterWritesThroughTheFactorysConnection) {
  testsupport::TempDir dir;
  dac::Connection connection = dbtest::ConnectSqliteFile(dir, "target.db");
  connection.ExecSQL("create table t (id integer, name text)");
  TDBConvertObjectFactory factory;
  factory.SetConnection(connection);
  TTableStruct table;
  // The existing table t is described in "Append" mode with the same two columns it was created
  // with.
  dbtest::DescribeTable(table, "SQLite", "t", "Append",
                        {{"id", dac::FieldType::ftInteger}, {"name", dac::FieldType::ftString}});
  const auto writer = factory.CreateDataWriter();
  writer->SetTableStruct(table);

  // Rows are written between BeforeWork and AfterWork, and they are read back only after
  // AfterWork.
  writer->BeforeWork();
  // rejected counts the rows the writer refused, so both rows must go in.
  EXPECT_EQ(dbtest::WriteRows(*writer, {{"1", "one"}, {"2", "two"}}).rejected, 0);
  writer->AfterWork();

  // Reading through the test's own connection shows that the writer used that connection and not
  // one of its own.
  EXPECT_EQ(dbtest::SelectRows(connection, "select id, name from t order by id"),
            (std::vector<dbtest::Row>{{"1", "one"}, {"2", "two"}}));
}

} // namespace
