/*
 * Table tests for the string helpers, with texts as UTF-8 byte strings. The helpers that count
 * characters (PadLeft, TakeRight, DropRight and AbbreviateText) are checked with multi-byte code
 * points, so a count in bytes would fail.
 */
#include "base/text/StringUtils.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// "é" and "€" take two and three bytes in UTF-8.
const std::string E = "\xC3\xA9";
const std::string Euro = "\xE2\x82\xAC";

// Holds one SplitString input and the pieces expected from it, in order.
struct SplitCase {
  std::string text;
  char delimiter;
  std::vector<std::string> pieces;
};
// Makes gtest name a failing case by its text, with quotes and escapes shown.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

} // namespace

class SplitStringCases : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitStringCases, TrimsTheWholeTextButNotThePiecesAndNeverGivesAnEmptyList) {
  // The stale entry must be gone afterwards, so SplitString replaces the list's contents rather
  // than adding to them.
  rtl::StringList list{"stale"};
  SplitString(GetParam().text, GetParam().delimiter, list);
  EXPECT_EQ(list.Items(), GetParam().pieces);
}

// Blanks are trimmed from the whole text only. A leading or trailing delimiter gives an empty
// piece, and empty or blank text gives one empty piece.
INSTANTIATE_TEST_SUITE_P(Cases, SplitStringCases,
                         testing::Values(SplitCase{"a;b", ';', {"a", "b"}}, SplitCase{"a;b;", ';', {"a", "b", ""}},
                                         SplitCase{";a", ';', {"", "a"}}, SplitCase{";", ';', {"", ""}},
                                         SplitCase{"", '|', {""}}, SplitCase{" \t\r\n", '|', {""}},
                                         SplitCase{"  a|b  ", '|', {"a", "b"}}, SplitCase{"a | b", '|', {"a ", " b"}},
                                         SplitCase{"a||b", '|', {"a", "", "b"}},
                                         SplitCase{"C:\\x\\y", '\\', {"C:", "x", "y"}},
                                         SplitCase{"no delimiter", ',', {"no delimiter"}}));

// Holds one UnquoteString input, its quote character and the expected result.
struct UnquoteCase {
  std::string text;
  char quote;
  std::string result;
};
void PrintTo(const UnquoteCase& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

class UnquoteStringCases : public testing::TestWithParam<UnquoteCase> {};

TEST_P(UnquoteStringCases, DequotesThenDropsOneStrayQuote) {
  EXPECT_EQ(UnquoteString(GetParam().text, GetParam().quote), GetParam().result);
}

// A doubled quote inside stands for one quote, and text after the closing quote is dropped. A
// single quote at either end is removed, while a quote in the middle, or a different quote
// character, is left as is.
INSTANTIATE_TEST_SUITE_P(Cases, UnquoteStringCases,
                         testing::Values(UnquoteCase{"\"abc\"", '"', "abc"}, UnquoteCase{"\"\"", '"', ""},
                                         UnquoteCase{"'it''s'", '\'', "it's"}, UnquoteCase{"\"abc\"def", '"', "abc"},
                                         UnquoteCase{"abc\"", '"', "abc"}, UnquoteCase{"\"abc", '"', "abc"},
                                         UnquoteCase{"abc", '"', "abc"}, UnquoteCase{"", '"', ""},
                                         UnquoteCase{"\"", '"', ""}, UnquoteCase{"a\"b", '"', "a\"b"},
                                         UnquoteCase{"'a'", '"', "'a'"}, UnquoteCase{"''", '\'', ""},
                                         UnquoteCase{"`x`", '`', "x"}));

// In "aaaa", "aa" is counted twice because matching resumes after each match's end; "aaa" holds it
// once. Matching is case-sensitive, and an empty part counts 0.
TEST(StringUtils, CountSubStringCountsWithoutOverlapAndTakesThePartFirst) {
  const struct {
    const char* part;
    const char* text;
    int count;
  } cases[] = {{"aa", "aaaa", 2},   {"aa", "aaa", 1}, {"", "abc", 0}, {"x", "", 0},
               {"ab", "ab..ab", 2}, {"abc", "ab", 0}, {"A", "aaa", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " in " + c.text);
    EXPECT_EQ(CountSubString(c.part, c.text), c.count);
  }
}

TEST(StringUtils, ContainsStringTakesTheTextFirstAndFindsNoEmptyPart) {
  EXPECT_TRUE(ContainsString("TableSetToTable", "Set"));
  EXPECT_FALSE(ContainsString("Set", "TableSet")); // the order matters
  // An empty part is never found, not even in empty text.
  EXPECT_FALSE(ContainsString("abc", ""));
  EXPECT_FALSE(ContainsString("", ""));
  EXPECT_FALSE(ContainsString("abc", "B"));
}

// Holds one marker text with the expected results of the three cutting helpers.
struct MarkerCase {
  const char* text;
  const char* start;
  const char* stop;
  const char* after;   // TextAfter(text, start)
  const char* before;  // TextBefore(text, stop)
  const char* between; // TextBetween(text, start, stop)
};
void PrintTo(const MarkerCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.text) + " " + c.start + " " + c.stop);
}

