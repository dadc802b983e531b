/*
 * Checks TDBFieldTypeMap, which turns a declared column type of one database kind into a type for
 * another. Convert builds a fresh map per call, selecting source and destination before
 * ConvertType. Case tables cover SQLite to MySQL names, affinity fallbacks, size limits and
 * declared types carrying trailing text, then other kind pairs, missing selections, whole-column
 * conversion with ConvertTypes, and the helpers GetBaseType and SqlServerMajorVersion.
 */
#include "db/schema/DBFieldTypeMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A declared source type and the MySQL type expected for it.
struct TypeCase {
  std::string source;
  std::string expected;
};

// A new map per call, so no selection carries over between cases; both kinds are selected before
// ConvertType.
std::string Convert(const std::string& sourceKind, const std::string& destKind, const std::string& type) {
  TDBFieldTypeMap map;
  map.SelectSourceDBType(sourceKind);
  map.SelectDestDBType(destKind);
  return map.ConvertType(type);
}

// Every line of the SQLite list, the names SQLite reads by affinity, sizes at MySQL's limits,
// and declared types that try to carry more than a type.
const std::vector<TypeCase> SqliteToMysqlCases = {
    // the list
    {"integer", "bigint"},
    {"INTEGER", "bigint"},
    {"int", "bigint"},
    {"tinyint", "int"},
    {"numeric", "decimal(65,30)"},
    {"real", "real"},
    {"float", "double"},
    {"decimal", "decimal(65,30)"},
    {"nvarchar", "varchar(255)"},
    {"nchar", "varchar(255)"},
    {"varchar", "varchar(255)"},
    {"char", "varchar(255)"},
    {"date", "date"},
    {"datetime", "datetime(6)"},
    {"text", "longtext"},
    {"ntext", "longtext"},
    {"clob", "longtext"},
    {"blob", "longblob"},
    {"boolean", "boolean"},
    {"bit", "boolean"},
    // names the list misses through its spacing
    {"decimal(10,2)", "decimal(10,2)"},
    {"decimal (10,2)", "decimal(10,2)"},
    {"DECIMAL(10, 2)", "decimal(10,2)"},
    {"FLOAT", "double"},
    {"float(24)", "double"},
    // affinity
    {"bigint", "bigint"},
    {"smallint", "bigint"},
    {"MEDIUMINT", "bigint"},
    {"UNSIGNED BIG INT", "bigint"},
    {"INT8", "bigint"},
    {"character(20)", "longtext"},
    {"NATIVE CHARACTER(70)", "longtext"},
    {"VARYING CHARACTER(255)", "longtext"},
    {"json", "longtext"},
    {"double", "double"},
    {"DOUBLE PRECISION", "double"},
    {"timestamp", "datetime(6)"},
    {"time", "time(6)"},
    {"", "longblob"},
    {"money", "longtext"},
    {"binary(16)", "longblob"},
    // sizes
    {"varchar(100)", "varchar(100)"},
    {"varchar(255)", "varchar(255)"},
    {"varchar(256)", "longtext"},
    {"VARCHAR(300)", "longtext"},
    {"nvarchar(30000)", "longtext"},
    {"NVARCHAR(40)", "varchar(40)"},
    {"char(0)", "varchar(255)"},
    {"char(10)", "varchar(10)"},
    {"NCHAR(20)", "varchar(20)"},
    {"char(255)", "varchar(255)"},
    {"char(256)", "varchar(256)"},
    {"char(16383)", "varchar(16383)"},
    {"char(16384)", "longtext"},
    {"decimal(65,30)", "decimal(65,30)"},
    {"decimal(66,2)", "decimal(65,2)"},
    {"numeric(40,31)", "decimal(65,30)"},
    {"numeric(18)", "decimal(18)"},
    {"NUMERIC(5,2)", "decimal(5,2)"},
    {"datetime(3)", "datetime(3)"},
    {"boolean(1)", "boolean"},
    {"text(100)", "longtext"},
    // declared types that try to carry more than a type
    {"varchar(10)); drop table t; --", "varchar(255)"},
    {"decimal(10,2) default 'x'", "decimal(65,30)"},
    {"char(10) check (1)", "varchar(255)"},
    {"x'); drop table t; --", "longtext"},
    {"int/**/(1)", "bigint"},
};

// The size cases fix the limits. varchar keeps its size only up to 255, so varchar(256) becomes
// longtext, while char keeps sizes up to 16383 and becomes longtext at 16384. Decimal precision is
// capped at 65 and scale at 30, as decimal(66,2) giving decimal(65,2) shows. An empty type gives
// longblob, and types with trailing text get the plain result for their leading name.
TEST(DBFieldTypeMap, SqliteTypesGetMysqlTypesThatHoldWhatSqliteHolds) {
  for (const auto& [source, expected] : SqliteToMysqlCases) {
    SCOPED_TRACE("'" + source + "'");
    EXPECT_EQ(Convert("SQLite", "MySQL", source), expected);
  }
}

