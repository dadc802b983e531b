#include "base/log/Log.h"
#include "base/log/MemoryLogAppender.h"
#include "base/text/ListText.h"
#include "base/text/StringUtils.h"
#include "db/schema/DBFieldTypeMap.h"
#include "db/schema/MysqlTableCreator.h"
#include "db/schema/SqliteDBDictionary.h"
#include "db/schema/StoredValueWidening.h"
#include "db/sql/UniSqlExecutor.h"
#include "db/transfer/MysqlWriter.h"
#include "db/transfer/UniDBReader.h"
#include "formats/TableStruct.h"

#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "support/JoinedRows.h"
#include "support/MysqlSchema.h"
#include "support/ReadAll.h"
#include "support/TempDir.h"
#include "support/WriteRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

/// How a value read back from MySQL is compared with the value SQLite held.
enum class Same {
  // Byte for byte: the text read back must equal the source text exactly.
  Bytes,
  /// MySQL writes every place of the type's fraction: trailing zeros after "." do not count.
  Fraction,
  /// Floating point: the same double.
  Double,
};

// One source value. blob makes the value bind as a blob rather than as a string, both when it
// fills SQLite and when it is written to MySQL.
struct Value {
  std::string text;
  bool blob = false;
};

// A declared SQLite type, the MySQL type the map must give it, the values stored in a column of
// that type, and how each value is compared after the round trip. same defaults to byte equality.
struct TypeCase {
  std::string declared;
  std::string mysqlType;
  std::vector<Value> values;
  Same same = Same::Bytes;
};

// Concatenates count copies of part, and gives an empty string for count <= 0. Repeat(Emoji, 40)
// is 40 characters but 160 bytes, so it fills a declared length in characters with the widest
// UTF-8 value.
std::string Repeat(const std::string& part, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += part;
  return result;
}

const std::string Emoji = "\xF0\x9F\x98\x80"; // U+1F600, four bytes in UTF-8
// Holds every quote kind, a backslash, a statement end and a comment start, so it arrives intact
// only if every layer quotes or binds it.
const std::string Hostile = "it's `q` \"d\" \\ '); drop table x; --";

// 300000 bytes cycling through 0..255, so the value holds NULs and every byte value and is far
// longer than the 65535 bytes of a MySQL blob.
std::string BinaryWithNuls() {
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i % 256);
  return bytes;
}

// The int64 extremes and zero, which a bigint holds exactly.
const std::vector<Value> LargestIntegers = {{"9223372036854775807"}, {"-9223372036854775808"}, {"0"}};
// The largest finite double, a negative value of the smallest normal size, and 0.1, which has no
// exact binary form. These are compared as doubles because their spelling can change on the way
// back.
const std::vector<Value> Doubles = {{"1.7976931348623157e+308"}, {"-2.2250738585072014e-308"}, {"0.1"}};
// decimal(65,30) leaves 35 digits before the point, so the 19-digit int64 extremes fit beside
// fractions down to three places.
const std::vector<Value> Decimals = {
    {"9223372036854775807"}, {"-9223372036854775808"}, {"0.5"}, {"123456789.123456"}, {"-0.001"}};

