/*
 * Checks which texts count as null (only lower-case "null" and "(null)") and which as not
 * available (empty, one or two dashes, "n/a", "N/A", and "na" in any letter case, with no leading
 * space), and that the value check agrees with the text check.
 */
#include "base/text/ValueText.h"

#include <gtest/gtest.h>

namespace {

struct ValueCase {
  std::string_view value;
  bool isNull;
  bool notAvailable;
};

TEST(ValueText, NullAndNotAvailableTexts) {
  const ValueCase cases[] = {
      {"null", true, false}, {"(null)", true, false}, {"NULL", false, false}, {"Null", false, false},
      {"", false, true},     {"-", false, true},      {"--", false, true},    {"---", false, false},
      {"n/a", false, true},  {"N/A", false, true},    {"na", false, true},    {"nA", false, true},
      {" NA", false, false}, {"0", false, false},
  };
  for (const auto& [value, isNull, notAvailable] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(IsNullText(value), isNull);
    EXPECT_EQ(IsNotAvailableText(value), notAvailable);
    EXPECT_EQ(IsNotAvailableValue(value), notAvailable);
  }
}

} // namespace
