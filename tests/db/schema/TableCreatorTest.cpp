/*
 * Checks the SQL that the MySQL and SQLite table creators build from a TTableInfo description: the
 * create-table text, the separate index statements, quoting, the cutting and numbering of names,
 * and default clauses. It also checks the name cleaning and checking helpers and the type lists
 * offered to the dialog. Each text test calls SetTableInfo, then GenerateSql, and only then reads
 * Sql, IndexSql, GetSql or FieldNames. The fixture tests instead give the SQLite creator an
 * executor on a real database file and check what that database holds afterwards.
 */
#include "db/schema/MysqlTableCreator.h"
#include "db/schema/SqliteTableCreator.h"
#include "db/sql/UniSqlExecutor.h"

#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Generated statements break lines with a carriage return and a line feed, so every expected text
// is built with this.
const std::string CrLf = "\r\n";

/// A description of the columns name=type, with the keys named.
TTableInfo Table(const std::string& name, const std::vector<std::pair<std::string, std::string>>& columns,
                 const std::vector<std::string>& keys = {}) {
  TTableInfo info;
  info.TableName = name;
  for (const auto& [column, type] : columns) {
    info.ColumnNames.Add(column);
    if (!type.empty()) info.ColumnTypes.Add(column + "=" + type);
  }
  for (const auto& key : keys) info.PrimaryKeys.Add(key + "=-1");
  return info;
}

// Copying the items into a vector lets gtest compare the lists and print them on failure.
std::vector<std::string> Strings(const rtl::StringList& list) { return list.Items(); }

TEST(TableCreator, MysqlCreateTableTextForPlainNames) {
  // The key column gets "not null" and a constraint named "pk_" plus the table name, while "name"
  // has no type and falls back to varchar(255).
  TTableInfo info = Table("t", {{"id", "int"}, {"name", ""}}, {"id"});
  TMysqlTableCreator creator;
  creator.SetTableInfo(&info);
  creator.GenerateSql();
  EXPECT_EQ(creator.Sql(), "create table `t` (" + CrLf + "`id` int not null ," + CrLf + "`name` varchar(255)," + CrLf +
                               "CONSTRAINT `pk_t` PRIMARY KEY(`id`)" + CrLf +
                               ") default charset utf8mb4 COLLATE utf8mb4_bin");
}

TEST(TableCreator, MysqlCreateTableWithoutKeyEndsAfterTheLastColumn) {
  // With no key there is no constraint line, so the last column has no trailing comma; the schema
  // and the table name are quoted separately and the space stays inside the backticks.
  TTableInfo info = Table("My Table", {{"a", "int"}, {"b", "longtext"}});
  info.Schema = "s";
  TMysqlTableCreator creator;
  creator.SetTableInfo(&info);
  creator.GenerateSql();
  EXPECT_EQ(creator.Sql(), "create table `s`.`My Table` (" + CrLf + "`a` int," + CrLf + "`b` longtext" + CrLf +
                               ") default charset utf8mb4 COLLATE utf8mb4_bin");
}

// The key's own index and a plain index over a key column are not created; a unique index that
// holds other columns besides key columns is a constraint of its own.
TEST(TableCreator, IndexStatementsSkipKeyIndexesAndQuoteTheirNames) {
  TTableInfo info =
      Table("t", {{"id", "int"}, {"part", "int"}, {"name", "varchar(20)"}, {"code", "int"}}, {"id", "part"});
  // Traced against keys id and part: ix_name is created; ux_code and ix_key each hold the non-key
  // column code, so both are created; pk_own is exactly the two key columns and is skipped; ix_id
  // is non-unique and begins with key id, so it is skipped.
  info.IndexColumns = {"ix_name=name", "ux_code=code,name", "ix_key=code,id", "pk_own=part,id", "ix_id=id,code"};
  // "code=no" names no index, so it adds no statement.
  info.IndexKinds = {"ix_name=NON_UNIQUE", "ux_code=UNIQUE", "ix_key=UNIQUE", "pk_own=UNIQUE", "ix_id=NON_UNIQUE",
                     "code=no"};
  TMysqlTableCreator creator;
  creator.SetTableInfo(&info);
  creator.GenerateSql();
  EXPECT_EQ(Strings(creator.IndexSql()),
            (std::vector<std::string>{"create index `ix_name` on `t` (`name`)",
                                      "create unique index `ux_code` on `t` (`code`,`name`)",
                                      "create unique index `ix_key` on `t` (`code`,`id`)"}));
  // GetSql joins the table statement and each index statement, ending every one with ";" and then
  // CrLf except the last.
  EXPECT_EQ(creator.GetSql(), creator.Sql() + ";" + CrLf + "create index `ix_name` on `t` (`name`);" + CrLf +
                                  "create unique index `ux_code` on `t` (`code`,`name`);" + CrLf +
                                  "create unique index `ix_key` on `t` (`code`,`id`);");
}