class MarkerTexts : public testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerTexts, CutAtTheFirstMarkerAndGiveNothingWhenAMarkerIsMissing) {
  const MarkerCase& c = GetParam();
  EXPECT_EQ(TextAfter(c.text, c.start), c.after);
  EXPECT_EQ(TextBefore(c.text, c.stop), c.before);
  EXPECT_EQ(TextBetween(c.text, c.start, c.stop), c.between);
}

// In "key=value", the stop marker is looked for only after the start, so TextBetween finds no
// second "=" and gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerTexts,
    testing::Values(MarkerCase{"key=value", "=", "=", "value", "key", ""},
                    MarkerCase{"[abc]", "[", "]", "abc]", "[abc", "abc"},  // markers at both ends
                    MarkerCase{"\"a\"b\"", "\"", "\"", "a\"b\"", "", "a"}, // same marker, stop after start
                    MarkerCase{"x]y[z]", "[", "]", "z]", "x", "z"},        // stop only searched after start
                    MarkerCase{"abc", "x", "x", "", "", ""},               // missing: nothing, not the text
                    MarkerCase{"abc", "", "", "", "", ""},                 // empty markers
                    MarkerCase{"", "a", "b", "", "", ""},                  // empty text
                    MarkerCase{"a<<b>>c<<d>>", "<<", ">>", "b>>c<<d>>", "a<<b", "b"},
                    MarkerCase{"abc", "abc", "abc", "", "", ""}));

// The width counts characters: E + E is two characters, so it needs two zeros to reach 4. A width
// at or below the length, including zero or a negative width, leaves the text alone.
TEST(StringUtils, PadLeftCountsCharactersAndNeverCuts) {
  const struct {
    std::string text;
    int width;
    std::string result;
  } cases[] = {{"7", 3, "007"}, {"123", 2, "123"}, {"123", 3, "123"},       {"", 2, "00"},
               {"5", 0, "5"},   {"5", -4, "5"},    {E + E, 4, "00" + E + E}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " to " + std::to_string(c.width));
    EXPECT_EQ(PadLeft(c.text, c.width, '0'), c.result);
  }
}

TEST(StringUtils, ReplaceLineBreaksMakesEachBreakCharacterABlank) {
  // CR and LF each turn into a blank, so CRLF gives two blanks.
  EXPECT_EQ(ReplaceLineBreaks("a\r\nb\nc\rd"), "a  b c d");
  EXPECT_EQ(ReplaceLineBreaks("\n"), " ");
  EXPECT_EQ(ReplaceLineBreaks(""), "");
}