// Builds the cases, each as declared SQLite type, expected MySQL type, values, comparison. The
// table shows, among others, that tinyint maps to int, that char(n) becomes varchar(n) up to
// 15000, text at 16383 and longtext at 16384, and that character(20) and VARCHAR(300) go to
// longtext.
std::vector<TypeCase> Cases() {
  // Each copy is a 4-byte emoji plus four ASCII bytes, so the first value is 800000 bytes; the
  // hostile text and the empty string go with it.
  const std::vector<Value> longText = {{Repeat(Emoji + "a'\\\"", 100000)}, {Hostile}, {""}};
  // Both values bind as blobs: the long cycling block and a single NUL byte.
  const std::vector<Value> binary = {{BinaryWithNuls(), true}, {std::string("\0", 1), true}};
  return {
      {"INTEGER", "bigint", LargestIntegers},
      {"int", "bigint", LargestIntegers},
      {"bigint", "bigint", LargestIntegers},
      {"smallint", "bigint", LargestIntegers},
      {"UNSIGNED BIG INT", "bigint", LargestIntegers},
      {"tinyint", "int", {{"2147483647"}, {"-2147483648"}}},
      {"numeric", "decimal(65,30)", Decimals, Same::Fraction},
      {"decimal", "decimal(65,30)", Decimals, Same::Fraction},
      {"decimal(65,30)", "decimal(65,30)", Decimals, Same::Fraction},
      {"decimal(10,2)", "decimal(10,2)", {{"99999999.99"}, {"-99999999.99"}, {"0.01"}}, Same::Fraction},
      {"decimal (10,2)", "decimal(10,2)", {{"99999999.99"}}, Same::Fraction},
      {"real", "real", Doubles, Same::Double},
      {"float", "double", Doubles, Same::Double},
      {"DOUBLE PRECISION", "double", Doubles, Same::Double},
      {"text", "longtext", longText},
      {"ntext", "longtext", longText},
      {"clob", "longtext", longText},
      {"json", "longtext", {{"{\"a\": [1, \"" + Emoji + "\"]}"}}},
      {"character(20)", "longtext", longText},
      {"VARCHAR(300)", "longtext", longText},
      {"nvarchar(30000)", "longtext", longText},
      {"money", "longtext", {{"12.5"}, {"abc"}}},
      {"varchar", "varchar(255)", {{Repeat(Emoji, 255)}, {Hostile}}},
      {"varchar(255)", "varchar(255)", {{Repeat(Emoji, 255)}}},
      {"varchar(100)", "varchar(100)", {{Repeat(Emoji, 100)}}},
      {"NVARCHAR(40)", "varchar(40)", {{Repeat(Emoji, 40)}}},
      {"char(10)", "varchar(10)", {{"ab  "}, {"          "}, {Repeat(Emoji, 9) + " "}, {""}}},
      {"NCHAR(20)", "varchar(20)", {{"x" + Repeat(" ", 19)}, {Hostile.substr(0, 18) + "  "}}},
      {"char", "varchar(255)", {{"end  "}}},
      {"char(255)", "varchar(255)", {{Repeat(Emoji, 254) + " "}}},
      {"char(256)", "varchar(256)", {{Repeat(Emoji, 256)}}},
      {"char(15000)", "varchar(15000)", {{Repeat(Emoji, 15000)}}},
      {"char(16383)", "text", {{Repeat(Emoji, 16383)}}},
      {"char(16384)", "longtext", {{Repeat(Emoji, 16384)}}},
      {"blob", "longblob", binary},
      {"", "longblob", binary},
      {"binary(16)", "longblob", binary},
      {"boolean", "boolean", {{"1"}, {"0"}}},
      {"bit", "boolean", {{"1"}, {"0"}}},
      {"date", "date", {{"9999-12-31"}, {"1000-01-01"}}},
      {"datetime",
       "datetime(6)",
       {{"9999-12-31 23:59:59.999999"}, {"1000-01-01 00:00:00"}, {"2024-02-29 12:34:56.5"}},
       Same::Fraction},
      {"timestamp", "datetime(6)", {{"2038-01-19 03:14:08.123456"}, {"1969-12-31 23:59:59"}}, Same::Fraction},
      {"time", "time(6)", {{"23:59:59.999999"}, {"838:59:59"}, {"-838:59:59"}}, Same::Fraction},
  };
}

