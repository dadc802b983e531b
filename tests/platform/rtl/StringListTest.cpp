/*
 * Tests rtl::StringList: index-checked editing, lookups that fold ASCII letters only, name=value
 * access split at the first "=", and conversion to and from line-broken text and comma text.
 * Parameterized suites drive SetText, the CommaText round trip and SetCommaText alone from case
 * tables. The PrintTo overloads make gtest show each case by its input text. The round trip
 * requires that what CommaText writes reads back through SetCommaText as the same items.
 */
#include "platform/rtl/StringList.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using rtl::StringList;

namespace {

// Copies the entries into a vector so that EXPECT_EQ can compare and print them.
std::vector<std::string> Items(const StringList& list) { return list.Items(); }

} // namespace

// Add returns the new entry's index. Insert accepts indexes up to Count, so Insert(2) on three
// entries works while Insert(5) raises. Delete(3) on three entries and operator[] with -1 also
// raise.
TEST(StringList, AddInsertDeleteKeepOrderAndRejectBadIndex) {
  StringList list;
  EXPECT_EQ(list.Add("b"), 0);
  EXPECT_EQ(list.Add("d"), 1);
  list.Insert(0, "a");
  list.Insert(2, "c");
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "c", "d"}));
  list.Delete(1);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_THROW(list.Delete(3), rtl::Exception);
  EXPECT_THROW(list.Insert(5, "x"), rtl::Exception);
  EXPECT_THROW(list[-1], rtl::Exception);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, IndexOfIgnoresAsciiCaseOnly) {
  const StringList list{"Alpha", "BETA", "\xC3\x84rger", "beta"};
  EXPECT_EQ(list.IndexOf("alpha"), 0);
  EXPECT_EQ(list.IndexOf("Beta"), 1);
  // The leading multibyte bytes match byte for byte, and only the ASCII letters "RGER" fold to
  // "rger".
  EXPECT_EQ(list.IndexOf("\xC3\x84RGER"), 2);
  EXPECT_EQ(list.IndexOf("\xC3\xA4rger"), -1); // non-ASCII letters are not folded
  EXPECT_EQ(list.IndexOf("Alph"), -1);
}

TEST(StringList, NameValueLookupsIgnoreCaseAndSkipEntriesWithoutSeparator) {
  // "Server" has no "=", so IndexOfName passes over it and finds index 1. For such an entry Names
  // returns the whole text and ValueFromIndex "". "Empty=" still counts as a name with an empty
  // value.
  const StringList list{"Server", "server=db1", "Port=3306=x", "Empty="};
  EXPECT_EQ(list.IndexOfName("SERVER"), 1);
  EXPECT_EQ(list.Values("SERVER"), "db1");
  EXPECT_EQ(list.Values("port"), "3306=x"); // the first "=" separates
  EXPECT_EQ(list.Values("missing"), "");
  EXPECT_EQ(list.IndexOfName("empty"), 3);
  EXPECT_EQ(list.Names(0), "Server");
  EXPECT_EQ(list.ValueFromIndex(0), "");
  EXPECT_EQ(list.Names(2), "Port");
}

// The name is matched ignoring case and the entry is rewritten with the given spelling, so "B=2"
// becomes "b=20". An unknown name is appended, and an empty value deletes the entry or, for an
// unknown name, changes nothing.
TEST(StringList, SetValuesReplacesAppendsOrDeletes) {
  StringList list{"a=1", "B=2", "c=3"};
  list.SetValues("b", "20");
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a=1", "b=20", "c=3"}));
  list.SetValues("d", "4");
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a=1", "b=20", "c=3", "d=4"}));
  list.SetValues("A", "");
  EXPECT_EQ(Items(list), (std::vector<std::string>{"b=20", "c=3", "d=4"}));
  list.SetValues("missing", "");
  EXPECT_EQ(list.Count(), 3);
}

struct TextCase {
  const char* text;
  std::vector<std::string> lines;
};
// Prints only the input text, so gtest has a readable name for each parameter.
void PrintTo(const TextCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.text)); }

class StringListSetText : public testing::TestWithParam<TextCase> {};

