/*
 * Tests the SQL dialect helpers of each database kind, made mostly through MakeTestHelper from a
 * kind name. They cover quoting names and schema-qualified table names, both keeping names already
 * quoted and wrapping names whole. They also cover string literal escaping, upsert statements, row
 * limits, per-kind properties such as transactions, commit counts and large-object type names,
 * string-to-date functions, parameter and column expressions, record count decisions, and the
 * column type rewrites of MySQL and DBF. Most tests are case tables run in a loop, with
 * SCOPED_TRACE naming the kind and input of a failing case.
 */
#include "db/dialects/DBHelper.h"

#include "DBHelperTestKinds.h"
#include "base/DBKind.h"
#include "db/dialects/DBFDBHelper.h"
#include "db/dialects/MysqlDBHelper.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <string>

using dac::FieldType;

namespace {

// The eleven kinds that loops over every kind walk through. The property table below lists all of
// these except Azure SQL.
constexpr std::string_view kAllKinds[] = {DBTypeAccess,   DBTypeDB2,      DBTypeDBF,   DBTypeSqlServer,
                                          DBTypeAzureSql, DBTypeMysql,    DBTypeODBC,  DBTypeOracle,
                                          DBTypePostgres, DBTypeRedshift, DBTypeSqlite};

// One input and its expected output for one kind. In the qualified name tests, name holds schema
// and table joined by "|".
struct QuoteCase {
  std::string_view kind;
  std::string name;
  std::string expected;
};

// A name that already is one correctly quoted identifier of the kind stays as it is; any other is
// wrapped, with its closing quote character doubled inside. SQLite chooses brackets unless the
// name contains ], and then double quotes: "a]b" gets double quotes, "[a" gets brackets. "`a`b`"
// is not one MySQL identifier because its inner backquote is not doubled, so the whole name is
// wrapped with each backquote doubled. ODBC leaves names unchanged.
TEST(DBHelper, QuoteNameWrapsEveryNameThatIsNotOneQuotedIdentifier) {
  const QuoteCase cases[] = {
      {DBTypeMysql, "a", "`a`"},
      {DBTypeMysql, "a b.c", "`a b.c`"},
      {DBTypeMysql, "a`b", "`a``b`"},
      {DBTypeMysql, "`a`", "`a`"},
      {DBTypeMysql, "`a``b`", "`a``b`"},
      {DBTypeMysql, "`a`b`", "```a``b```"},
      {DBTypeMysql, "`", "````"},
      {DBTypeMysql, "a]'\"[b", "`a]'\"[b`"},
      {DBTypeMysql, "\xC3\xA4", "`\xC3\xA4`"},
      {DBTypeSqlite, "a", "[a]"},
      {DBTypeSqlite, "[a]", "[a]"},
      {DBTypeSqlite, "a[b", "[a[b]"},
      {DBTypeSqlite, "[a", "[[a]"},
      {DBTypeSqlite, "a\"b", "[a\"b]"},
      {DBTypeSqlite, "a]b", "\"a]b\""},
      {DBTypeSqlite, "a]\"b", "\"a]\"\"b\""},
      {DBTypeSqlite, "[a][b]", "\"[a][b]\""},
      {DBTypeSqlite, "\"a\"", "\"a\""},
      {DBTypeSqlite, "\"a\"b\"", "[\"a\"b\"]"},
      {DBTypeSqlServer, "a]b", "[a]]b]"},
      {DBTypeSqlServer, "[a]]b]", "[a]]b]"},
      {DBTypeAccess, "a b", "[a b]"},
      {DBTypeDBF, "[a]b]", "[[a]]b]]]"},
      {DBTypeOracle, "a\"b", "\"a\"\"b\""},
      {DBTypeDB2, "\"a\"", "\"a\""},
      {DBTypePostgres, "a b", "\"a b\""},
      {DBTypeRedshift, "\"a\"b", "\"\"\"a\"\"b\""},
      {DBTypeODBC, "a b", "a b"},
  };
  for (const auto& [kind, name, expected] : cases) {
    SCOPED_TRACE(std::string(kind) + ": " + name);
    const auto helper = MakeTestHelper(kind);
    EXPECT_EQ(helper->QuoteName(name), expected);
    // Each expected result is itself one quoted identifier, so quoting it again must return it
    // unchanged.
    EXPECT_EQ(helper->QuoteName(expected), expected) << "quoting twice changes the name";
  }
}

TEST(DBHelper, QualifiedTableNameKeepsTheSchemaWhereTheKindHasOne) {
  const QuoteCase cases[] = {
      {DBTypeMysql, "s|t", "`s`.`t`"},
      {DBTypeMysql, " s | t ", "`s`.`t`"},
      {DBTypeMysql, "   |t", "`t`"},
      {DBTypeMysql, "s.x|t`1", "`s.x`.`t``1`"},
      {DBTypeSqlite, "main|  my table ", "[my table]"},
      {DBTypeDBF, "s|t", "[t]"},
      {DBTypeSqlServer, "dbo|t", "[dbo].[t]"},
      {DBTypePostgres, "public|t", "\"public\".\"t\""},
      {DBTypeODBC, "s|t", "s.t"},
  };
  for (const auto& [kind, schemaAndTable, expected] : cases) {
    SCOPED_TRACE(std::string(kind) + ": " + schemaAndTable);
    // The text before the bar is the schema and the text after it the table name.
    const std::size_t bar = schemaAndTable.find('|');
    // Both names are trimmed and a blank schema gives just the table. SQLite and DBF drop the
    // schema entirely, a dot inside a MySQL name stays inside its quotes, and ODBC joins the names
    // unquoted.
    EXPECT_EQ(
        MakeTestHelper(kind)->GetQualifiedTableName(schemaAndTable.substr(0, bar), schemaAndTable.substr(bar + 1)),
        expected);
  }
}

// The raw form neither trims nor recognizes existing quotes: " a " keeps its spaces and "`a`" gets
// its backquotes doubled inside new ones. SQLite uses brackets unless the name holds ], and then
// backquotes with inner backquotes doubled. Unlike QuoteName, ODBC here wraps the name in double
// quotes.
TEST(DBHelper, QuoteRawNameWrapsEveryNameWholeEvenWhenItLooksQuoted) {
  const QuoteCase cases[] = {
      {DBTypeMysql, "`a`", "```a```"},    {DBTypeMysql, " a ", "` a `"},
      {DBTypeMysql, "[a]", "`[a]`"},      {DBTypeSqlite, "a", "[a]"},
      {DBTypeSqlite, " a ", "[ a ]"},     {DBTypeSqlite, "\"a\"", "[\"a\"]"},
      {DBTypeSqlite, "[a", "[[a]"},       {DBTypeSqlite, "[a]", "`[a]`"},
      {DBTypeSqlite, "a]`b", "`a]``b`"},  {DBTypeSqlServer, "[a]", "[[a]]]"},
      {DBTypeAzureSql, "a]b", "[a]]b]"},  {DBTypeAccess, "[a]", "[[a]]]"},
      {DBTypeDBF, " [a] ", "[ [a]] ]"},   {DBTypeOracle, "\"a\"", "\"\"\"a\"\"\""},
      {DBTypeDB2, "a", "\"a\""},          {DBTypePostgres, " a", "\" a\""},
      {DBTypeRedshift, "\"", "\"\"\"\""}, {DBTypeODBC, "a b", "\"a b\""},
  };
  for (const auto& [kind, name, expected] : cases) {
    SCOPED_TRACE(std::string(kind) + ": " + name);
    EXPECT_EQ(MakeTestHelper(kind)->QuoteRawName(name), expected);
  }
}

TEST(DBHelper, RawQualifiedTableNameKeepsBothNamesAsTheyAre) {
  const QuoteCase cases[] = {
      {DBTypeMysql, "s|t", "`s`.`t`"},
      {DBTypeMysql, " s | `t` ", "` s `.` ``t`` `"},
      {DBTypeMysql, "|t", "`t`"},
      {DBTypeSqlite, "main| [t] ", "` [t] `"},
      {DBTypeSqlite, "main| t ", "[ t ]"},
      {DBTypeSqlite, "|[t]", "`[t]`"},
      {DBTypeDBF, "s|t ", "[t ]"},
      {DBTypeSqlServer, "[dbo]|t", "[[dbo]]].[t]"},
      {DBTypePostgres, " |t", "\" \".\"t\""},
  };
  for (const auto& [kind, schemaAndTable, expected] : cases) {
    SCOPED_TRACE(std::string(kind) + ": " + schemaAndTable);
    const std::size_t bar = schemaAndTable.find('|');
    // Spaces and quote characters in either name are kept. An empty schema is left out, but a
    // schema of one space stays, as the Postgres case shows. SQLite and DBF still drop the schema.
    EXPECT_EQ(
        MakeTestHelper(kind)->GetRawQualifiedTableName(schemaAndTable.substr(0, bar), schemaAndTable.substr(bar + 1)),
        expected);
  }
  // Each name is quoted raw and the results are joined by commas, so a name of one space becomes
  // "[ ]".
  EXPECT_EQ(MakeTestHelper(DBTypeSqlite)->QuoteRawNames({"a", "[b]", " "}), "[a],`[b]`,[ ]");
}

TEST(DBHelper, QuoteNamesJoinsQuotedNamesWithCommas) {
  EXPECT_EQ(MakeTestHelper(DBTypeSqlite)->QuoteNames({"a", "b c"}), "[a],[b c]");
  // An empty list gives empty text, with no stray comma.
  EXPECT_EQ(MakeTestHelper(DBTypeMysql)->QuoteNames({}), "");
}

TEST(DBHelper, EscapeStringLiteralByKind) {
  // MySQL puts a backslash before each backslash and single quote, leaving double quotes and line
  // breaks alone. SQLite doubles single quotes, keeps backslashes, and breaks a zero byte out of
  // the literal as char(0) joined with ||. Oracle and SQL Server double single quotes.
  const QuoteCase cases[] = {
      {DBTypeMysql, "\\'", "\\\\\\'"},
      {DBTypeMysql, "it's C:\\dir", "it\\'s C:\\\\dir"},
      {DBTypeMysql, "\"\r\n", "\"\r\n"},
      {DBTypeSqlite, "it's", "it''s"},
      {DBTypeSqlite, std::string("a\0'b", 4), "a'||char(0)||'''b"},
      {DBTypeSqlite, "\\", "\\"},
      {DBTypeOracle, "''", "''''"},
      {DBTypeSqlServer, "a'b", "a''b"},
  };
  for (const auto& [kind, value, expected] : cases) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(MakeTestHelper(kind)->EscapeStringLiteral(value), expected);
  }
}