std::string WithoutTrailingFractionZeros(std::string text) {
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

/// A fresh schema on the private MariaDB in strict mode, and a SQLite database beside it.
class TableCreatorMysqlTest : public ::testing::Test {
protected:
  TableCreatorMysqlTest() {
    // Strict mode makes the server refuse values it would otherwise cut or adjust with a warning,
    // so a lossy conversion fails or shows up.
    mysql_.ExecSQL("SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,"
                   "ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'");
    // The database file and ForceCreateDatabase are set before Connect, which creates source.db
    // inside the temporary directory.
    sqlite_.SetDatabase(dir_.File("source.db"));
    sqlite_.SetSpecificOption("ForceCreateDatabase", "True");
    sqlite_.Connect();
    // The creator runs its DDL through executor_ on mysql_, so it uses this same session and its
    // sql_mode.
    executor_.SetConnection(mysql_);
    creator_.SetSqlExecutor(&executor_);
  }

  // SHOW WARNINGS reports the diagnostics of the last statement, one row each, joined as
  // level|code|message.
  std::vector<std::string> Warnings() { return testsupport::JoinedRows(mysql_, "SHOW WARNINGS"); }
  /// MariaDB notes that it keeps no name for a primary key; anything else counts.
  std::vector<std::string> CreateWarnings() {
    std::vector<std::string> warnings = Warnings();
    // Drops only the notes with code 1280, which the comment above names as the primary key note;
    // any other warning still fails the test.
    std::erase_if(warnings, [](const std::string& row) { return row.starts_with("Warning|1280|"); });
    return warnings;
  }

  /// The declared columns of a SQLite table as name=type lines.
  rtl::StringList SqliteColumnTypes(const std::string& table) {
    dac::Query query(sqlite_);
    // Ordering by cid keeps declaration order. type is the declared text as written, so a column
    // with no type gives an empty string.
    query.SetSQL("select name, type from pragma_table_info('" + table + "') order by cid");
    query.Open();
    rtl::StringList types;
    for (; !query.Eof(); query.Next()) types.Add(query.AsString(std::size_t{0}) + "=" + query.AsString(std::size_t{1}));
    return types;
  }

  /// The description of a SQLite table with its column types mapped to MySQL.
  void MapSqliteTable(const std::string& table, TTableInfo& info) {
    TDBFieldTypeMap map;
    map.SelectSourceDBType("SQLite");
    map.SelectDestDBType("MySQL");
    info.TableName = table;
    info.ColumnTypes = map.ConvertTypes(SqliteColumnTypes(table));
    // ColumnNames is taken from the mapped list, so names and types share declaration order;
    // primary keys and indexes are left to the caller.
    for (int i = 0; i < info.ColumnTypes.Count(); ++i) info.ColumnNames.Add(info.ColumnTypes.Names(i));
  }

  // Members are built in declaration order, so the schema exists before mysql_ connects to it.
  // They are destroyed in reverse, so sqlite_ closes before dir_ removes the file.
  testsupport::MysqlSchema schema_;
  dac::Connection mysql_ = schema_.Connect();
  testsupport::TempDir dir_;
  dac::Connection sqlite_{"SQLite"};
  TUniSqlExecutor executor_;
  TMysqlTableCreator creator_;
};

// Each case gets its own table, t0, t1 and so on, so all cases sit side by side in one schema.
TEST_F(TableCreatorMysqlTest, ExtremeSqliteValuesArriveUnchangedInCreatedTables) {
  const auto cases = Cases();
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const TypeCase& c = cases[n];
    SCOPED_TRACE("'" + c.declared + "'");
    const std::string table = "t" + std::to_string(n);
    // id INTEGER PRIMARY KEY makes id the row key, so ids 0, 1 and so on match each value's index.
    sqlite_.ExecSQL("create table " + table + " (id INTEGER PRIMARY KEY, c " + c.declared + ")");
    dac::Query fill(sqlite_);
    fill.SetSQL("insert into " + table + " (id, c) values (:id, :c)");
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      fill.ParamByName("id").SetInt64(static_cast<std::int64_t>(i));
      if (c.values[i].blob)
        fill.ParamByName("c").SetBlob(c.values[i].text);
      else
        fill.ParamByName("c").SetString(c.values[i].text);
      fill.Execute();
    }

    TDBFieldTypeMap map;
    map.SelectSourceDBType("SQLite");
    map.SelectDestDBType("MySQL");
    TTableInfo info;
    info.TableName = table;
    info.ColumnTypes = map.ConvertTypes(SqliteColumnTypes(table));
    info.ColumnNames = {"id", "c"};
    info.PrimaryKeys = {"id=-1"};
    EXPECT_EQ(info.ColumnTypes, (rtl::StringList{"id=bigint", "c=" + c.mysqlType}));
    ASSERT_TRUE(creator_.CreateTable(&info));
    // Creating the table must give nothing beyond the primary key note.
    EXPECT_EQ(CreateWarnings(), std::vector<std::string>{});

    dac::Query read(sqlite_);
    read.SetSQL("select id, c from " + table + " order by id");
    read.Open();
    dac::Query write(mysql_);
    write.SetSQL("insert into " + table + " (id, c) values (:id, :c)");
    std::vector<std::string> source;
    // Rows come back in id order, so source.size() - 1 is the index of the current value and picks
    // its blob flag.
    for (; !read.Eof(); read.Next()) {
      source.push_back(read.AsString(std::size_t{1}));
      // The id is bound as text; the insert goes into the bigint id column.
      write.ParamByName("id").SetString(read.AsString(std::size_t{0}));
      if (c.values[source.size() - 1].blob)
        write.ParamByName("c").SetBlob(source.back());
      else
        write.ParamByName("c").SetString(source.back());
      write.Execute();
      // Checked after each insert, so a value the server cut or converted shows up as a warning on
      // its own row.
      EXPECT_EQ(Warnings(), std::vector<std::string>{});
    }

    dac::Query back(mysql_);
    back.SetSQL("select c from " + table + " order by id");
    back.Open();
    for (std::size_t i = 0; i < source.size(); ++i, back.Next()) {
      // Stops the case if MySQL returned fewer rows than were read from SQLite.
      ASSERT_FALSE(back.Eof());
      const std::string arrived = back.AsString(std::size_t{0});
      SCOPED_TRACE("value " + std::to_string(i) + ", " + std::to_string(source[i].size()) + " bytes");
      switch (c.same) {
      case Same::Bytes:
        // EXPECT_TRUE with a cut-down message, because EXPECT_EQ would print values of up to
        // 800000 bytes in full.
        EXPECT_TRUE(arrived == source[i]) << arrived.substr(0, 80) << " vs " << source[i].substr(0, 80);
        break;
      case Same::Fraction:
        EXPECT_EQ(WithoutTrailingFractionZeros(arrived), WithoutTrailingFractionZeros(source[i]));
        break;
      case Same::Double:
        // Both sides go through strtod, so different spellings of the same double compare equal.
        EXPECT_EQ(std::strtod(arrived.c_str(), nullptr), std::strtod(source[i].c_str(), nullptr));
        break;
      }
    }
  }
}

