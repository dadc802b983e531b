/*
 * Checks rtl::RegExpr against tables of pattern, input and expected result, reusing one object per
 * table by calling SetExpression before each row. Positions read through MatchPos are 1-based byte
 * offsets into the input, and -1 marks a match or group that took no part. Exec starts a search,
 * ExecNext continues it after the last match, and Match, MatchPos, MatchLen and SubExprMatchCount
 * read what the last search left behind. Other tests cover compile errors, Replace with and
 * without group substitution, and moving the object.
 */
#include "platform/rtl/RegExpr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// One row: found is what Exec returns, and match and pos are what group 0 reads afterwards. A
// failed search expects "" and -1.
struct FirstMatchCase {
  std::string pattern;
  std::string input;
  bool found;
  std::string match;
  int pos;
};

TEST(RegExpr, FirstMatchFollowsTheFixedModifiers) {
  // In the "\\d" row the four bytes before "7" put it at 0-based offset 4, which reads as position
  // 5. The "a\0b"s row keeps its NUL only because of the std::string literal, so "b" sits at
  // position 3.
  const std::vector<FirstMatchCase> cases = {
      {"b+", "abbbc", true, "bbb", 2},
      {"a.*c", "abcabc", true, "abcabc", 1},                 // greedy
      {"abc", "ABC", false, "", -1},                         // case-sensitive
      {"word.*", "x word a\nb\nc", true, "word a\nb\nc", 3}, // "." crosses line breaks
      {"abc$", "abc\n", false, "", -1},                      // "$" not before a final line break
      {"^b", "a\nb", false, "", -1},                         // "^" only at the start of the text
      {"b$", "a\nb", true, "b", 3},
      {"a b", "a b", true, "a b", 1},           // blanks are literal
      {"\\w+", "caf\xC3\xA9!", true, "caf", 1}, // \w is ASCII on UTF-8 bytes
      {"\\d",
       "\xD9\xA1\xD9\xA2"
       "7",
       true, "7", 5}, // Arabic-Indic digits are no \d
      {"\\s",
       "a\xC2\xA0"
       "b",
       false, "", -1},              // no-break space is no \s
      {"b", "a\0b"s, true, "b", 3}, // embedded NUL
      {"^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\\d{4})$", "01/02/2014", true, "01/02/2014", 1},
      {"^(\\d{4}).(1[0-2]|0?[0-9]).([1|2][0-9]|3[0-1]|0?[0-9])$", "2014X01X02", true, "2014X01X02", 1},
  };
  rtl::RegExpr re;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern + " on " + c.input);
    // Each row recompiles on the same object, so a row's expectations also show that nothing of
    // the previous row's match carries over.
    re.SetExpression(c.pattern);
    EXPECT_EQ(re.Exec(c.input), c.found);
    EXPECT_EQ(re.Match(0), c.match);
    EXPECT_EQ(re.MatchPos(0), c.pos);
  }
}

struct AllMatchesCase {
  std::string pattern;
  std::string input;
  std::vector<std::string> matches;
  std::vector<int> positions;
};

// After an empty match the search moves one byte on instead of finding the same spot again. For
// "a*" on "baab" that gives an empty match at 1, "aa" at 2, then empty matches at 4 and at the
// end, 5.
TEST(RegExpr, ExecNextFindsEveryMatchAndEndsAfterEmptyMatches) {
  const std::vector<AllMatchesCase> cases = {
      {"\\([^\\(]*\\)", "f(a) g(b c) (d)", {"(a)", "(b c)", "(d)"}, {2, 7, 13}},
      {"x*", "abc", {"", "", "", ""}, {1, 2, 3, 4}},
      {"a*", "baab", {"", "aa", "", ""}, {1, 2, 4, 5}},
      {"", "", {""}, {1}},
      {"(\\d)(\\d)?", "1 23", {"1", "23"}, {1, 3}},
  };
  rtl::RegExpr re;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern + " on " + c.input);
    re.SetExpression(c.pattern);
    std::vector<std::string> matches;
    std::vector<int> positions;
    // Stopping one result past the expected count turns a search that never ends into a failed
    // comparison instead of a hang.
    for (bool found = re.Exec(c.input); found && matches.size() <= c.matches.size(); found = re.ExecNext()) {
      matches.push_back(re.Match());
      positions.push_back(re.MatchPos());
    }
    EXPECT_EQ(matches, c.matches);
    EXPECT_EQ(positions, c.positions);
    // Once the search has ended, a further ExecNext must stay false.
    EXPECT_FALSE(re.ExecNext());
  }
}

// ExecNext before any Exec, and after a failed one, returns false rather than raising.
TEST(RegExpr, ExecNextWithoutAMatchFindsNothing) {
  rtl::RegExpr re("a");
  EXPECT_FALSE(re.ExecNext());
  EXPECT_FALSE(re.Exec("bbb"));
  EXPECT_FALSE(re.ExecNext());
}

struct GroupsCase {
  std::string input;
  int highestGroup;
  std::vector<std::string> groups;
  std::vector<int> positions;
};

