/*
 * Checks the default-value helpers for moving columns from SQLite to MySQL. ReadSqliteDefault
 * splits a declared default into a literal value, no value, or an expression, and BooleanDefault
 * reduces a value to 1 or 0. MysqlDefaultFits decides whether a MySQL column type holds a value
 * exactly. SqliteClockDefault spots SQLite clock defaults, and MysqlClockDefault gives the form
 * that a MySQL column type accepts for them.
 */
#include "db/schema/DefaultValues.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The empty optional, used throughout as the expected "no value".
const std::optional<std::string> kNone;

TEST(DefaultValues, SqliteDefaultsReadAsSqliteReadsThem) {
  struct Case {
    std::string declared;
    std::optional<std::string> value;
    bool expression;
  };
  // Quotes are removed and doubled quotes collapse to one. Bare words and numbers are taken as
  // values, a leading plus is dropped, and TRUE and FALSE become 1 and 0. NULL and an empty
  // declaration give no value and no expression, while computed defaults give no value but set
  // Expression.
  const Case cases[] = {
      {"'it''s'", "it's", false},
      {"\"say \"\"hi\"\"\"", "say \"hi\"", false},
      {"''", "", false},
      {"'N'", "N", false},
      {"'(none)'", "(none)", false},
      {"'a::b'", "a::b", false},
      {"' padded '", " padded ", false},
      {"bare_word", "bare_word", false},
      {"-5", "-5", false},
      {"+1.5e3", "1.5e3", false},
      {".5", ".5", false},
      {"TRUE", "1", false},
      {"false", "0", false},
      {"NULL", kNone, false},
      {"", kNone, false},
      {"CURRENT_TIMESTAMP", kNone, true},
      {"current_date", kNone, true},
      {"(datetime('now'))", kNone, true},
      {"x'00ff'", kNone, true},
      {"'a' || 'b'", kNone, true},
      {"1 + 1", kNone, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.declared);
    const TDefaultReading reading = ReadSqliteDefault(c.declared);
    EXPECT_EQ(reading.Value, c.value);
    EXPECT_EQ(reading.Expression, c.expression);
  }
}

TEST(DefaultValues, BooleanDefaultsTakeNumbersAndTruthWordsOnly) {
  // Any numeric form counts: non-zero, even -1, 0.5 or 1e999, gives 1, and zero, as 0.0 or 0e5,
  // gives 0. The only words taken are true, t, false and f in any case; other words and empty text
  // give no value.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"1", "1"},     {"2", "1"}, {"1e999", "1"}, {"0e5", "0"},   {"-1", "1"},
      {"0.5", "1"},   {"0", "0"}, {"0.0", "0"},   {"true", "1"},  {"T", "1"},
      {"False", "0"}, {"f", "0"}, {"", kNone},    {"yes", kNone}, {"null", kNone},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(BooleanDefault(value), expected);
  }
}

TEST(DefaultValues, MysqlColumnsTakeOnlyDefaultsTheyHoldExactly) {
  struct Case {
    std::string type, value;
    bool fits;
  };
  // Integers must fit the type's range and sign, so tinyint stops at 127. decimal(5,2) allows
  // three integer digits and two fraction digits; trailing zeros pass, as in 1.230, but exponent
  // form does not. Dates must be valid and use a space rather than T. varchar counts characters,
  // so three two-byte characters fit varchar(3), while varbinary counts bytes, so four bytes
  // exceed varbinary(2).
  const Case cases[] = {
      {"bigint", "-5", true},
      {"bigint", "", false},
      {"int", "1.5", false},
      {"int", "abc", false},
      {"tinyint", "127", true},
      {"tinyint", "128", false},
      {"tinyint(1)", "1", true},
      {"int unsigned", "-1", false},
      {"smallint unsigned", "65535", true},
      {"decimal(5,2)", "1.5", true},
      {"decimal(5,2)", "1.234", false},
      {"decimal(5,2)", "1.230", true},
      {"decimal(5,2)", "1234", false},
      {"decimal(5,2)", "1e2", false},
      {"double", "1.5e3", true},
      {"double", "", false},
      {"date", "2020-02-03", true},
      {"date", "2020-13-03", false},
      {"date", "soon", false},
      {"datetime", "2020-02-03 04:05:06", true},
      {"timestamp", "2020-02-03T04:05:06", false},
      {"time", "12:30:00", true},
      {"time", "noon", false},
      {"varchar(3)", "abc", true},
      {"varchar(3)", "\xC3\xA4\xC3\xB6\xC3\xBC", true},
      {"varchar(3)", "abcd", false},
      {"char(2)", "", true},
      {"varbinary(2)", "\xC3\xA4\xC3\xB6", false},
      {"longtext", "anything", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + " " + c.value);
    EXPECT_EQ(MysqlDefaultFits(c.type, c.value), c.fits);
  }
}

} // namespace

namespace {

// SQLite's clock defaults are found in the forms SQLite reads them in; MySQL gets the nearest form
// its column type takes, or none.
TEST(DefaultValues, ClockDefaultsTakeTheFormTheirMysqlColumnTakes) {
  struct Case {
    std::string declared;
    std::string mysqlType;
    std::optional<std::string> expected;
  };
  // A timestamp on datetime(n) keeps precision n, and a plain timestamp column gets none. Date and
  // time defaults go in parentheses, and a timestamp on a date column becomes the current date. A
  // time on a date column, or any clock on a text column, gives none.
  const Case cases[] = {
      {"CURRENT_TIMESTAMP", "datetime(6)", "CURRENT_TIMESTAMP(6)"},
      {"(current_timestamp)", "timestamp", "CURRENT_TIMESTAMP"},
      {"datetime('now')", "datetime(6)", "CURRENT_TIMESTAMP(6)"},
      {"(datetime( 'now' ))", "datetime(3)", "CURRENT_TIMESTAMP(3)"},
      {"CURRENT_DATE", "date", "(CURRENT_DATE)"},
      {"CURRENT_DATE", "datetime(6)", "(CURRENT_DATE)"},
      {"CURRENT_TIMESTAMP", "date", "(CURRENT_DATE)"},
      {"CURRENT_TIME", "time(6)", "(CURRENT_TIME)"},
      {"CURRENT_TIME", "date", kNone},
      {"CURRENT_TIMESTAMP", "longtext", kNone},
      {"CURRENT_DATE", "varchar(20)", kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.declared + " on " + c.mysqlType);
    const auto word = SqliteClockDefault(c.declared);
    // Every declared form here must be recognised; a miss stops the test before the dereference.
    ASSERT_TRUE(word);
    EXPECT_EQ(MysqlClockDefault(c.mysqlType, *word), c.expected);
  }
  // Clock calls with modifiers, quoted clock words, other functions and date('now') are not clock
  // defaults.
  for (const std::string other : {"datetime('now', 'localtime')", "'CURRENT_TIMESTAMP'", "random()", "date('now')"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(SqliteClockDefault(other), kNone);
  }
}

} // namespace
