/*
 * Tests TSqlCreator: statement texts per dialect and load type, quoting of names, parameter
 * naming, column classification by field type, and ReplaceParamWithValue turning one value into a
 * literal. Destination builds a TTableStruct of one kind and hands it to the creator. Several
 * tests then change d.table and expect the creator's output to follow. Prepare comes before the
 * column queries, and BuildSql before values are filled. Number and date formats learned from
 * values persist until Prepare runs again.
 */
#include "db/sql/SqlCreator.h"

#include "formats/TableStruct.h"
#include "platform/rtl/Exception.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using dac::FieldType;
using testing::HasSubstr;

/// A destination structure of one kind with typed fields.
struct Destination {
  // The fields keep their order, and that order is the index that GetParamName, GetFieldType and
  // ReplaceParamWithValue take.
  explicit Destination(const std::string& kind, std::vector<std::pair<std::string, FieldType>> fields,
                       TLoadType loadType = TLoadType::Append) {
    table.SetDBType(kind);
    table.Clear();
    table.TableName = "t";
    table.LoadType = loadType;
    for (auto& [name, type] : fields) {
      table.FieldNames.Add(name);
      table.FieldTypes.SetType(name, type);
    }
    creator.SetTableStruct(table);
  }

  TTableStruct table;
  TSqlCreator creator;
};

// Three fields of different types, used by most statement-text cases.
const std::vector<std::pair<std::string, FieldType>> IdNameQty = {
    {"id", FieldType::ftInteger}, {"name", FieldType::ftString}, {"qty", FieldType::ftFloat}};