// A type declared without a size is described unsized, not with a size of 0, and a MySQL table
// created from the description gets what the type map gives unsized types.
TEST_F(TableCreatorMysqlTest, UnsizedSqliteTypesCreateUnsizedTargetColumns) {
  // declared is what the SQLite table states, described is what the dictionary reports, and
  // created is MySQL's column_type.
  struct Case {
    std::string declared, described, created;
  };
  const Case cases[] = {
      {"VARCHAR", "varchar", "varchar(255)"},
      {"CHAR", "char", "varchar(255)"},
      {"NVARCHAR", "nvarchar", "varchar(255)"},
      {"NCHAR", "nchar", "varchar(255)"},
      {"TEXT", "text", "longtext"},
      {"VARBINARY", "varbinary", "longblob"},
      {"DECIMAL", "decimal", "decimal(65,30)"},
      {"NUMERIC(18)", "numeric(18)", "decimal(18,0)"},
      {"VARCHAR(20)", "varchar(20)", "varchar(20)"},
      {"DECIMAL(10,2)", "decimal(10,2)", "decimal(10,2)"},
  };
  std::string columns;
  rtl::StringList described;
  std::vector<std::string> created;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string name = "c" + std::to_string(i);
    columns += ", " + name + " " + cases[i].declared;
    described.Add(name + "=" + cases[i].described);
    created.push_back(name + "|" + cases[i].created);
  }
  sqlite_.ExecSQL("create table t (id INTEGER PRIMARY KEY" + columns + ")");
  TSqliteDBDictionary dictionary;
  dictionary.SetConnection(sqlite_);
  auto info = dictionary.GetTableInfo("", "t");
  // The dictionary reports id's INTEGER in lower case, at the front.
  described.Insert(0, "id=integer");
  EXPECT_EQ(info->ColumnTypes, described);
  // GetDBFieldTypes must report the same types as GetTableInfo.
  EXPECT_EQ(dictionary.GetDBFieldTypes("", "t"), described);

  TDBFieldTypeMap map;
  map.SelectSourceDBType("SQLite");
  map.SelectDestDBType("MySQL");
  info->ColumnTypes = map.ConvertTypes(info->ColumnTypes);
  ASSERT_TRUE(creator_.CreateTable(info.get()));
  EXPECT_EQ(CreateWarnings(), std::vector<std::string>{});
  // MariaDB reports bigint with its display width, bigint(20), in column_type. JoinedRows joins
  // the columns with '|'.
  created.insert(created.begin(), "id|bigint(20)");
  EXPECT_EQ(testsupport::JoinedRows(mysql_,
                                    "select column_name, column_type from information_schema.columns "
                                    "where table_schema = database() and table_name = 't' order by ordinal_position"),
            created);
}

// MySQL counts every varchar at 4 bytes a character against its 65535-byte row, so a wide
// SQLite table of short varchars is refused unless enough of them become text, which holds
// every value they could.
TEST_F(TableCreatorMysqlTest, WideTablesOfShortVarcharsAreCreated) {
  struct Case {
    int count;
    std::string declared;
  };
  // 100 columns of 250 characters at 4 bytes each come to 100000 bytes, and 120 of 200 come to
  // 96000, both over 65535. 64 of 255 come to 65280 bytes of characters.
  const Case cases[] = {{100, "VARCHAR(250)"}, {120, "NVARCHAR(200)"}, {64, "VARCHAR(255)"}};
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const auto& [count, declared] = cases[n];
    SCOPED_TRACE(std::to_string(count) + " x " + declared);
    const std::string table = "w" + std::to_string(n);
    std::string columns;
    for (int i = 0; i < count; ++i) columns += ", c" + std::to_string(i) + " " + declared;
    sqlite_.ExecSQL("create table " + table + " (id INTEGER PRIMARY KEY" + columns + ")");
    TTableInfo info;
    MapSqliteTable(table, info);
    info.PrimaryKeys = {"id=-1"};
    ASSERT_TRUE(creator_.CreateTable(&info));
    EXPECT_EQ(CreateWarnings(), std::vector<std::string>{});
    // Takes the size between the parentheses, for example 250 from varchar(250).
    const std::string size = TextBetween(rtl::LowerCase(declared), "(", ")");
    // Every column gets its full declared length in 4-byte characters, the widest value it must
    // hold.
    const std::string emojis = Repeat(Emoji, std::stoi(size));
    std::string values;
    for (int i = 0; i < count; ++i) values += ", '" + emojis + "'";
    mysql_.ExecSQL("insert into " + table + " values (1" + values + ")");
    // Checks that the first and the last column arrived whole.
    EXPECT_EQ(testsupport::JoinedRows(mysql_, "select count(*) from " + table + " where c0 = '" + emojis + "' and c" +
                                                  std::to_string(count - 1) + " = '" + emojis + "'"),
              std::vector<std::string>{"1"});
  }
}

