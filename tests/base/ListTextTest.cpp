/*
 * Tests joining a list into separator-delimited text with quoting, splitting that text back, and
 * name=value lines whose names may hold '='.
 */
#include "base/text/ListText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ListCase {
  std::vector<std::string> entries;
  std::string text;
};

TEST(ListText, EntriesHoldingTheSeparatorOrALeadingQuoteAreQuotedAndReadBackWhole) {
  // An entry is quoted only when it holds the separator or starts with a quote, with inner quotes
  // doubled. Blanks are kept. One empty entry joins to empty text, which splits back to one empty
  // entry.
  const ListCase cases[] = {
      {{"a", "b"}, "a|b"},
      {{" a ", "\tb"}, " a |\tb"},
      {{"a|b", "c"}, "\"a|b\"|c"},
      {{"\"q\"", "x"}, "\"\"\"q\"\"\"|x"},
      {{"\"", "|", "||"}, "\"\"\"\"|\"|\"|\"||\""},
      {{"in\"side", "end\""}, "in\"side|end\""},
      {{"", "", ""}, "||"},
      {{"a", ""}, "a|"},
      {{"Gr\xC3\xB6\xC3\x9F"
        "e",
        "\xF0\x9F\x98\x80"},
       "Gr\xC3\xB6\xC3\x9F"
       "e|\xF0\x9F\x98\x80"},
      {{""}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    rtl::StringList entries;
    for (const auto& entry : c.entries) entries.Add(entry);
    EXPECT_EQ(JoinListText(entries, '|'), c.text);
    EXPECT_EQ(SplitListText(c.text, '|').Items(), c.entries);
  }
}

TEST(ListText, TextsWrittenBeforeQuotingReadAsTheyDid) {
  // A leading quote without a proper closing quote is read literally, so older unquoted texts
  // split as they did before.
  const ListCase cases[] = {
      {{"\"a", "b"}, "\"a|b"},
      {{"\"a\"b", "c"}, "\"a\"b|c"},
      {{"\"a\"\"", "b"}, "\"a\"\"|b"},
      {{" a", "b "}, " a|b "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitListText(c.text, '|').Items(), c.entries);
  }
}

TEST(ListText, NamesHoldingTheEqualsSignKeepTheirOwnLine) {
  // Names match ignoring case, so "A=B" replaces the "a=b" line. Names holding '=' or a leading
  // quote are quoted, an empty value keeps its line, and ValueOfLine splits at the first '='.
  rtl::StringList lines;
  SetValueOfName(lines, "a=b", "text");
  SetValueOfName(lines, "a", "integer");
  SetValueOfName(lines, "\"q", "real");
  EXPECT_EQ(lines, (rtl::StringList{"\"a=b\"=text", "a=integer", "\"\"\"q\"=real"}));
  EXPECT_EQ(ValueOfName(lines, "a=b"), "text");
  EXPECT_EQ(ValueOfName(lines, "A"), "integer");
  EXPECT_EQ(ValueOfName(lines, "\"q"), "real");
  EXPECT_EQ(NameOfLine(lines[0]), "a=b");
  SetValueOfName(lines, "A=B", "blob");
  EXPECT_EQ(ValueOfName(lines, "a=b"), "blob");
  SetValueOfName(lines, "a=b", "");
  EXPECT_EQ(lines, (rtl::StringList{"\"a=b\"=", "a=integer", "\"\"\"q\"=real"}));
  EXPECT_EQ(NameOfLine("plain"), "plain");
  EXPECT_EQ(ValueOfLine("plain"), "");
  EXPECT_EQ(ValueOfLine("x=a=b"), "a=b");
}

} // namespace