TEST(SqlCreator, StatementTextsForPlainNames) {
  // The update compares its key ignoring case; the dialects' upsert forms compare it exactly.
  struct Case {
    const char* kind;
    TLoadType loadType;
    std::string expected;
    // The default is upper-case "ID" against the field "id", so the Update cases show a key match
    // that ignores case. The MySQL upsert passes "id" exactly.
    const char* key = "ID";
  } cases[] = {
      {"MySQL", TLoadType::Append, "insert into `t` (`id`,`name`,`qty`) \r\n  values (:p_id_0,:p_name_0,:p_qty_0) "},
      {"MySQL", TLoadType::Replace, "insert into `t` (`id`,`name`,`qty`) \r\n  values (:p_id_0,:p_name_0,:p_qty_0) "},
      {"SQLite", TLoadType::Append, "insert into [t] ([id],[name],[qty]) \r\n  values (:p_id_0,:p_name_0,:p_qty_0) "},
      {"MySQL", TLoadType::Update, "update `t` set `name`=:p_name_0,`qty`=:p_qty_0\r\nwhere `id`=:p_id_0 "},
      {"SQLite", TLoadType::Update, "update [t] set [name]=:p_name_0,[qty]=:p_qty_0\r\nwhere [id]=:p_id_0 "},
      {"MySQL", TLoadType::Upsert,
       "INSERT INTO `t` (`id`,`name`,`qty`)\r\nVALUES (:p_id_0,:p_name_0,:p_qty_0)\r\n"
       "ON DUPLICATE KEY UPDATE `name`=VALUES(`name`),`qty`=VALUES(`qty`)",
       "id"},
      {"SQLite", TLoadType::Upsert,
       "INSERT OR REPLACE INTO [t] ([id],[name],[qty])\r\nVALUES (:p_id_0,:p_name_0,:p_qty_0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::string(LoadTypeText(c.loadType)));
    Destination d(c.kind, IdNameQty, c.loadType);
    // Set after SetTableStruct, and BuildSql still uses it.
    d.table.UpdateKey = c.key;
    EXPECT_EQ(d.creator.BuildSql(), c.expected);
  }
  Destination mysql("MySQL", IdNameQty);
  EXPECT_EQ(mysql.creator.GetTruncateSql(), "truncate table `t`");
  EXPECT_EQ(mysql.creator.GetDeleteSql(), "delete from `t`");
  // Setting the schema afterwards changes the qualified name to `s`.`t`.
  mysql.table.Schema = "s";
  EXPECT_EQ(mysql.creator.GetQualifiedTableName(), "`s`.`t`");
}

// With RawNames, MySQL keeps " lead" whole, leading space included, and doubles the backticks
// inside `d` to ```d```. Without RawNames, " lead" becomes `lead` and `d` loses its own backticks.
// SQLite brackets most names but puts [c] in backticks. Its table gets no schema prefix.
TEST(SqlCreator, RawNamesAreQuotedWholeAsTheDatabaseHasThem) {
  struct Case {
    const char* kind;
    bool raw;
    std::string table, columns;
  } cases[] = {
      {"MySQL", true, "`s`.` lead`", "(```d```,`[c]`,`a=b`)"},
      {"MySQL", false, "`s`.`lead`", "(`d`,`[c]`,`a=b`)"},
      {"SQLite", true, "[ lead]", "([`d`],`[c]`,[a=b])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.raw ? " raw" : ""));
    Destination d(c.kind, {{"`d`", FieldType::ftString}, {"[c]", FieldType::ftString}, {"a=b", FieldType::ftInteger}});
    d.table.Schema = "s";
    d.table.TableName = " lead";
    d.table.RawNames = c.raw;
    EXPECT_THAT(d.creator.BuildSql(), HasSubstr("insert into " + c.table + " " + c.columns + " "));
    EXPECT_EQ(d.creator.GetDeleteSql(), "delete from " + c.table);
  }
}

// The message names the missing key in double quotes.
TEST(SqlCreator, UpdateWithoutTheKeyAmongTheFieldsRaisesInsteadOfChangingEveryRow) {
  Destination d("MySQL", IdNameQty, TLoadType::Update);
  d.table.UpdateKey = "code";
  EXPECT_THAT([&] { d.creator.BuildSql(); }, testing::ThrowsMessage<rtl::Exception>(HasSubstr("\"code\"")));
}

// An empty kind has no dialect, and BuildSql raises with that reason.
TEST(SqlCreator, AKindWithoutADialectRaisesInsteadOfCrashing) {
  Destination d("", IdNameQty);
  EXPECT_THAT([&] { d.creator.BuildSql(); }, testing::ThrowsMessage<rtl::Exception>(HasSubstr("no SQL dialect")));
}

// Spaces become underscores, and a name already taken, ignoring case, gets "_001". Traced: "a b"
// gives p_a_b_0. "a_b" gives p_a_b_0 too, so it becomes p_a_b_0_001. "A B" gives p_A_B_0, which
// clashes with the first ignoring case, so it becomes p_A_B_0_001. That clashes with the second,
// so it becomes p_A_B_0_001_001.
TEST(SqlCreator, ParamNamesAreUniqueIgnoringCaseAndThePlainInsertUsesThem) {
  Destination d("MySQL", {{"a b", FieldType::ftString},
                          {"a_b", FieldType::ftString},
                          {"A B", FieldType::ftString},
                          {"Order Date", FieldType::ftString}});
  EXPECT_EQ(d.creator.GetPlainInsertSql(), "insert into `t` (`a b`,`a_b`,`A B`,`Order Date`) \r\n"
                                           "  values (:p_a_b_0,:p_a_b_0_001,:p_A_B_0_001_001,:p_Order_Date_0) ");
  EXPECT_EQ(d.creator.GetParamName(1), "p_a_b_0_001");
}

TEST(SqlCreator, ColumnsAreClassifiedByFieldType) {
  Destination d("MySQL", {{"when", FieldType::ftDateTime},
                          {"n", FieldType::ftLargeint},
                          {"doc", FieldType::ftMemo},
                          {"pic", FieldType::ftBlob},
                          {"s", FieldType::ftString}});
  d.creator.Prepare();
  // The lookup by column name ignores case: "WHEN" finds the field "when".
  EXPECT_TRUE(d.creator.IsDateColumn("WHEN"));
  EXPECT_TRUE(d.creator.IsNumberColumn("n"));
  EXPECT_TRUE(d.creator.IsLobColumn("doc"));
  EXPECT_TRUE(d.creator.IsLobColumn("pic"));
  EXPECT_TRUE(d.creator.HasBlobColumns());
  EXPECT_FALSE(d.creator.IsNumberColumn("s"));
  EXPECT_EQ(d.creator.GetFieldType(4), FieldType::ftString);
}

// Only d has a fixed format, so only d is wrapped in str_to_date. e, with "auto detect", stays a
// bare parameter.
TEST(SqlCreator, MysqlDateColumnGetsTheStringToDateExpression) {
  Destination d("MySQL", {{"d", FieldType::ftDate}, {"e", FieldType::ftDateTime}});
  d.table.DateFormats.Add("d=yyyy-mm-dd");
  d.table.DateFormats.Add("e=auto detect");
  d.creator.Prepare();
  // A format read here is written in the one form, which a value of another format can take too.
  EXPECT_EQ(d.creator.GetColumnParamExpression(0), "str_to_date(:p_d_0,'%Y-%m-%d %H:%i:%s.%f')");
  EXPECT_EQ(d.creator.GetColumnParamExpression(1), ":p_e_0");
  const std::string statement = d.creator.BuildSql();
  // A date alone gains a zero time. The ISO form with T and Z becomes '2020-01-31 10:11:12.250'. "
  // NULL ", with its spaces, fills this date column with null.
  EXPECT_EQ(d.creator.ReplaceParamWithValue(statement, 0, "2020-01-31"),
            "insert into `t` (`d`,`e`) \r\n  values (str_to_date('2020-01-31 00:00:00','%Y-%m-%d %H:%i:%s.%f'),"
            ":p_e_0) ");
  EXPECT_EQ(d.creator.ReplaceParamWithValue(statement, 0, "2020-01-31T10:11:12.250Z"),
            "insert into `t` (`d`,`e`) \r\n  values (str_to_date('2020-01-31 10:11:12.250','%Y-%m-%d %H:%i:%s.%f'),"
            ":p_e_0) ");
  EXPECT_EQ(d.creator.ReplaceParamWithValue(statement, 0, " NULL "),
            "insert into `t` (`d`,`e`) \r\n  values (null,:p_e_0) ");
}

// Empty text, dashes, "null", "n/a" in either case and all-zero dates count as null. A leading
// space (" -"), upper-case "NULL" and real early dates such as 1899-12-31 or 1900-01-01 do not.
TEST(SqlCreator, NullDates) {
  for (const char* value :
       {"", "-", "--", "null", "n/a", "N/A", "0000-00-00 00:00:00.0", "00-00-0000", "0/0/0 0:0:0.0"}) {
    SCOPED_TRACE(value);
    EXPECT_TRUE(TSqlCreator::IsNullDate(value));
  }
  for (const char* value : {"1899-12-31", "1899-12-31 00:00:00", "1900-01-01", "1900-01-01 00:00:00",
                            "1900-01-01 00:00", " -", "NULL", "2020-01-01"}) {
    SCOPED_TRACE(value);
    EXPECT_FALSE(TSqlCreator::IsNullDate(value));
  }
}

// name becomes the suffix of each instantiated test's name.
struct LiteralCase {
  const char* name;
  const char* kind;
  FieldType type;
  std::string value;
  std::string literal;
};

class SqlCreatorLiteral : public testing::TestWithParam<LiteralCase> {};

TEST_P(SqlCreatorLiteral, ValueBecomesItsLiteral) {
  const auto& c = GetParam();
  Destination d(c.kind, {{"c", c.type}});
  // With the null-if rule "c=NONE", the value "none" becomes null, so the rule's match ignores
  // case.
  d.table.NullIfs.Add("c=NONE");
  const std::string statement = d.creator.BuildSql();
  EXPECT_EQ(d.creator.ReplaceParamWithValue(statement, 0, c.value),
            std::string(c.kind) == "MySQL" ? "insert into `t` (`c`) \r\n  values (" + c.literal + ") "
                                           : "insert into [t] ([c]) \r\n  values (" + c.literal + ") ");
}

// A string column keeps "null", "NULL", "(null)" and "" as text. In number columns, "n/a" and " -
// " give null, grouping commas are dropped and NumberLong(...) is unwrapped. A value that is no
// number is quoted as a string, with its quotes escaped. For booleans, "Yes" gives 1 and empty
// gives null.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlCreatorLiteral,
    testing::Values(LiteralCase{"QuoteSqlite", "SQLite", FieldType::ftString, "O'Brien", "'O''Brien'"},
                    LiteralCase{"QuoteMysql", "MySQL", FieldType::ftString, "O'Brien", "'O\\'Brien'"},
                    LiteralCase{"QuoteAmpersandKept", "MySQL", FieldType::ftString, "a'&b", "'a\\'&b'"},
                    LiteralCase{"BackslashMysql", "MySQL", FieldType::ftString, "a\\'b", "'a\\\\\\'b'"},
                    LiteralCase{"NulSqlite", "SQLite", FieldType::ftString, std::string("a\0b", 3),
                                "'a'||char(0)||'b'"},
                    LiteralCase{"LineBreaksKept", "MySQL", FieldType::ftString, "a\r\nb", "'a\r\nb'"},
                    LiteralCase{"LowerNullIsText", "MySQL", FieldType::ftString, "null", "'null'"},
                    LiteralCase{"ParenthesisNullIsText", "MySQL", FieldType::ftString, "(null)", "'(null)'"},
                    LiteralCase{"UpperNullIsText", "MySQL", FieldType::ftString, "NULL", "'NULL'"},
                    LiteralCase{"EmptyIsText", "MySQL", FieldType::ftString, "", "''"},
                    LiteralCase{"NullIf", "MySQL", FieldType::ftString, "none", "null"},
                    LiteralCase{"NumberNotAvailable", "MySQL", FieldType::ftFloat, "n/a", "null"},
                    LiteralCase{"NumberDash", "MySQL", FieldType::ftFloat, " - ", "null"},
                    LiteralCase{"NumberGrouped", "MySQL", FieldType::ftFloat, "4,807,216", "4807216"},
                    LiteralCase{"NumberLong", "MySQL", FieldType::ftLargeint, "NumberLong(9000000000)", "9000000000"},
                    LiteralCase{"BigNumber", "MySQL", FieldType::ftBCD, "123456789012345678901234567890.5",
                                "123456789012345678901234567890.5"},
                    LiteralCase{"NumberThatIsNoNumber", "MySQL", FieldType::ftFloat, "1); drop table t; --",
                                "'1); drop table t; --'"},
                    LiteralCase{"NumberWithQuote", "SQLite", FieldType::ftInteger, "12'", "'12'''"},
                    LiteralCase{"BooleanYes", "MySQL", FieldType::ftBoolean, "Yes", "1"},
                    LiteralCase{"BooleanEmpty", "MySQL", FieldType::ftBoolean, "", "null"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqlCreator, BooleanThatIsNoIntegerRaises) {
  Destination d("MySQL", {{"b", FieldType::ftBoolean}});
  const std::string statement = d.creator.BuildSql();
  // A boolean value that is neither a yes/no word nor an integer raises EConvertError rather than
  // being quoted.
  EXPECT_THROW(d.creator.ReplaceParamWithValue(statement, 0, "maybe"), rtl::EConvertError);
}

TEST(SqlCreator, LiteralsAreNeverScannedAgain) {
  std::vector<std::pair<std::string, FieldType>> fields;
  // Twelve fields, so that p1's name also begins p10 and p11.
  for (int i = 0; i < 12; ++i) fields.emplace_back("p" + std::to_string(i), FieldType::ftString);
  fields.emplace_back("x", FieldType::ftString);
  // This column's name spells another placeholder. It stays as the quoted column [:p_x_0] in the
  // output.
  fields.emplace_back(":p_x_0", FieldType::ftString);
  Destination d("SQLite", fields);
  std::string statement = d.creator.BuildSql();
  // Every value holds the text of placeholders filled after it, and of longer names that
  // start with its own.
  for (int i = 0; i < static_cast<int>(fields.size()); ++i)
    statement = d.creator.ReplaceParamWithValue(statement, i, ":p_x_0 :p_p1_0 :p_p10_0 " + std::to_string(i));
  // Every expected literal is the value unchanged and quoted, in field order.
  std::string values;
  for (int i = 0; i < static_cast<int>(fields.size()); ++i)
    values += (i ? "," : "") + std::string("':p_x_0 :p_p1_0 :p_p10_0 ") + std::to_string(i) + "'";
  EXPECT_EQ(statement, "insert into [t] ([p0],[p1],[p2],[p3],[p4],[p5],[p6],[p7],[p8],[p9],[p10],[p11],[x],[:p_x_0]) "
                       "\r\n  values (" +
                           values + ") ");
}

// The insert and update are filled in turn. a's value spells b's placeholder, yet filling b
// afterwards leaves a's literal alone in both texts. In the update, b comes first in SET and a in
// WHERE.
TEST(SqlCreator, TwoStatementsFilledInTurnKeepTheirLiterals) {
  Destination d("MySQL", {{"a", FieldType::ftString}, {"b", FieldType::ftString}});
  d.table.UpdateKey = "a";
  d.creator.Prepare();
  std::string insert = d.creator.GetInsertSql();
  std::string update = d.creator.GetUpdateSql();
  insert = d.creator.ReplaceParamWithValue(insert, 0, ":p_b_0");
  update = d.creator.ReplaceParamWithValue(update, 0, ":p_b_0");
  insert = d.creator.ReplaceParamWithValue(insert, 1, "B");
  update = d.creator.ReplaceParamWithValue(update, 1, "B");
  EXPECT_EQ(insert, "insert into `t` (`a`,`b`) \r\n  values (':p_b_0','B') ");
  EXPECT_EQ(update, "update `t` set `b`='B'\r\nwhere `a`=':p_b_0' ");
}

// The destination has no field types. n and s take theirs from the source structure. d is not in
// the source and is judged a date from the sample values. The number 007 goes in unquoted and
// unchanged, while s stays a parameter.
TEST(SqlCreator, ScriptOutputWithoutFieldTypesTakesDateAndNumberColumnsFromTheStructures) {
  TTableStruct source;
  source.FieldNames = rtl::StringList{"n", "s"};
  source.FieldTypes.SetType("n", FieldType::ftInteger);
  source.FieldTypes.SetType("s", FieldType::ftString);
  TTableStruct destination;
  destination.SetDBType("MySQL");
  destination.TableName = "t";
  destination.FieldNames = rtl::StringList{"n", "s", "d"};
  TSqlCreator creator;
  creator.SetTableStruct(destination);
  creator.InitBySourceTableStruct(source);
  creator.ReadSourceSample({rtl::StringList{"1", "x", "2020-01-31"}, rtl::StringList{"2", "y", "2021-12-01"}});
  const std::string statement = creator.BuildSql();
  EXPECT_TRUE(creator.IsNumberColumn("n"));
  EXPECT_FALSE(creator.IsNumberColumn("s"));
  EXPECT_TRUE(creator.IsDateColumn("d"));
  EXPECT_EQ(creator.GetColumnParamExpression(2), "str_to_date(:p_d_0,'%Y-%m-%d %H:%i:%s.%f')");
  EXPECT_EQ(creator.ReplaceParamWithValue(statement, 0, "007"),
            "insert into `t` (`n`,`s`,`d`) \r\n  values (007,:p_s_0,str_to_date(:p_d_0,'%Y-%m-%d %H:%i:%s.%f')) ");
}

TEST(SqlCreator, ColumnNumberFormatIsDecidedByItsFirstValue) {
  Destination d("MySQL", {{"n", FieldType::ftFloat}});
  d.creator.Prepare();
  // The first value, "3,5", fixes the comma as the decimal mark. The next value, "1.234,5", is
  // then read with dot grouping as 1234.5.
  EXPECT_EQ(d.creator.ParseNumber(0, "3,5", "SQL"), "3.5");
  EXPECT_EQ(d.creator.ParseNumber(0, "1.234,5", "SQL"), "1234.5");
  // Prepare again clears the learned format, so "$12.50" is read with a dot decimal, and the
  // currency sign is dropped.
  d.creator.Prepare();
  EXPECT_EQ(d.creator.ParseNumber(0, "$12.50", "SQL"), "12.50");
}

TEST(SqlCreator, ParseDateValueLearnsTheColumnFormat) {
  Destination d("MySQL", {{"d", FieldType::ftDateTime}});
  d.creator.Prepare();
  const rtl::TDateTime value = d.creator.ParseDateValue(0, "2021-03-05 14:07:09");
  EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss", value), "2021-03-05 14:07:09");
  // The format learned from the value is stored in d.table's DateFormats under the column name.
  EXPECT_FALSE(d.table.DateFormats.Values("d").empty());
}

} // namespace