TEST_P(StringListSetText, SplitsAtEveryLineBreakKindWithoutTrailingEmptyLine) {
  StringList list;
  list.SetText(GetParam().text);
  EXPECT_EQ(Items(list), GetParam().lines);
}

// "\r\n" is one break, while "\n\r" is two, so "a\n\r" gives "a" and an empty line. Only one final
// break is dropped: "a\n\n" keeps one empty entry, and "\r\n" alone gives a single empty entry.
INSTANTIATE_TEST_SUITE_P(Cases, StringListSetText,
                         testing::Values(TextCase{"", {}}, TextCase{"a", {"a"}}, TextCase{"a\n", {"a"}},
                                         TextCase{"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                                         TextCase{"a\n\nb", {"a", "", "b"}}, TextCase{"a\n\n", {"a", ""}},
                                         TextCase{"\r\n", {""}}, TextCase{"a\n\r", {"a", ""}}));

// A break follows each entry, the last one included. Passing true writes "\r\n" instead of "\n".
// An empty list gives "".
TEST(StringList, TextPutsALineBreakAfterEveryEntry) {
  const StringList list{"a", "", "b"};
  EXPECT_EQ(list.Text(), "a\n\nb\n");
  EXPECT_EQ(list.Text(true), "a\r\n\r\nb\r\n");
  EXPECT_EQ(StringList().Text(), "");
}

struct CommaCase {
  std::vector<std::string> items;
  const char* commaText;
};
void PrintTo(const CommaCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.commaText)); }

class StringListCommaText : public testing::TestWithParam<CommaCase> {};

TEST_P(StringListCommaText, WritesQuotingOnlyWhereNeededAndReadsBack) {
  StringList list;
  for (const auto& item : GetParam().items) list.Add(item);
  EXPECT_EQ(list.CommaText(), GetParam().commaText);
  StringList back;
  back.SetCommaText(list.CommaText());
  EXPECT_EQ(Items(back), GetParam().items);
}

// Items are quoted only when they hold a blank, comma, quote or tab, and inner quotes are doubled.
// An empty item between others is written as nothing, as in "a,,b", but a lone empty item needs
// "\"\"", since "" reads back as no items. The non-ASCII bytes of the last case pass unquoted.
INSTANTIATE_TEST_SUITE_P(Cases, StringListCommaText,
                         testing::Values(CommaCase{{}, ""}, CommaCase{{""}, "\"\""}, CommaCase{{"a", "b"}, "a,b"},
                                         CommaCase{{"a b", "c"}, "\"a b\",c"}, CommaCase{{"x,y"}, "\"x,y\""},
                                         CommaCase{{"say \"hi\""}, "\"say \"\"hi\"\"\""},
                                         CommaCase{{"tab\there"}, "\"tab\there\""}, CommaCase{{"a", "", "b"}, "a,,b"},
                                         CommaCase{{"", "a"}, ",a"}, CommaCase{{"a", ""}, "a,"},
                                         CommaCase{{"\xC3\xA9t\xC3\xA9"}, "\xC3\xA9t\xC3\xA9"}));

struct ReadCommaCase {
  const char* commaText;
  std::vector<std::string> items;
};
void PrintTo(const ReadCommaCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.commaText)); }

class StringListSetCommaText : public testing::TestWithParam<ReadCommaCase> {};

// The list starts with "old", so each case also shows that SetCommaText replaces the entries
// rather than appending.
TEST_P(StringListSetCommaText, BlanksSeparateOutsideQuotes) {
  StringList list{"old"};
  list.SetCommaText(GetParam().commaText);
  EXPECT_EQ(Items(list), GetParam().items);
}

// Outside quotes a blank separates items like a comma, and blanks around commas are dropped. An
// unclosed quote takes the rest of the text, text right after a closing quote starts a new item,
// and blanks alone give no items.
INSTANTIATE_TEST_SUITE_P(Cases, StringListSetCommaText,
                         testing::Values(ReadCommaCase{"a b", {"a", "b"}}, ReadCommaCase{" a , b ", {"a", "b"}},
                                         ReadCommaCase{"\"a b\" c", {"a b", "c"}},
                                         ReadCommaCase{"\"unclosed, x", {"unclosed, x"}},
                                         ReadCommaCase{"\"a\"b", {"a", "b"}}, ReadCommaCase{"   ", {}}));