struct UpsertCase {
  std::string_view kind;
  std::string expected;
};

// Upserts for schema s, table t and key k, with values already given as parameter texts; each line
// ends in CRLF.
TEST(DBHelper, UpsertTextOfEveryKind) {
  const rtl::StringList columns{"a", "b", "k"};
  const rtl::StringList values{":p_a_0", ":p_b_0", ":p_k_0"};
  const std::string postgres =
      "WITH upsert AS (UPDATE \"s\".\"t\" SET \"a\"=:p_a_0,\"b\"=:p_b_0 WHERE \"k\"=:p_k_0 RETURNING *)\r\n"
      "INSERT INTO \"s\".\"t\" (\"a\",\"b\",\"k\") SELECT :p_a_0,:p_b_0,:p_k_0 WHERE NOT EXISTS (SELECT * FROM upsert)";
  const std::string msSql = "if not exists (select 1 from [s].[t] where [k]=:p_k_0)\r\n"
                            "\tinsert into [s].[t] ([a],[b],[k]) values (:p_a_0,:p_b_0,:p_k_0)\r\n"
                            "else\r\n"
                            "\tupdate [s].[t] set [a]=:p_a_0,[b]=:p_b_0,[k]=:p_k_0 where [k]=:p_k_0";
  // MySQL and Oracle leave the key out of the update assignments, while DB2 and SQL Server assign
  // it too. SQLite drops the schema and uses INSERT OR REPLACE, and Postgres updates in a WITH
  // clause and inserts only when no row came back. Azure SQL shares the SQL Server text and
  // Redshift the Postgres text.
  const UpsertCase cases[] = {
      {DBTypeMysql, "INSERT INTO `s`.`t` (`a`,`b`,`k`)\r\n"
                    "VALUES (:p_a_0,:p_b_0,:p_k_0)\r\n"
                    "ON DUPLICATE KEY UPDATE `a`=VALUES(`a`),`b`=VALUES(`b`)"},
      {DBTypeSqlite, "INSERT OR REPLACE INTO [t] ([a],[b],[k])\r\n"
                     "VALUES (:p_a_0,:p_b_0,:p_k_0)"},
      {DBTypeDB2, "MERGE INTO \"s\".\"t\" AS tab\r\n"
                  "USING (VALUES\r\n"
                  "\t(:p_a_0,:p_b_0,:p_k_0)\r\n"
                  ") AS merge (\"a\",\"b\",\"k\")\r\n"
                  "ON tab.\"k\" = merge.\"k\"\r\n"
                  "WHEN MATCHED THEN\r\n"
                  "\tUPDATE SET tab.\"a\"=merge.\"a\",tab.\"b\"=merge.\"b\",tab.\"k\"=merge.\"k\"\r\n"
                  "WHEN NOT MATCHED THEN\r\n"
                  "\tINSERT (\"a\",\"b\",\"k\")\r\n"
                  "\tVALUES (merge.\"a\",merge.\"b\",merge.\"k\")"},
      {DBTypeSqlServer, msSql},
      {DBTypeAzureSql, msSql},
      {DBTypeOracle, "MERGE INTO \"s\".\"t\" USING dual ON (\"k\"=:p_k_0)\r\n"
                     "WHEN MATCHED THEN UPDATE SET \"a\"=:p_a_0,\"b\"=:p_b_0\r\n"
                     "WHEN NOT MATCHED THEN INSERT (\"a\",\"b\",\"k\")\r\n"
                     "VALUES (:p_a_0,:p_b_0,:p_k_0)"},
      {DBTypePostgres, postgres},
      {DBTypeRedshift, postgres},
  };
  for (const auto& [kind, expected] : cases) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(MakeTestHelper(kind)->GetUpsertSql("s", "t", "k", columns, values), expected);
  }
}