TEST(DBFieldTypeMap, OtherKindsFollowTheirListsAndSpecialCases) {
  struct Case {
    std::string from, to, source, expected;
  };
  // Whole-number types with scale 0 or an empty size become bigint, as with number(10,0),
  // number(,) and decimal(18,0). raw(16) stays binary but raw(2000) becomes longblob. Sizes beyond
  // a destination's limit switch to its large type, and a size that is not a number, as in
  // varchar(abc), falls back to 255.
  const Case cases[] = {
      {"Oracle", "MySQL", "varchar2(30000)", "longtext"},
      {"Oracle", "MySQL", "varchar2(300)", "varchar(300)"},
      {"Oracle", "MySQL", "number(10,0)", "bigint"},
      {"Oracle", "MySQL", "number(,)", "bigint"},
      {"Oracle", "MySQL", "number(12,4)", "decimal(12,4)"},
      {"Oracle", "MySQL", "timestamp(6)", "datetime(6)"},
      {"Oracle", "MySQL", "raw(16)", "binary(16)"},
      {"Oracle", "MySQL", "raw(2000)", "longblob"},
      {"SQL Server", "MySQL", "decimal(18,0)", "bigint"},
      {"SQL Server", "MySQL", "float", "double"},
      {"SQL Server", "MySQL", "nvarchar(MAX)", "longtext"},
      {"SQL Server", "MySQL", "sql_variant", "varchar(255)"},
      {"MySQL", "SQL Server", "varchar(5000)", "nvarchar(MAX)"},
      {"MySQL", "Oracle", "varchar(3000)", "nclob"},
      {"MySQL", "DB2", "varchar(5000)", "vargraphic(5000)"},
      {"MySQL", "Access", "varchar(300)", "longchar"},
      {"MySQL", "PostgreSQL", "varbinary(10)", "bytea"},
      {"SQLite", "SQL Server", "varchar(abc)", "varchar(255)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from + " " + c.source + " => " + c.to);
    EXPECT_EQ(Convert(c.from, c.to, c.source), c.expected);
  }
}

// With only a source selected, and then with Informix as destination, ConvertType returns an empty
// string.
TEST(DBFieldTypeMap, NothingSelectedGivesNoType) {
  TDBFieldTypeMap map;
  map.SelectSourceDBType("SQLite");
  EXPECT_EQ(map.ConvertType("integer"), "");
  map.SelectDestDBType("Informix");
  EXPECT_EQ(map.ConvertType("integer"), "");
}

TEST(DBFieldTypeMap, ConvertTypesKeepsOrderAndNamesAndLetsTheDialectAdjust) {
  TDBFieldTypeMap map;
  map.SelectSourceDBType("SQLite");
  map.SelectDestDBType("MySQL");
  // Entries are name=type; names and order stay, and only the type part is converted.
  rtl::StringList narrow{"Id=INTEGER", "name=varchar(40)", "notes=text"};
  EXPECT_EQ(map.ConvertTypes(narrow), (rtl::StringList{"Id=bigint", "name=varchar(40)", "notes=longtext"}));

  // varchar columns whose sizes add up beyond one row become text
  rtl::StringList wide;
  // ConvertTypes returns one entry per input in order. The last of these 100 columns becomes text,
  // not the longtext that ConvertType gives for large sizes, so this step is separate from the
  // per-type mapping.
  for (int i = 0; i < 100; ++i) wide.Add("c" + std::to_string(i) + "=varchar(255)");
  const rtl::StringList converted = map.ConvertTypes(wide);
  ASSERT_EQ(converted.Count(), 100);
  EXPECT_EQ(converted[99], "c99=text");
}

TEST(DBFieldTypeMap, SameKindCopiesAndFixesWhatTheKindCannotCreate) {
  struct Case {
    std::string kind, type, expected;
  };
  // Within one kind, types are copied except where that kind cannot create them. A MySQL enum
  // becomes varchar(255), empty size parentheses are dropped, and a missing or empty length
  // becomes 255.
  const Case cases[] = {
      {"MySQL", "enum('a','b')", "varchar(255)"},       {"MySQL", "int(11)", "int(11)"},
      {"SQL Server", "decimal(18,0)", "decimal(18,0)"}, {"Oracle", "number(,)", "number"},
      {"PostgreSQL", "numeric(,)", "numeric"},          {"PostgreSQL", "character varying()", "character varying(255)"},
      {"PostgreSQL", "character", "character(255)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind + " " + c.type);
    TDBFieldTypeMap map;
    map.SelectSourceDBType(c.kind);
    map.SelectDestDBType(c.kind);
    EXPECT_EQ(map.ConvertTypes(rtl::StringList{"c=" + c.type}), rtl::StringList{"c=" + c.expected});
  }
}

TEST(DBFieldTypeMap, BaseTypeCutsBeforeTheSizeButKeepsMax) {
  // The base type is lowercased and stripped of leading space, then cut at the opening
  // parenthesis, keeping the space before it. (max) is kept whole, in lowercase.
  EXPECT_EQ(TDBFieldTypeMap::GetBaseType(" Decimal (10,2)"), "decimal ");
  EXPECT_EQ(TDBFieldTypeMap::GetBaseType("nvarchar(MAX)"), "nvarchar(max)");
  // The major version is the first number of the version text, 10 from 10.50.1600.1.
  EXPECT_EQ(TDBFieldTypeMap::SqlServerMajorVersion("Microsoft SQL Server 10.50.1600.1"), 10);
}

} // namespace