// SQLite keys text and blobs of any length; MySQL refuses a key on a large-object column, so
// such a key column is created with a varying type that keeps the whole key within the limit.
TEST_F(TableCreatorMysqlTest, TextAndBlobKeysOfSqliteTablesAreCreated) {
  struct Case {
    std::string declaration;
    rtl::StringList keys;
    std::vector<std::string> created;
  };
  // A lone text key becomes varchar(768), which is 3072 bytes at 4 bytes a character. In the
  // three-column key, a becomes varchar(256), b becomes varbinary(1024) and n becomes bigint.
  const Case cases[] = {
      {"(code TEXT PRIMARY KEY, v TEXT)", {"code=-1"}, {"code|varchar(768)", "v|longtext"}},
      {"(a TEXT, b BLOB, n INTEGER, PRIMARY KEY (a, b, n))",
       {"a=-1", "b=-1", "n=-1"},
       {"a|varchar(256)", "b|varbinary(1024)", "n|bigint(20)"}},
  };
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.declaration);
    const std::string table = "k" + std::to_string(n);
    sqlite_.ExecSQL("create table " + table + " " + c.declaration);
    TTableInfo info;
    MapSqliteTable(table, info);
    info.PrimaryKeys = c.keys;
    ASSERT_TRUE(creator_.CreateTable(&info));
    EXPECT_EQ(CreateWarnings(), std::vector<std::string>{});
    EXPECT_EQ(testsupport::JoinedRows(
                  mysql_, "select column_name, column_type from information_schema.columns where table_schema = "
                          "database() and table_name = '" +
                              table + "' order by ordinal_position"),
              c.created);
  }
  // A key of 768 emojis fits exactly; one more character is over varchar(768), and strict mode
  // turns that into an error that ExecSQL throws.
  const std::string longest = Repeat(Emoji, 768);
  mysql_.ExecSQL("insert into k0 values ('" + longest + "', 'x')");
  EXPECT_EQ(testsupport::JoinedRows(mysql_, "select count(*) from k0 where code = '" + longest + "'"),
            std::vector<std::string>{"1"});
  EXPECT_THROW(mysql_.ExecSQL("insert into k0 values ('" + longest + "a', 'y')"), rtl::Exception);
}

// Columns whose names were cut (over 64 characters) or numbered (Code and code collide) are
// indexed under the names they were created with; "id" is not the key column "ID".
// MariaDB notes that it keeps no name for a primary key. Nothing reads that note, so creating a
// table that names its key asks the server for no warning text.
TEST_F(TableCreatorMysqlTest, CreatingATableThatNamesItsKeyAsksForNoWarningText) {
  // Com_show_warnings counts the SHOW WARNINGS statements of this session. The first row carries
  // that count, so equal rows mean nothing asked for warnings in between.
  const auto asked = [&] {
    return testsupport::JoinedRows(mysql_, "show session status like 'Com_show_warnings'").at(0);
  };
  TTableInfo info;
  info.TableName = "keyed";
  info.ColumnNames = {"id", "name"};
  info.ColumnTypes = {"id=int", "name=varchar(10)"};
  info.PrimaryKeys = {"id=-1"};
  const std::string before = asked();
  ASSERT_TRUE(creator_.CreateTable(&info));
  EXPECT_EQ(asked(), before);
  // Dropping and creating again leaves the note from the last statement in place, so the test's
  // own SHOW WARNINGS finds exactly that one note.
  creator_.ExecuteSql("drop table keyed");
  ASSERT_TRUE(creator_.CreateTable(&info));
  const std::vector<std::string> warnings = Warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].starts_with("Warning|1280|")) << warnings[0];
}

TEST_F(TableCreatorMysqlTest, IndexesNameTheirColumnsAsCreated) {
  const std::string long70(70, 'c');
  TTableInfo info;
  info.TableName = "t";
  // ID and id collide, and so do Code and code, because MySQL column names ignore case; long70 is
  // over MySQL's 64-character limit.
  info.ColumnNames = {"ID", "id", long70, "Code", "code"};
  info.ColumnTypes = {"ID=bigint", "id=int", long70 + "=varchar(10)", "Code=varchar(10)", "code=varchar(10)"};
  info.PrimaryKeys = {"ID=-1"};
  info.IndexColumns = {"ix_id=id", "ix_long=" + long70, "ux=code", "ix_both=code,Code"};
  info.IndexKinds = {"ux=UNIQUE"};
  ASSERT_TRUE(creator_.CreateTableAndIndexes(&info));

  std::vector<std::string> indexes =
      testsupport::JoinedRows(mysql_, "select index_name, seq_in_index, column_name, non_unique "
                                      "from information_schema.statistics "
                                      "where table_schema = database() and table_name = 't'");
  // information_schema gives no set order, so the rows are sorted before they are compared.
  std::sort(indexes.begin(), indexes.end());
  const std::string long64(64, 'c');
  // The second of each colliding pair takes a _2 suffix, and the long name is cut to 64
  // characters. Each index names the column as it was created.
  EXPECT_EQ(indexes, (std::vector<std::string>{"PRIMARY|1|ID|0", "ix_both|1|code_2|1", "ix_both|2|Code|1",
                                               "ix_id|1|id_2|1", "ix_long|1|" + long64 + "|1", "ux|1|code_2|0"}));
}