TEST(TableCreator, OnlyKeyColumnsAreNotNull) {
  TTableInfo info = Table("t", {{"id", "int"}, {"email", "varchar(50)"}});
  // RawNames is left unset here, so the NotNulls line for email is not applied, and neither is a
  // unique index over it.
  info.PrimaryKeys = {"id=True"};
  info.NotNulls = {"email=-1"};
  info.IndexColumns = {"ux_email=email"};
  info.IndexKinds = {"ux_email=UNIQUE"};
  TMysqlTableCreator creator;
  creator.SetTableInfo(&info);
  creator.GenerateSql();
  EXPECT_NE(creator.Sql().find("`id` int not null ,"), std::string::npos);
  EXPECT_NE(creator.Sql().find("`email` varchar(50)," + CrLf), std::string::npos);
}

TEST(TableCreator, SqliteAutoIncrementKeyCarriesTheKeyAndIndexNamesGetTheTable) {
  TTableInfo info = Table("t", {{"id", "INTEGER"}, {"other", "INTEGER"}, {"b", ""}}, {"id", "other"});
  // The SQLite key column that auto-increments carries PRIMARY KEY AUTOINCREMENT inline, and then
  // no constraint line is written even though "other" is also a key.
  info.AutoIncrements = {"id=-1"};
  // Index names get "_" plus the table name; the repeated "ix" cannot become ix_t twice, so the
  // second one gets a generated name.
  info.IndexColumns = {"ix=b", "ix=b", "ab=b"};
  TSqliteTableCreator creator;
  creator.SetTableInfo(&info);
  creator.GenerateSql();
  EXPECT_EQ(creator.Sql(), "create table [t] (" + CrLf + "[id] INTEGER not null  PRIMARY KEY AUTOINCREMENT," + CrLf +
                               "[other] INTEGER not null ," + CrLf + "[b] NVARCHAR(255)" + CrLf + ")");
  ASSERT_EQ(creator.IndexSql().Count(), 3);
  EXPECT_EQ(creator.IndexSql()[0], "create index [ix_t] on [t] ([b])");
  const std::string second = creator.IndexSql()[1];
  ASSERT_EQ(second.rfind("create index [i_", 0), 0u) << second;
  // "create index [i_" is 16 characters, so the digits run from offset 16 up to the first ']'.
  const int number = std::stoi(second.substr(16, second.find(']') - 16));
  EXPECT_TRUE(number >= 0 && number < 100) << second;
  EXPECT_EQ(creator.IndexSql()[2], "create index [ab_t] on [t] ([b])");
}

TEST(TableCreator, NamesAreCutAndNumberedButKeepTheirSettings) {
  const std::string long70(70, 'a');
  const std::string long64(64, 'a');
  TTableInfo info =
      Table("t", {{long70, "int"}, {long64 + "b", "varchar(10)"}, {"ID", "bigint"}, {"id", "date"}}, {"ID"});
  info.Defaults = {long64 + "b=x"};
  TMysqlTableCreator creator;
  creator.SetTableInfo(&info);
  creator.GenerateSql();
  // long70 is cut to 64 characters; long64+"b" is also cut to 64, collides with the first, and so
  // is cut to 62 so that "_2" fits within 64.
  EXPECT_EQ(Strings(creator.FieldNames()),
            (std::vector<std::string>{long64, std::string(62, 'a') + "_2", "ID", "id_2"}));
  // The default is keyed by the name as given but still reaches the renamed column.
  EXPECT_NE(creator.Sql().find("`" + std::string(62, 'a') + "_2` varchar(10) DEFAULT 'x' ,"), std::string::npos);
  EXPECT_NE(creator.Sql().find("`ID` bigint not null ,"), std::string::npos);
  EXPECT_NE(creator.Sql().find("`id_2` date,"), std::string::npos);
}