TEST(DBHelper, MysqlUpsertLeavesOutOnlyTheKeyAssignmentWithoutStrayCommas) {
  const TMysqlDBHelper helper;
  const rtl::StringList columns{"a", "b", "k"};
  const rtl::StringList values{"1", "2", "3"};
  const auto assignments = [&](std::string_view key) {
    const std::string sql = helper.GetUpsertSql("", "t", key, columns, values);
    // Adding 7 skips past "UPDATE " so only the assignment list is compared.
    return sql.substr(sql.find("UPDATE ") + 7);
  };
  // Whether the key stands first or last, only its assignment is dropped and commas stay only
  // between the remaining ones. A key differing only in case matches no column, so all three
  // assignments stay.
  EXPECT_EQ(assignments("a"), "`b`=VALUES(`b`),`k`=VALUES(`k`)");
  EXPECT_EQ(assignments("k"), "`a`=VALUES(`a`),`b`=VALUES(`b`)");
  EXPECT_EQ(assignments("A"), "`a`=VALUES(`a`),`b`=VALUES(`b`),`k`=VALUES(`k`)") << "the key is compared case-sensitively";
}

TEST(DBHelper, SqliteUpsertIgnoresTheKey) {
  const auto helper = MakeTestHelper(DBTypeSqlite);
  const rtl::StringList columns{"a", "b"};
  const rtl::StringList values{"1", "2"};
  // The SQLite text is the same for any schema and any key, even one that names no column.
  EXPECT_EQ(helper->GetUpsertSql("main", "t", "a", columns, values),
            helper->GetUpsertSql("", "t", "not a column", columns, values));
}

