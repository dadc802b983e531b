/*
 * Tests three string helpers: making a unique name within a length, dequoting list items, and
 * lower-casing one list into another.
 */
#include "base/DataStructUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct UniqueCase {
  std::string name;
  std::string expected;
};

// Below the limit, "_001" is appended even to a name that already ends in a counter. At 30
// characters, an underscore-and-digits tail is increased and any other four-character tail is
// replaced. Length counts characters, not bytes: the last name has 27, so one character is cut
// before "_001".
TEST(MakeUniqueName, AddsOrContinuesACounterWithinTheLength) {
  const std::string head26(26, 'h');
  const UniqueCase cases[] = {
      {"p_a_0", "p_a_0_001"},
      {"p_a_0_001", "p_a_0_001_001"},
      {head26 + "_007", head26 + "_008"},
      {head26 + "_999", head26 + "_1000"},
      {head26 + "x007", head26 + "_001"},
      {head26 + "_abc", head26 + "_001"},
      {std::string(24, 'g') + "\xC3\xA4\xC3\xB6\xC3\xBC", std::string(24, 'g') + "\xC3\xA4\xC3\xB6_001"},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(MakeUniqueName(name, 30, 4), expected);
  }
}

// Doubled quotes inside an item collapse to one, and two quotes alone become an empty item.
TEST(DataStructUtil, DequoteStringsUnquotesEveryItem) {
  rtl::StringList list{"\"a\"", "b", "\"c\"\"d\"", "\"\""};
  DequoteStrings(list, '"');
  EXPECT_EQ(list, (rtl::StringList{"a", "b", "c\"d", ""}));
}

// Only ASCII letters change. Passing the same list as both source and destination gives the same
// result.
TEST(DataStructUtil, LowerCaseStringsReplacesTheDestination) {
  const rtl::StringList source{"ABC", "MiXed", "\xC3\x84"};
  rtl::StringList destination{"old"};
  LowerCaseStrings(source, destination);
  EXPECT_EQ(destination, (rtl::StringList{"abc", "mixed", "\xC3\x84"}));

  LowerCaseStrings(destination, destination);
  EXPECT_EQ(destination, (rtl::StringList{"abc", "mixed", "\xC3\x84"}));
}

} // namespace