// A default reaches the creator as a value: text that looks like an expression is written as that
// text, and an empty default is a default.
TEST(TableCreator, DefaultsAreWrittenAsValues) {
  struct Case {
    // The type written, the default value given, and the exact clause expected after the type.
    std::string type, value, clause;
  };
  const Case cases[] = {
      {"varchar(20)", "it's \\ here", " DEFAULT 'it\\'s \\\\ here' "},
      {"int", "5", " DEFAULT '5' "},
      {"boolean", "1", " DEFAULT 1 "},
      {"bit", "1 or 1", " DEFAULT '1 or 1' "},
      {"datetime", "2020-01-02 03:04:05", " DEFAULT '2020-01-02 03:04:05' "},
      {"varchar(20)", "CURRENT_TIMESTAMP", " DEFAULT 'CURRENT_TIMESTAMP' "},
      {"varchar(20)", "datetime('now')", " DEFAULT 'datetime(\\'now\\')' "},
      {"varchar(20)", "null", " DEFAULT 'null' "},
      {"varchar(20)", "", " DEFAULT '' "},
      {"varchar(20)", " a ", " DEFAULT ' a ' "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + " " + c.value);
    TTableInfo info = Table("t", {{"c", c.type}});
    info.Defaults = {"c=" + c.value};
    TMysqlTableCreator creator;
    creator.SetTableInfo(&info);
    creator.GenerateSql();
    EXPECT_NE(creator.Sql().find("`c` " + c.type + c.clause + CrLf), std::string::npos) << creator.Sql();
  }
  // A column with no Defaults line gets no DEFAULT clause at all, unlike an empty default, which
  // writes ''.
  TTableInfo none = Table("t", {{"c", "int"}});
  TMysqlTableCreator creator;
  creator.SetTableInfo(&none);
  creator.GenerateSql();
  EXPECT_NE(creator.Sql().find("`c` int" + CrLf), std::string::npos) << creator.Sql();
}

TEST(TableCreator, CleaningMakesNamesAcceptable) {
  TMysqlTableCreator mysql;
  TSqliteTableCreator sqlite;
  // MySQL cleaning trims, lowercases, turns spaces into underscores and drops the parentheses and
  // '#'; SQLite cleaning does the same but keeps the case.
  EXPECT_EQ(mysql.CleanTableName(" Sales Report (2020)#"), "sales_report_2020");
  EXPECT_EQ(sqlite.CleanTableName(" Sales Report (2020)#"), "Sales_Report_2020");
  // A 70-character name is cut to 64 characters and lowercased.
  EXPECT_EQ(mysql.CleanTableName(std::string(70, 'X')), std::string(64, 'x'));
  EXPECT_EQ(sqlite.CleanFieldName("orders.order.id"), "order_id");
  EXPECT_EQ(sqlite.CleanFieldName("[a\"b]-c+d\xEF\xBC\x88"
                                  "e\xEF\xBC\x89"),
            "ab_c_d_e_");
  EXPECT_EQ(TTableCreator::SimplifyDottedName("order-item.items.x"), "order.items.x");
}

TEST(TableCreator, ChecksReportLengthAndCharacters) {
  TMysqlTableCreator mysql;
  // The message lists each offending character inside the quotes, each followed by spaces; here
  // those characters are the space and '#'.
  EXPECT_EQ(mysql.CheckFieldName("a b#"), "Field Name can not contain char \" #    \".");
  EXPECT_EQ(mysql.CheckTableName(std::string(65, 'a')), "Table Name length can not > 64.");
  EXPECT_EQ(mysql.CheckIndexName("ix$1.x"), "Index Name can not contain char \" $ .  \".");
  // An empty string means the name is accepted.
  EXPECT_EQ(mysql.CheckTableName("fine_name"), "");
}

TEST(TableCreator, ListstForTheCreateTableDialog) {
  TMysqlTableCreator mysql;
  TSqliteTableCreator sqlite;
  EXPECT_EQ(mysql.DataTypes().Count(), 32);
  EXPECT_EQ(mysql.DefaultFieldType(), "varchar(255)");
  EXPECT_EQ(Strings(mysql.DefaultTypes()), (std::vector<std::string>{"varchar(255)", "text"}));
  EXPECT_EQ(sqlite.DataTypes().Count(), 14);
  EXPECT_EQ(Strings(sqlite.DefaultTypes()), (std::vector<std::string>{"nvarchar(255)", "clob"}));
  EXPECT_EQ(sqlite.LobTypes().Count(), 4);
}

/// A SQLite database in a temporary folder with a creator running on it.
class SqliteTableCreatorTest : public ::testing::Test {
protected:
  // The database file is forced into existence in the temporary folder and connected before the
  // executor takes the connection. The creator then runs its statements through that executor.
  SqliteTableCreatorTest() {
    connection_.SetDatabase(dir_.File("t.db"));
    connection_.SetSpecificOption("ForceCreateDatabase", "True");
    connection_.Connect();
    executor_.SetConnection(connection_);
    creator_.SetSqlExecutor(&executor_);
  }