TEST(DBHelper, UpsertFailsWhereTheKindHasNoFormOrTheKeyIsNoColumn) {
  const rtl::StringList columns{"a", "b"};
  const rtl::StringList values{"1", "2"};
  // Access, DBF and ODBC have no upsert form and throw rtl::Exception.
  for (const std::string_view kind : {DBTypeAccess, DBTypeDBF, DBTypeODBC}) {
    SCOPED_TRACE(kind);
    EXPECT_THROW(MakeTestHelper(kind)->GetUpsertSql("", "t", "a", columns, values), rtl::Exception);
  }
  // SQL Server, Oracle and Postgres throw when the key k is not among the columns a and b.
  for (const std::string_view kind : {DBTypeSqlServer, DBTypeOracle, DBTypePostgres}) {
    SCOPED_TRACE(kind);
    EXPECT_THROW(MakeTestHelper(kind)->GetUpsertSql("", "t", "k", columns, values), rtl::Exception);
  }
}

struct LimitCase {
  std::string_view kind;
  std::string sql;
  int rows;
  std::string expected;
};

TEST(DBHelper, LimitFormsByKind) {
  // SQL Server, Azure SQL and Access put top n after select, while MySQL, SQLite, Postgres and
  // Redshift append limit and DB2 appends fetch first. Oracle adds a ROWNUM condition, joined to
  // an existing where by a lowercase "and" whatever that where's case, or starting a new where.
  // DBF and ODBC return the query unchanged.
  const LimitCase cases[] = {
      {DBTypeAccess, "select a from t", 100, "select top 100 a from t"},
      {DBTypeSqlServer, "select a from t", 5, "select top 5 a from t"},
      {DBTypeAzureSql, "select * from t", 1, "select top 1 * from t"},
      {DBTypeMysql, "select a from t", 10, "select a from t limit 10"},
      {DBTypeSqlite, "select a from t", 10, "select a from t limit 10"},
      {DBTypePostgres, "select a from t", 7, "select a from t limit 7"},
      {DBTypeRedshift, "select a from t", 7, "select a from t limit 7"},
      {DBTypeDB2, "select a from t", 3, "select a from t fetch first 3 rows only"},
      {DBTypeOracle, "select a from t where x=1", 5, "select a from t where x=1 and ROWNUM <= 5"},
      {DBTypeOracle, "select a from t WHERE x=1", 5, "select a from t WHERE x=1 and ROWNUM <= 5"},
      {DBTypeOracle, "select a from t", 5, "select a from t where ROWNUM <= 5"},
      {DBTypeDBF, "select a from t", 5, "select a from t"},
      {DBTypeODBC, "select a from t", 5, "select a from t"},
  };
  for (const auto& [kind, sql, rows, expected] : cases) {
    SCOPED_TRACE(std::string(kind) + ": " + sql);
    EXPECT_EQ(MakeTestHelper(kind)->GetLimitRowsSql(sql, rows), expected);
  }
}