TEST_F(TableCreatorMysqlTest, HostileNamesAndDefaultsCreateExactlyTheNamedTable) {
  // Table, column and index names hold backticks, quotes, backslashes and statement text; each
  // must become exactly one name.
  const std::string table = "t`; drop table x; -- 'q\"";
  const std::string text = "c`1'); drop table x; --";
  const std::string number = "n\\\"`";
  TTableInfo info;
  info.TableName = table;
  info.ColumnNames = {"id", text, number, "flag"};
  info.ColumnTypes = {"id=bigint", text + "=varchar(100)", number + "=int", "flag=boolean"};
  info.PrimaryKeys = {"id=-1"};
  info.AutoIncrements = {"id=-1"};
  info.Defaults = {text + "=" + Hostile, number + "=42", "flag=1"};
  info.IndexColumns = {"ix`; drop table x; --=" + text, "ux'\"=" + number};
  info.IndexKinds = {"ux'\"=UNIQUE"};
  // x exists so that a name run as SQL would drop it. The table list below checks that x is still
  // there.
  mysql_.ExecSQL("create table x (a int)");

  ASSERT_TRUE(creator_.CreateTableAndIndexes(&info));
  EXPECT_EQ(CreateWarnings(), std::vector<std::string>{});
  EXPECT_EQ(testsupport::JoinedRows(mysql_,
                                    "select table_name from information_schema.tables where table_schema = database() "
                                    "order by table_name"),
            (std::vector<std::string>{table, "x"}));
  EXPECT_EQ(testsupport::JoinedRows(
                mysql_, "select column_name from information_schema.columns where table_schema = database() "
                        "and table_name <> 'x' order by ordinal_position"),
            (std::vector<std::string>{"id", text, number, "flag"}));
  std::vector<std::string> indexes =
      testsupport::JoinedRows(mysql_, "select index_name, non_unique from information_schema.statistics "
                                      "where table_schema = database() and table_name <> 'x'");
  std::sort(indexes.begin(), indexes.end());
  // The expected index name has its spaces removed, while the quotes and punctuation stay.
  EXPECT_EQ(indexes, (std::vector<std::string>{"PRIMARY|0", "ix`;droptablex;--|1", "ux'\"|0"}));

  // Backticks inside the name are doubled to quote it by hand.
  const std::string quotedTable = "`t``; drop table x; -- 'q\"`";
  // An empty insert takes every default, and the auto-increment id becomes 1.
  mysql_.ExecSQL("insert into " + quotedTable + " () values ()");
  EXPECT_EQ(testsupport::JoinedRows(mysql_, "select * from " + quotedTable),
            std::vector<std::string>{"1|" + Hostile + "|42|1"});
}

// What the server makes of a backslash in a literal depends on the session's sql_mode; defaults
// are spelled for the session the creator's executor runs on and arrive byte for byte.
TEST_F(TableCreatorMysqlTest, HostileDefaultsArriveByteExactInEitherSessionMode) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL inside a\0b. Backslash pairs are read differently with and without
  // NO_BACKSLASH_ESCAPES.
  const std::vector<std::string> defaults = {"it's",   "\\",  "\\'",       "'\\",   "x\\",        "a\0b"s,
                                             "a\r\nb", Emoji, "\\0\\n\\r", Hostile, "' ' '\\' \\"};
  const std::string modes[] = {"STRICT_ALL_TABLES", "STRICT_ALL_TABLES,NO_BACKSLASH_ESCAPES"};
  for (std::size_t m = 0; m < std::size(modes); ++m) {
    SCOPED_TRACE("sql_mode " + modes[m]);
    mysql_.ExecSQL("SET SESSION sql_mode = '" + modes[m] + "'");
    // A new creator for each mode, on the same executor and so on the session whose mode was just
    // set.
    TMysqlTableCreator creator;
    creator.SetSqlExecutor(&executor_);
    TTableInfo info;
    info.TableName = "d" + std::to_string(m);
    for (std::size_t i = 0; i < defaults.size(); ++i) {
      const std::string column = "c" + std::to_string(i);
      info.ColumnNames.Add(column);
      info.ColumnTypes.Add(column + "=varchar(100)");
      info.Defaults.Add(column + "=" + defaults[i]);
    }
    ASSERT_TRUE(creator.CreateTable(&info));
    mysql_.ExecSQL("insert into " + info.TableName + " () values ()");
    dac::Query read(mysql_);
    read.SetSQL("select * from " + info.TableName);
    read.Open();
    for (std::size_t i = 0; i < defaults.size(); ++i) {
      SCOPED_TRACE("default " + std::to_string(i));
      // The table has no id column, so result column i is c<i> and holds defaults[i].
      EXPECT_EQ(read.AsString(i), defaults[i]);
    }
  }
}

