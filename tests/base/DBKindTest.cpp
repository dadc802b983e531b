/*
 * Tests the translations between database kind texts, short names, product names and
 * abbreviations, first each on its own and then chained.
 */
#include "base/DBKind.h"

#include <gtest/gtest.h>

namespace {

struct Translation {
  std::string_view input;
  std::string_view expected;
};

TEST(DBKind, EveryKindNamesItsShortName) {
  const Translation kinds[] = {
      {DBTypeAccess, "Access"},      {DBTypeDB2, "DB2"},       {DBTypeDBF, "DBF"},           {DBTypeSqlServer, "MsSql"},
      {DBTypeAzureSql, "Azure SQL"}, {DBTypeMysql, "Mysql"},   {DBTypeODBC, "ODBC"},         {DBTypeOracle, "Oracle"},
      {DBTypePostgres, "Postgres"},  {DBTypeSqlite, "Sqlite"}, {DBTypeRedshift, "Redshift"},
  };
  for (const auto& [kind, shortName] : kinds) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(TextToShortName(kind), shortName);
  }
}

// "First" means first in the function's own checking order, not in the text: "mysql over postgres"
// gives Postgres. Matching ignores case, and a text with no marker comes back unchanged.
TEST(DBKind, TextToShortNameFindsTheFirstMarkerIgnoringCase) {
  const Translation cases[] = {
      {"Microsoft sql SERVER 2019", "MsSql"},
      {"PostgreSQL", "Postgres"},
      {"Oracle", "Oracle"},
      {"mysql over postgres", "Postgres"},
      {"MariaDB (MySQL protocol)", "Mysql"},
      {"my.DBF file", "DBF"},
      {"Unknown Engine", "Unknown Engine"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(TextToShortName(text), expected);
  }
}

// Matching is exact here: "Mysql" translates, but "mysql" and the abbreviation "my" pass through
// unchanged. Both "Dbf" and "DBF" give DBF.
TEST(DBKind, ShortNamesAndAbbreviationsTranslateExactlyOrPassThrough) {
  const Translation shortNames[] = {
      {"MsSql", "SQL Server"}, {"Mysql", "MySQL"}, {"Postgres", "PostgreSQL"}, {"Sqlite", "SQLite"},
      {"Dbf", "DBF"},          {"DBF", "DBF"},     {"mysql", "mysql"},         {"Oracle", "Oracle"},
  };
  for (const auto& [text, expected] : shortNames) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ShortNameToDBType(text), expected);
  }
  const Translation abbreviations[] = {
      {"My", "Mysql"}, {"Ora", "Oracle"}, {"PG", "Postgres"}, {"Sql", "MsSql"}, {"Mdb", "Access"}, {"my", "my"},
  };
  for (const auto& [text, expected] : abbreviations) {
    SCOPED_TRACE(text);
    EXPECT_EQ(AbbreviationToShortName(text), expected);
  }
}

// ShortNameToDBType yields the kind constants themselves, so these chains land on DBTypeMysql and
// DBTypeSqlite.
TEST(DBKind, TheProductKindsComeFromTheirAbbreviations) {
  EXPECT_EQ(ShortNameToDBType(AbbreviationToShortName("My")), DBTypeMysql);
  EXPECT_EQ(ShortNameToDBType(TextToShortName("sqlite")), DBTypeSqlite);
}

} // namespace