struct KindProperties {
  std::string_view kind;
  bool useTransaction;
  int commitCount;
  std::string_view currentDate;
  std::string_view serverTime;
  std::string_view blob;
  std::string_view clob;
  std::string_view wideClob;
};

TEST(DBHelper, TransactionCommitTimeAndLobTypesByKind) {
  // Among these ten kinds, only Postgres and Redshift use no transaction, and only Oracle has a
  // current date function. SQL Server commits every 100 rows, MySQL every 50 and the rest every
  // 1000. Access, DBF, ODBC and SQLite have no server time query.
  const KindProperties kinds[] = {
      {DBTypeAccess, true, 1000, "", "", "OLE Object", "Memo", "Memo"},
      {DBTypeDB2, true, 1000, "", "select current time from (values 1) as test", "BLOB", "CLOB", "CLOB"},
      {DBTypeDBF, true, 1000, "", "", "General", "Memo", "Memo"},
      {DBTypeSqlServer, true, 100, "", "select getdate()", "IMAGE, VARBINARY(MAX)", "[N]TEXT, [N]VARCHAR(MAX)",
       "NVARCHAR(MAX)"},
      {DBTypeMysql, true, 50, "", "select now()", "BLOB", "TEXT", "TEXT"},
      {DBTypeODBC, true, 1000, "", "", "BLOB", "CLOB", "CLOB"},
      {DBTypeOracle, true, 1000, "sysdate", "select sysdate from dual", "BLOB", "CLOB", "CLOB"},
      {DBTypePostgres, false, 1000, "", "select now()", "BYTEA", "TEXT", "TEXT"},
      {DBTypeRedshift, false, 1000, "", "select now()", "BYTEA", "TEXT", "TEXT"},
      {DBTypeSqlite, true, 1000, "", "", "BLOB", "CLOB", "CLOB"},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    const auto helper = MakeTestHelper(k.kind);
    EXPECT_EQ(helper->UseTransaction(), k.useTransaction);
    EXPECT_EQ(helper->GetCommitCount(), k.commitCount);
    EXPECT_EQ(helper->GetCurrentDateFunction(), k.currentDate);
    EXPECT_EQ(helper->GetServerTimeSql(), k.serverTime);
    EXPECT_EQ(helper->GetBlobTypeName(), k.blob);
    EXPECT_EQ(helper->GetClobTypeName(), k.clob);
    EXPECT_EQ(helper->GetWideClobTypeName(), k.wideClob);
  }
}