// With "(a)?x(b)?" the count is the highest group that took part, not how many did. For "xb",
// group 1 reads "" at -1 and the count is still 2.
TEST(RegExpr, GroupsThatTookNoPartReadEmptyAndCountOnlyUpToTheLastThatDid) {
  const std::vector<GroupsCase> cases = {
      {"ax", 1, {"a", ""}, {1, -1}},
      {"xb", 2, {"", "b"}, {-1, 2}},
      {"x", 0, {"", ""}, {-1, -1}},
      {"axb", 2, {"a", "b"}, {1, 3}},
  };
  rtl::RegExpr re("(a)?x(b)?");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    ASSERT_TRUE(re.Exec(c.input));
    EXPECT_EQ(re.SubExprMatchCount(), c.highestGroup);
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(re.Match(i), c.groups[i - 1]);
      EXPECT_EQ(re.MatchPos(i), c.positions[i - 1]);
      // MatchLen is -1 for a group that took no part, and otherwise the group's length in bytes.
      EXPECT_EQ(re.MatchLen(i), c.positions[i - 1] < 0 ? -1 : static_cast<int>(c.groups[i - 1].size()));
    }
    // Group 3 does not exist in the pattern, yet it reads "" and -1 instead of raising.
    EXPECT_EQ(re.Match(3), "");
    EXPECT_EQ(re.MatchPos(3), -1);
  }
}

// A failed Exec drops the earlier match, so the "a" of group 1 can no longer be read.
TEST(RegExpr, FailedSearchClearsTheLastMatch) {
  rtl::RegExpr re("(a)");
  ASSERT_TRUE(re.Exec("a"));
  EXPECT_FALSE(re.Exec("b"));
  EXPECT_EQ(re.Match(1), "");
  EXPECT_EQ(re.SubExprMatchCount(), 0);
}

// A rejected pattern raises ERegExpr that carries the library's message, while the previously
// compiled "b+" stays in force for Expression and Exec.
TEST(RegExpr, CompileErrorRaisesWithTheLibraryMessageAndLeavesTheObjectUsable) {
  rtl::RegExpr re("b+");
  try {
    re.SetExpression("(a");
    FAIL() << "no exception";
  } catch (const rtl::ERegExpr& e) {
    EXPECT_NE(std::string(e.what()).find("missing closing parenthesis"), std::string::npos) << e.what();
  }
  EXPECT_EQ(re.Expression(), "b+");
  EXPECT_TRUE(re.Exec("abb"));
  EXPECT_EQ(re.Match(), "bb");
  EXPECT_THROW(re.SetExpression("(a"), rtl::ERegExpr);
  EXPECT_THROW(re.SetExpression("(*UTF)a"), rtl::ERegExpr); // Unicode mode cannot be switched on
  EXPECT_THROW(re.SetExpression("(*UCP)\\w"), rtl::ERegExpr);
  // After three rejected patterns a valid one still compiles and replaces "b+".
  re.SetExpression("c");
  EXPECT_TRUE(re.Exec("abc"));
  EXPECT_EQ(re.MatchPos(), 3);
}

// A default-constructed object has no compiled pattern, so searching raises.
TEST(RegExpr, ExecWithoutPatternRaises) {
  rtl::RegExpr re;
  EXPECT_THROW(re.Exec("a"), rtl::ERegExpr);
}

struct ReplaceCase {
  std::string pattern;
  std::string input;
  std::string replacement;
  bool substitute;
  std::string expected;
};

// "$2 at $1" stays literal when substitute is false. In "[$0|$2|$9]" on "ac", $0 is the whole
// match "a", group 2 took no part and $9 does not exist, and both read empty. A lone "$" stays
// literal. "x*" matches empty before each byte and at the end, giving "-a-b-c-".
TEST(RegExpr, ReplaceSubstitutesGroupsOnlyWhenAsked) {
  const std::vector<ReplaceCase> cases = {
      {"(\\w+)@(\\w+)", "ann@home, bob@work", "$2 at $1", true, "home at ann, work at bob"},
      {"(\\w+)@(\\w+)", "ann@home", "$2 at $1", false, "$2 at $1"},
      {"(a)(b)?", "ac", "[$0|$2|$9]", true, "[a||]c"},
      {"o", "foo", "$", true, "f$$"},
      {"x*", "abc", "-", false, "-a-b-c-"},
      {"z", "abc", "-", false, "abc"},
  };
  rtl::RegExpr re;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern + " on " + c.input);
    re.SetExpression(c.pattern);
    EXPECT_EQ(re.Replace(c.input, c.replacement, c.substitute), c.expected);
  }
}

// The moved-to object keeps both the compiled pattern and the groups of the last match.
TEST(RegExpr, MovedObjectKeepsPatternAndMatch) {
  rtl::RegExpr re("(b)");
  ASSERT_TRUE(re.Exec("abc"));
  rtl::RegExpr moved(std::move(re));
  EXPECT_EQ(moved.Expression(), "(b)");
  EXPECT_EQ(moved.Match(1), "b");
}

} // namespace