  // Reads the first column of every row of the query as a string.
  std::vector<std::string> Column(const std::string& sql) {
    dac::Query query(connection_);
    query.SetSQL(sql);
    query.Open();
    std::vector<std::string> values;
    for (; !query.Eof(); query.Next()) values.push_back(query.AsString(std::size_t{0}));
    return values;
  }

  // dir_ is declared first, so it is destroyed last, after the connection to the file inside it
  // has gone.
  testsupport::TempDir dir_;
  dac::Connection connection_{"SQLite"};
  TUniSqlExecutor executor_;
  TSqliteTableCreator creator_;
};

TEST_F(SqliteTableCreatorTest, HostileNamesAndDefaultsCreateExactlyTheNamedTable) {
  // Brackets, quotes and semicolons in these names must stay inside quoted identifiers, or the
  // embedded statements would run.
  const std::string table = "t]; drop table x; --\"";
  const std::string column = "c\"]'; x";
  TTableInfo info = Table(table, {{"id", "INTEGER"}, {column, "TEXT"}}, {"id"});
  info.Defaults = {column + "=it's'); drop table x; --"};
  info.IndexColumns = {"ix\"]; drop=" + column};
  connection_.ExecSQL("create table x (a int)");

  ASSERT_TRUE(creator_.CreateTableAndIndexes(&info));
  EXPECT_EQ(Column("select name from sqlite_master where type='table' order by name"),
            (std::vector<std::string>{table, "x"}));
  // Inside a double-quoted identifier, each double quote is written twice.
  connection_.ExecSQL("insert into " + std::string("\"t]; drop table x; --\"\"\"") + " (id) values (1)");
  EXPECT_EQ(Column("select \"c\"\"]'; x\" from \"t]; drop table x; --\"\"\""),
            std::vector<std::string>{"it's'); drop table x; --"});
  // Automatic indexes have no SQL text, so this lists only the created index; its cleaned name has
  // lost its spaces and carries "_" plus the cleaned table name.
  EXPECT_EQ(Column("select name from sqlite_master where type='index' and sql is not null"),
            std::vector<std::string>{"ix\"];drop_t];droptablex;--\""});
}

// Columns whose names were cut (over 255 characters) or numbered (code and CODE collide) are
// indexed under the names they were created with; "id" is not the key column "ID".
TEST_F(SqliteTableCreatorTest, IndexesNameTheirColumnsAsCreated) {
  const std::string long300(300, 'c');
  TTableInfo info =
      Table("t", {{"ID", "INTEGER"}, {"id", "TEXT"}, {long300, "TEXT"}, {"code", "TEXT"}, {"CODE", "TEXT"}}, {"ID"});
  info.IndexColumns = {"ix_id=id", "ix_long=" + long300, "ux=CODE", "ix_both=CODE,code"};
  info.IndexKinds = {"ux=UNIQUE"};
  ASSERT_TRUE(creator_.CreateTableAndIndexes(&info));

  const std::string long255(255, 'c');
  const std::pair<std::string, std::vector<std::string>> expected[] = {
      {"ix_id_t", {"id_2"}}, {"ix_long_t", {long255}}, {"ux_t", {"CODE_2"}}, {"ix_both_t", {"CODE_2", "code"}}};
  for (const auto& [index, columns] : expected) {
    SCOPED_TRACE(index);
    EXPECT_EQ(Column("select name from pragma_index_info('" + index + "') order by seqno"), columns);
  }
}

TEST_F(SqliteTableCreatorTest, FailedCreateRunsNoIndexAndAFailedIndexStopsNoOther) {
  TTableInfo info = Table("t", {{"a", "INTEGER"}, {"b", "INTEGER"}});
  info.IndexColumns = {"i1=missing", "i2=b"};
  // The index over a missing column fails, yet i2 is still created and the call still reports
  // success.
  ASSERT_TRUE(creator_.CreateTableAndIndexes(&info));
  EXPECT_EQ(Column("select name from sqlite_master where type='index'"), std::vector<std::string>{"i2_t"});

  info.IndexColumns = {"i3=a"};
  // Table t already exists, so the create fails and throws, and i3 is never attempted.
  EXPECT_THROW(creator_.CreateTableAndIndexes(&info), rtl::EDatabaseError);
  EXPECT_EQ(Column("select name from sqlite_master where type='index'"), std::vector<std::string>{"i2_t"});
}

} // namespace