TEST(DBHelper, StringToDateFunctionByKindAndFieldType) {
  struct Case {
    std::string_view kind;
    bool needed;
    std::string_view forDate, forDateTime, forTimeStamp, forString;
  };
  // Time fields are expected to get the same function as date fields. Oracle uses to_timestamp
  // only for time stamps and gives nothing for strings. The other kinds that need a function use
  // one name for every field type, and kinds that need none give empty text.
  const Case cases[] = {
      {DBTypeMysql, true, "str_to_date", "str_to_date", "str_to_date", "str_to_date"},
      {DBTypeOracle, true, "to_date", "to_date", "to_timestamp", ""},
      {DBTypeDB2, true, "TIMESTAMP_FORMAT", "TIMESTAMP_FORMAT", "TIMESTAMP_FORMAT", "TIMESTAMP_FORMAT"},
      {DBTypePostgres, true, "to_timestamp", "to_timestamp", "to_timestamp", "to_timestamp"},
      {DBTypeRedshift, true, "to_timestamp", "to_timestamp", "to_timestamp", "to_timestamp"},
      {DBTypeSqlite, false, "", "", "", ""},
      {DBTypeSqlServer, false, "", "", "", ""},
      {DBTypeAccess, false, "", "", "", ""},
      {DBTypeDBF, false, "", "", "", ""},
      {DBTypeODBC, false, "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto helper = MakeTestHelper(c.kind);
    EXPECT_EQ(helper->NeedStringToDateFunction(), c.needed);
    EXPECT_EQ(helper->GetStringToDateFunction(FieldType::ftDate), c.forDate);
    EXPECT_EQ(helper->GetStringToDateFunction(FieldType::ftTime), c.forDate);
    EXPECT_EQ(helper->GetStringToDateFunction(FieldType::ftDateTime), c.forDateTime);
    EXPECT_EQ(helper->GetStringToDateFunction(FieldType::ftTimeStamp), c.forTimeStamp);
    EXPECT_EQ(helper->GetStringToDateFunction(FieldType::ftString), c.forString);
  }
}

TEST(DBHelper, ParamExpressionsConvertOnlyForSqlServer) {
  for (const std::string_view kind : kAllKinds) {
    SCOPED_TRACE(kind);
    const auto helper = MakeTestHelper(kind);
    // Only SQL Server and Azure SQL wrap the parameter in convert with the given type, for plain
    // and LOB parameters alike. Every other kind returns the parameter name after a colon.
    const bool converts = kind == DBTypeSqlServer || kind == DBTypeAzureSql;
    EXPECT_EQ(helper->GetParamExpression("p_a_0", "int"), converts ? "convert(int,:p_a_0)" : ":p_a_0");
    EXPECT_EQ(helper->GetLobParamExpression("p_b_0", "text"), converts ? "convert(text,:p_b_0)" : ":p_b_0");
  }
}

TEST(DBHelper, ColumnExpressionsFormatOnlyOnOracle) {
  const auto oracle = MakeTestHelper(DBTypeOracle);
  // Oracle wraps the column in to_char with the format and aliases the result back to the quoted
  // column name; numbers also get ltrim. An empty format or DEFAULT gives just the quoted name,
  // and a quote in the format is doubled. MySQL ignores any format.
  EXPECT_EQ(oracle->GetDateColumnExpression("d", "yyyy-mm-dd"), "to_char(\"d\",'yyyy-mm-dd') \"d\"");
  EXPECT_EQ(oracle->GetDateColumnExpression("d", "DEFAULT"), "\"d\"");
  EXPECT_EQ(oracle->GetDateColumnExpression("d", ""), "\"d\"");
  EXPECT_EQ(oracle->GetNumberColumnExpression("n", "999.99"), "ltrim(to_char(\"n\",'999.99')) \"n\"");
  EXPECT_EQ(oracle->GetNumberColumnExpression("n", ""), "\"n\"");
  EXPECT_EQ(oracle->GetDateColumnExpression("d", "dd'x"), "to_char(\"d\",'dd''x') \"d\"");

  const auto mysql = MakeTestHelper(DBTypeMysql);
  EXPECT_EQ(mysql->GetDateColumnExpression("d", "yyyy"), "`d`");
  EXPECT_EQ(mysql->GetNumberColumnExpression("n", "0.00"), "`n`");
}

TEST(DBHelper, CountDecisionsByKind) {
  struct Case {
    std::string_view kind;
    std::string sql;
    bool canCount;
  };
  const Case cases[] = {
      {DBTypeMysql, "select a from t", true},
      {DBTypeMysql, "SELECT A FROM T", true},
      {DBTypeMysql, "select * from (select a from t) x", false},
      {DBTypeMysql, "SELECT * FROM (SELECT a FROM t) x", false},
      {DBTypeMysql, "selectselect", false},
      {DBTypeOracle, "select * from t pivot (sum(a) for b in (1))", false},
      {DBTypeOracle, "select * from t UNPIVOT (a for b in (c))", false},
      {DBTypeOracle, "select * from (select a from t)", true},
      {DBTypeDBF, "select * from t WHERE a=1", false},
      {DBTypeDBF, "select * from t", true},
      {DBTypeSqlite, "select * from (select a from t) x", true},
      {DBTypeSqlServer, "select * from t where a in (select a from u)", true},
      {DBTypePostgres, "select 1", true},
      {DBTypeAccess, "select 1", true},
      {DBTypeODBC, "select 1", true},
  };
  // A default connection that is never connected is passed, so each answer here comes without
  // asking a server.
  dac::Connection unused;
  for (const auto& [kind, sql, canCount] : cases) {
    SCOPED_TRACE(std::string(kind) + ": " + sql);
    // MySQL refuses a subquery in from in either case, and also "selectselect". Oracle refuses
    // PIVOT and UNPIVOT in either case but allows subqueries, and DBF refuses the query that has a
    // WHERE. SQLite and SQL Server accept subqueries.
    EXPECT_EQ(MakeTestHelper(kind)->CanQueryRecordCount(unused, sql), canCount);
  }
}

rtl::StringList Varchars(int count, int size) {
  rtl::StringList columns;
  // Lines c0=varchar(size) up to c(count-1)=varchar(size).
  for (int i = 0; i < count; ++i) columns.Add("c" + std::to_string(i) + "=varchar(" + std::to_string(size) + ")");
  return columns;
}

TEST(DBHelper, MysqlTurnsLongVarcharsIntoTextOnlyAboveTheRowSizeTotal) {
  struct Case {
    int count;
    int size;
    bool becomesText;
  };
  // 58 x 255 = 14,790 stays varchar, while 80 x 251 = 20,080 and 80 x 255 = 20,400 turn every
  // column into text. So the total that triggers the change lies above 14,790 and at or below
  // 20,080.
  const Case cases[] = {{100, 255, true}, {80, 255, true}, {58, 255, false}, {60, 250, false}, {80, 251, true}};
  const TMysqlDBHelper helper;
  for (const auto& [count, size, becomesText] : cases) {
    SCOPED_TRACE(std::to_string(count) + " x " + std::to_string(size));
    rtl::StringList columns = Varchars(count, size);
    const rtl::StringList before = columns;
    helper.AdjustColumnTypes(columns);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(columns.Names(i), before.Names(i));
      EXPECT_EQ(columns.ValueFromIndex(i), becomesText ? "text" : before.ValueFromIndex(i));
    }
  }
}

