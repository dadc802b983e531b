/*
 * Checks the text helpers behind rejected-rows files: escaping one value for a given quote
 * character, joining values into one fully quoted line ended by CR LF, and turning a table name
 * into a file name of a single path component. That name must differ for each table and fit the
 * length limit. The numbered variant must put its counter before the final "_bad" ending, and
 * over-long names may be cut only between whole characters.
 */
#include "base/text/TxtLine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Only the chosen quote character is doubled. CR LF becomes one space, a lone CR becomes a space
// and a lone LF is dropped, so "a\rb\nc" gives "a bc". An embedded NUL passes through unchanged.
TEST(TxtLine, EscapesQuotesAndLineBreaksSoThatOneRowStaysOneLine) {
  struct Case {
    std::string value;
    char quote;
    std::string expected;
  } const cases[] = {
      {"say \"hi\"", '"', "say \"\"hi\"\""},
      {"a\r\nb", '"', "a b"},
      {"a\rb\nc", '"', "a bc"},
      {"it's", '\'', "it's"},
      {"say \"hi\"", '\'', "say \"hi\""},
      {std::string("a\0b", 3), '"', std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeTxtValue(c.value, c.quote), c.expected);
}

TEST(TxtLine, LineQuotesEveryValueAndEndsWithCrLf) {
  EXPECT_EQ(TxtLine({"1", "x \"y\"", "a\r\nb", ""}), "\"1\",\"x \"\"y\"\"\",\"a b\",\"\"\r\n");
  EXPECT_EQ(TxtLine({}), "\r\n");
}

TEST(TxtLine, RejectedRowsFileNameIsOneComponentPerTable) {
  struct Case {
    std::string table;
    std::string expected;
  } const cases[] = {
      {"Orders", "orders_bad.csv"},
      {"../x", "..%2Fx_bad.csv"},
      {"a/b", "a%2Fb_bad.csv"},
      {"a\\b", "a%5Cb_bad.csv"},
      {"a%2Fb", "a%252fb_bad.csv"},
      {"tab\there\x7F", "tab%09here%7F_bad.csv"},
      {"", "_bad.csv"},
  };
  // Collecting the names shows no two tables here share a file. "a/b" and the literal "a%2Fb" stay
  // apart because the percent sign itself is escaped to "%25" and the text is lower-cased.
  std::set<std::string> distinct;
  for (const Case& c : cases) {
    EXPECT_EQ(RejectedRowsFileName(c.table), c.expected) << c.table;
    distinct.insert(RejectedRowsFileName(c.table));
  }
  EXPECT_EQ(distinct.size(), std::size(cases));
}

TEST(TxtLine, NumberedRejectedRowsFileNameTakesTheNumberBeforeItsEndingAndStillFits) {
  EXPECT_EQ(NumberedRejectedRowsFileName("orders_bad.csv", 2), "orders~2_bad.csv");
  EXPECT_EQ(NumberedRejectedRowsFileName("a_bad_bad.txt", 3), "a_bad~3_bad.txt");
  std::string table = "x";
  while (table.size() < 600) table += "\xC3\xA9";
  const std::string name = NumberedRejectedRowsFileName(RejectedRowsFileName(table), 12);
  EXPECT_LE(name.size(), 255u);
  ASSERT_TRUE(name.ends_with("~12_bad.csv"));
  // What remains after the "x" and the numbered ending must be whole two-byte units, so an even
  // length means no character was split.
  EXPECT_EQ((name.size() - std::string("x~12_bad.csv").size()) % 2, 0u) << "no \"\xC3\xA9\" cut in two";
}

TEST(TxtLine, OverLongRejectedRowsFileNameIsCutAtACharacterBoundary) {
  // Each "é" is two bytes and each "/" three after escaping: any cut point falls inside one of them.
  for (const std::string unit : {"\xC3\xA9", "/", "\xF0\x9F\x98\x80"}) {
    std::string table = "x";
    while (table.size() < 600) table += unit;
    const std::string name = RejectedRowsFileName(table);
    SCOPED_TRACE(unit);
    EXPECT_LE(name.size(), 255u);
    EXPECT_GT(name.size(), 240u);
    ASSERT_TRUE(name.ends_with("_bad.csv"));
    const std::string stem = name.substr(0, name.size() - 8);
    const std::string escapedUnit = unit == "/" ? "%2F" : unit;
    EXPECT_EQ((stem.size() - 1) % escapedUnit.size(), 0u);
    for (std::size_t i = 1; i < stem.size(); i += escapedUnit.size())
      EXPECT_EQ(stem.substr(i, escapedUnit.size()), escapedUnit);
  }
}

} // namespace