TEST(StringUtils, TakeAndDropRightCountCodePoints) {
  const std::string word = "ab" + E + Euro; // four characters, seven bytes
  const struct {
    int count;
    std::string taken;
    std::string dropped;
  } cases[] = {{0, "", word}, {-1, "", word}, {1, Euro, "ab" + E}, {2, E + Euro, "ab"}, {4, word, ""}, {5, word, ""}};
  // Counts are in code points, so taking one from the right gives Euro, three bytes. Counts of
  // zero or less take nothing, and counts past the length take the whole word.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(TakeRight(word, c.count), c.taken);
    EXPECT_EQ(DropRight(word, c.count), c.dropped);
  }
  EXPECT_EQ(TakeRight("abc", 5), "abc");
  EXPECT_EQ(DropRight("abc", 5), "");
  EXPECT_EQ(TakeRight("", 1), "");
  EXPECT_EQ(DropRight("", 1), "");
}

TEST(StringUtils, RemoveTrailingCharRemovesOneOnly) {
  EXPECT_EQ(RemoveTrailingChar("abZZ", 'Z'), "abZ");
  EXPECT_EQ(RemoveTrailingChar("abc", 'Z'), "abc");
  EXPECT_EQ(RemoveTrailingChar("Zab", 'Z'), "Zab");
  EXPECT_EQ(RemoveTrailingChar("Z", 'Z'), "");
  EXPECT_EQ(RemoveTrailingChar("", 'Z'), "");
}

TEST(StringUtils, AbbreviateTextKeepsHeadAndTailAroundTheMarker) {
  const std::string text = std::string(40, 'h') + std::string(197, 'm') + std::string(20, 't'); // 257 characters
  const std::string shortened = AbbreviateText(text, 256, 40, 20);
  // 257 characters exceed 256, so the result is 40 head characters, the 12-character marker and 20
  // tail characters: 72 in all. A text of exactly 256 characters is left as it is.
  EXPECT_EQ(shortened, std::string(40, 'h') + "   ......   " + std::string(20, 't'));
  EXPECT_EQ(shortened.size(), 72u);
  EXPECT_EQ(AbbreviateText(text.substr(0, 256), 256, 40, 20), text.substr(0, 256));
  EXPECT_EQ(AbbreviateText("", 0, 1, 1), "");
}

TEST(StringUtils, AbbreviateTextCountsCodePointsAndNeverSplitsOne) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += Euro;
  const std::string shortened = AbbreviateText(text, 20, 3, 2);
  // Thirty Euro signs are 30 characters, more than 20, so 3 whole signs are kept before the marker
  // and 2 after it.
  EXPECT_EQ(shortened, Euro + Euro + Euro + "   ......   " + Euro + Euro);
  EXPECT_EQ(AbbreviateText(text, 30, 3, 2), text); // 30 characters fit although they take 90 bytes
}

TEST(StringUtils, AbbreviateTextNeverMakesATextLonger) {
  // Head and tail that overlap would repeat characters.
  EXPECT_EQ(AbbreviateText("abcdefghij", 5, 8, 8), "abcdefghij");
  EXPECT_EQ(AbbreviateText(std::string(30, 'x'), 5, 10, 10), std::string(30, 'x'));
  // With a head and tail of 10 each, the result is 32 characters. So 30 characters stay unchanged,
  // while 40 are shortened.
  EXPECT_EQ(AbbreviateText(std::string(40, 'x'), 5, 10, 10),
            std::string(10, 'x') + "   ......   " + std::string(10, 'x'));
}

TEST(StringUtils, HexTextIsUpperCaseHighNibbleFirst) {
  // Each byte gives two upper-case digits, high nibble first, so 10 becomes 0A.
  EXPECT_EQ(ByteToHex(10), "0A");
  EXPECT_EQ(ByteToHex(255), "FF");
  EXPECT_EQ(ByteToHex(0), "00");
  EXPECT_EQ(BytesToHex(std::string("\x00\x01\xAB\x7F\xFF", 5)), "0001AB7FFF");
  EXPECT_EQ(BytesToHex(""), "");
}