// SQLite keeps any value in any column. A table created from a SQLite table is widened where
// the rows hold more than the mapped type could take, and then holds every row the writer
// copies into it, each value as the source holds it; columns whose values fit keep their type.
TEST_F(TableCreatorMysqlTest, CreatedTablesHoldEveryValueTheSqliteTableStores) {
  // The storage kind picks the bind call, which decides the class SQLite stores the value in.
  enum class Storage { Integer, Real, Text, Blob };
  struct Stored {
    Storage storage;
    std::string text;
  };
  const auto integer = [](std::int64_t value) { return Stored{Storage::Integer, std::to_string(value)}; };
  const auto real = [](const char* value) { return Stored{Storage::Real, value}; };
  const auto text = [](std::string value) { return Stored{Storage::Text, std::move(value)}; };
  const auto blob = [](std::string value) { return Stored{Storage::Blob, std::move(value)}; };
  constexpr auto kMaxInt = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMinInt = std::numeric_limits<std::int64_t>::min();
  struct Case {
    std::string declared;
    std::vector<Stored> values;
    std::string created;
    Same same;
    /// What the widening line logs; empty when the column keeps its mapped type.
    std::string logged;
  };
  // Worked examples: 123456.789 has 6 digits before the point and 3 after, so numeric(5,2) widens
  // to decimal(9,3). 1234567 with the declared 2 places gives decimal(9,2). 12.5 and the int64
  // minimum give 19 digits before the point and 1 after, so decimal(20,1).
  const Case cases[] = {
      {"",
       {text(Repeat("t", 300)), text(Repeat(Emoji, 300)), blob(BinaryWithNuls().substr(0, 1000))},
       "longblob",
       Same::Bytes,
       "declared \"\", created as \"longblob\" by the values it holds"},
      {"varchar(10)",
       {text(Repeat("x", 300)), text(Repeat(Emoji, 12)), text("short")},
       "longtext",
       Same::Bytes,
       "declared \"varchar(10)\", holds values of up to 300 characters: created as \"longtext\""},
      {"varchar(10)",
       {text(Repeat(Emoji, 40)), text("a")},
       "varchar(40)",
       Same::Bytes,
       "declared \"varchar(10)\", holds values of up to 40 characters: created as \"varchar(40)\""},
      {"varchar(10)", {text(Repeat(Emoji, 10)), text(std::string("a\0b", 3))}, "varchar(10)", Same::Bytes, ""},
      {"numeric(5,2)",
       {real("123456.789"), real("1.25"), integer(7)},
       "decimal(9,3)",
       Same::Fraction,
       "declared \"numeric(5,2)\", holds numbers of 6 digits before the decimal point and 3 after it: created as "
       "\"decimal(9,3)\""},
      {"numeric(5,2)", {real("123.45"), integer(-999)}, "decimal(5,2)", Same::Fraction, ""},
      {"numeric(5,2)",
       {integer(1234567), integer(-3)},
       "decimal(9,2)",
       Same::Fraction,
       "holds numbers of 7 digits before the decimal point and 2 after it: created as \"decimal(9,2)\""},
      {"numeric(10,2)",
       {real("0.30000000000000004"), real("2.5")},
       "double",
       Same::Double,
       "holds real numbers without an exact short decimal form: created as \"double\""},
      {"numeric", {real("0.30000000000000004"), real("-1234.5")}, "decimal(65,30)", Same::Fraction, ""},
      {"numeric",
       {real("1e-20"), real("1.5")},
       "double",
       Same::Double,
       "holds real numbers without an exact short decimal form: created as \"double\""},
      {"INTEGER",
       {real("12.5"), text("abc"), text("12abc"), integer(kMaxInt)},
       "longtext",
       Same::Bytes,
       "declared \"integer\", holds texts: created as \"longtext\""},
      {"INTEGER",
       {real("12.5"), integer(kMinInt)},
       "decimal(20,1)",
       Same::Fraction,
       "holds numbers of 19 digits before the decimal point and 1 after it: created as \"decimal(20,1)\""},
      {"tinyint",
       {integer(kMaxInt), integer(-5)},
       "bigint(20)",
       Same::Bytes,
       "holds integers from -5 to 9223372036854775807: created as \"bigint\""},
      {"boolean", {integer(1), integer(300)}, "bigint(20)", Same::Bytes, "created as \"bigint\""},
      {"boolean", {integer(1), integer(0), integer(-128)}, "tinyint(1)", Same::Bytes, ""},
      {"datetime",
       {integer(1700000000), text("2024-01-02 03:04:05")},
       "longtext",
       Same::Bytes,
       "holds numbers: created as \"longtext\""},
      {"text",
       {text("abc"), blob(std::string("\0\xFF", 2))},
       "longblob",
       Same::Bytes,
       "holds blobs: created as \"longblob\""},
      {"real", {real("1.5"), text("abc")}, "longtext", Same::Bytes, "holds texts: created as \"longtext\""},
  };
  TMemoryLogAppender log;
  TLog::GetDefaultLogger().AddAppender(log);
  TSqliteDBDictionary dictionary;
  dictionary.SetConnection(sqlite_);
  TDBFieldTypeMap map;
  map.SelectSourceDBType("SQLite");
  map.SelectDestDBType("MySQL");
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    const std::string table = "v" + std::to_string(n);
    SCOPED_TRACE(table + " '" + c.declared + "'");
    sqlite_.ExecSQL("create table " + table + " (id INTEGER PRIMARY KEY, c " + c.declared + ")");
    dac::Query fill(sqlite_);
    fill.SetSQL("insert into " + table + " (id, c) values (:id, :c)");
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      fill.ParamByName("id").SetInt64(static_cast<std::int64_t>(i));
      dac::Param& value = fill.ParamByName("c");
      const Stored& stored = c.values[i];
      // Exactly one branch matches each storage kind.
      if (stored.storage == Storage::Integer) value.SetInt64(std::stoll(stored.text));
      if (stored.storage == Storage::Real) value.SetFloat(std::strtod(stored.text.c_str(), nullptr));
      if (stored.storage == Storage::Text) value.SetString(stored.text);
      if (stored.storage == Storage::Blob) value.SetBlob(stored.text);
      fill.Execute();
    }

    // Clearing the log keeps only this table's widening lines.
    log.Clear();
    auto info = dictionary.GetTableInfo("", table);
    // Widening measures the declared types. Its name=type results are applied after ConvertTypes,
    // so they replace the mapped types and are not mapped a second time.
    const rtl::StringList measured = WidenToStoredValues(sqlite_, table, *info, map);
    info->ColumnTypes = map.ConvertTypes(info->ColumnTypes);
    for (const auto& line : measured) SetValueOfName(info->ColumnTypes, NameOfLine(line), ValueOfLine(line));
    ASSERT_TRUE(creator_.CreateTable(info.get()));
    EXPECT_EQ(testsupport::JoinedRows(
                  mysql_, "select column_type from information_schema.columns where table_schema = database() "
                          "and table_name = '" +
                              table + "' and column_name = 'c'"),
              std::vector<std::string>{c.created});
    const std::string logged = log.GetText();
    // A column that keeps its mapped type must produce no widening line at all.
    if (c.logged.empty())
      EXPECT_EQ(logged.find("WidenToStoredValues"), std::string::npos) << logged;
    else
      EXPECT_NE(logged.find("column \"c\" of \"" + table + "\""), std::string::npos) << logged;
    // With an empty expectation, find matches at position 0, so this check only constrains the
    // widening cases.
    EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;

    TUniDBReader reader;
    reader.SetConnection(sqlite_);
    reader.SetSourceKind("Table");
    reader.SetSql("select id, c from " + table + " order by id");
    reader.Open();
    const std::vector<dbtest::Row> source = dbtest::ReadAll(reader);
    TTableStruct target;
    // The writer gets the created MySQL table as described by the server, not the SQLite
    // description.
    dbtest::DescribeMysqlTable(target, mysql_, table);
    TMysqlWriter writer;
    writer.SetTableStruct(target);
    writer.SetConnection(mysql_);
    writer.BeforeWork();
    dbtest::WriteOutcome outcome = dbtest::WriteRows(writer, source);
    dbtest::FinishWriter(writer, outcome);
    // Every copied row must be accepted; the first message is shown if one is refused.
    EXPECT_EQ(outcome.rejected, 0) << (outcome.messages.empty() ? "" : outcome.messages[0]);

    const std::vector<std::string> arrived = testsupport::JoinedRows(mysql_, "select c from " + table + " order by id");
    EXPECT_EQ(arrived.size(), source.size());
    // Skips the comparison when the row counts differ, since indexing arrived would run past its
    // end.
    if (arrived.size() != source.size()) continue;
    for (std::size_t i = 0; i < source.size(); ++i) {
      SCOPED_TRACE("value " + std::to_string(i));
      // Column 1 of each source row is c.
      const std::string& expected = source[i][1];
      switch (c.same) {
      case Same::Bytes:
        EXPECT_TRUE(arrived[i] == expected) << arrived[i].substr(0, 80) << " vs " << expected.substr(0, 80);
        break;
      case Same::Fraction:
        EXPECT_EQ(WithoutTrailingFractionZeros(arrived[i]), WithoutTrailingFractionZeros(expected));
        break;
      case Same::Double:
        EXPECT_EQ(std::strtod(arrived[i].c_str(), nullptr), std::strtod(expected.c_str(), nullptr));
        break;
      }
    }
  }
  // The appender is removed before log, a local, goes out of scope.
  TLog::GetDefaultLogger().RemoveAppender(log);
}

} // namespace
