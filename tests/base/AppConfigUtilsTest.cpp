/*
 * Checks that application settings are stored in section App of conf.ini and read back, and how
 * the regex helpers behave: the whole first match, every match in order, the groups of the first
 * match, and a broken pattern.
 */
#include "base/AppConfigUtils.h"

#include "support/ConfigHome.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/RegExpr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AppConfigUtils, SettingsLiveInSectionAppOfConfIniAndSurviveARoundTrip) {
  // A setting never written reads as an empty string.
  testsupport::ConfigHome home;
  EXPECT_EQ(GetConfFileName(), home.AppFolder() + "conf.ini");
  EXPECT_EQ(ReadAppSetting("ShowTaskListOnLaunch"), "");

  WriteAppSetting("ShowTaskListOnLaunch", rtl::BoolToStr(false, true));
  WriteAppSetting("NotNotifyUpdate", rtl::BoolToStr(true, true));
  WriteAppSetting("CheckUpdateDate", "20240131");
  // The lowercase key overwrites the same setting, since keys compare without case, as the read of
  // "NOTNOTIFYUPDATE" shows.
  WriteAppSetting("notnotifyupdate", rtl::BoolToStr(false, true));

  // BoolToStr writes false as "0" and true as "-1", and StrToBoolDef reads both back.
  EXPECT_EQ(ReadAppSetting("ShowTaskListOnLaunch"), "0");
  EXPECT_EQ(ReadAppSetting("NOTNOTIFYUPDATE"), "0");
  EXPECT_EQ(ReadAppSetting("CheckUpdateDate"), "20240131");
  EXPECT_FALSE(rtl::StrToBoolDef(ReadAppSetting("NotNotifyUpdate"), true));
  WriteAppSetting("NotNotifyUpdate", rtl::BoolToStr(true, true));
  EXPECT_EQ(ReadAppSetting("NotNotifyUpdate"), "-1");
  EXPECT_TRUE(rtl::StrToBoolDef(ReadAppSetting("NotNotifyUpdate"), false));
}

TEST(AppConfigUtils, RegexMatchGivesTheWholeFirstMatch) {
  const struct {
    const char* text;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"", "x*", ""},    // an empty text never matches
      {"abc", "x*", ""}, // an empty match is an empty result
      {"order 2024-01-31 done", "\\d{4}-\\d\\d-\\d\\d", "2024-01-31"},
      {"Total:\nline two\nline three", "line.*", "line two\nline three"},
      {"ABC abc", "abc", "abc"}, // case-sensitive
      {"one\ntwo", "^two", ""},  // "^" only at the start of the whole text
      {"nothing here", "\\d+", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(RegexMatch(c.text, c.pattern), c.expected);
  }
}

TEST(AppConfigUtils, RegexMatchAllAddsEveryMatchInOrder) {
  rtl::StringList list{"stale"};
  // The list starts with "stale", which the call replaces; whole matches are added, never group
  // texts.
  RegexMatchAll("f(a) and (b, c) or (d)", "\\([^\\(]*\\)", list);
  EXPECT_EQ(list, (rtl::StringList{"(a)", "(b, c)", "(d)"}));

  // With a group in the pattern the whole matches are still added, so "22" rather than "2".
  RegexMatchAll("a1b22", "(\\d)\\d*", list);
  EXPECT_EQ(list, (rtl::StringList{"1", "22"}));

  RegexMatchAll("abc", "x*", list); // empty matches move on one character at a time
  // "x*" on "abc" gives four empty matches: before each of the three characters and at the end.
  EXPECT_EQ(list.Count(), 4);

  RegexMatchAll("", "x*", list);
  EXPECT_TRUE(list.Empty());
}

TEST(AppConfigUtils, RegexGroupsStopsAtTheLastGroupThatTookPart) {
  const struct {
    const char* text;
    rtl::StringList expected;
  } cases[] = {
      {"a1", {"1"}}, {"b2", {"", "2"}}, {"a1 b2", {"1"}}, // only the first match counts
      {"none", {}},  {"", {}},
  };
  rtl::StringList list;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // In "b2" the first group takes no part and reads empty ahead of "2"; in "a1" the second group
    // is left out entirely.
    RegexGroups(c.text, "(?:a(\\d))|(?:b(\\d))", list);
    EXPECT_EQ(list, c.expected);
  }
}

TEST(AppConfigUtils, ABrokenPatternRaisesAndTheSharedObjectStaysUsable) {
  // The call throws rtl::ERegExpr, and the next call with a valid pattern still works.
  EXPECT_THROW(RegexMatch("abc", "(unclosed"), rtl::ERegExpr);
  EXPECT_EQ(RegexMatch("abc", "b"), "b");
}

} // namespace
