/*
 * Checks rtl::StringReplace: First replaces only the earliest occurrence, while All replaces each
 * one left to right without searching inserted text again, so "aaaa" with "aa" to "a" gives "aa"
 * and "f" to "%f" does not loop. Matching is case-sensitive, and an empty search string returns
 * the text unchanged.
 */
#include "platform/rtl/StringReplace.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ReplaceCase {
  std::string text, from, to;
  rtl::ReplaceMode mode;
  std::string expected;
};

TEST(StringReplace, ReplacesFirstOrEveryOccurrenceWithoutRescanningInsertedText) {
  const ReplaceCase cases[] = {
      {"a-b-c", "-", "+", rtl::ReplaceMode::All, "a+b+c"},     {"a-b-c", "-", "+", rtl::ReplaceMode::First, "a+b-c"},
      {"fff", "f", "%f", rtl::ReplaceMode::All, "%f%f%f"},     {"aaaa", "aa", "a", rtl::ReplaceMode::All, "aa"},
      {"Jan jan", "jan", "1", rtl::ReplaceMode::All, "Jan 1"}, {"abc", "", "x", rtl::ReplaceMode::All, "abc"},
      {"abc", "x", "y", rtl::ReplaceMode::First, "abc"},       {"", "x", "y", rtl::ReplaceMode::All, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.from);
    EXPECT_EQ(rtl::StringReplace(c.text, c.from, c.to, c.mode), c.expected);
  }
}

} // namespace