TEST(DBHelper, MysqlAdjustmentCountsEveryVarcharButKeepsShortOnes) {
  rtl::StringList columns{"big=VARCHAR(20000)", "small=varchar(250)", "n=int", "mid=nvarchar(251)"};
  TMysqlDBHelper().AdjustColumnTypes(columns);
  // All three varchars add to the total of 20,501, which is over the limit. Still, the 250-wide
  // column stays while both 251-wide and larger ones become text, and the int column is never
  // touched.
  EXPECT_EQ(columns, (rtl::StringList{"big=text", "small=varchar(250)", "n=int", "mid=text"}));

  rtl::StringList unsized{"a=varchar"};
  // A varchar without a size cannot be counted and throws EConvertError.
  EXPECT_THROW(TMysqlDBHelper().AdjustColumnTypes(unsized), rtl::EConvertError);
}

TEST(DBHelper, DBFRewritesTypesOnlyForClassicFormats) {
  const rtl::StringList columns{"a=VARCHAR(255)", "b=varchar(40)", "c=DateTime",   "d=integer",
                                "e=double",       "f=float",       "g=Integer(4)", "h=Memo"};
  // Visual FoxPro and automatic format keep the list as it is, as does the default constructor
  // below.
  for (const std::string_view format : {"dfVisualFoxPro", "dfAuto"}) {
    SCOPED_TRACE(format);
    rtl::StringList unchanged = columns;
    TDBFDBHelper(std::string(format)).AdjustColumnTypes(unchanged);
    EXPECT_EQ(unchanged, columns);
  }
  rtl::StringList classic = columns;
  // dBase III turns varchar into char, capping 255 at 254, DateTime into date, and integer, double
  // and float into numeric. The sized Integer(4) and Memo stay.
  TDBFDBHelper("dfdBaseIII").AdjustColumnTypes(classic);
  EXPECT_EQ(classic, (rtl::StringList{"a=char(254)", "b=char(40)", "c=date", "d=numeric", "e=numeric", "f=numeric",
                                      "g=Integer(4)", "h=Memo"}));
  rtl::StringList byDefault = columns;
  TDBFDBHelper().AdjustColumnTypes(byDefault);
  EXPECT_EQ(byDefault, columns);
}

TEST(DBHelper, OtherKindsLeaveColumnTypesAlone) {
  const rtl::StringList columns = Varchars(100, 255);
  // One hundred 255-wide varchars, which MySQL would turn into text, stay unchanged for every kind
  // other than MySQL and DBF.
  for (const std::string_view kind : kAllKinds) {
    if (kind == DBTypeMysql || kind == DBTypeDBF) continue;
    SCOPED_TRACE(kind);
    rtl::StringList adjusted = columns;
    MakeTestHelper(kind)->AdjustColumnTypes(adjusted);
    EXPECT_EQ(adjusted, columns);
  }
}

} // namespace
