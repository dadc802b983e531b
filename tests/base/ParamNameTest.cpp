/*
 * Checks that MakeParamName builds a placeholder from p_, word characters and _0, and that the
 * result is at most 30 characters long.
 */
#include "base/ParamName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ParamCase {
  std::string column;
  std::string expected;
};

TEST(MakeParamName, GivesAPlaceholderNameOfWordCharactersOnly) {
  // In these cases a slash ends the name and CR and LF vanish. Other separators and each two-byte
  // character become underscores, and 40 letters keep only 26 because 2 + 26 + 2 = 30.
  const ParamCase cases[] = {
      {"Order Date", "p_Order_Date_0"},
      {"a/b/c", "p_a_0"},
      {"a,b", "p_a_b_0"},
      {"a;b=c+d", "p_a_b_c_d_0"},
      {"it's \"x\".[y]", "p_it_s__x___y__0"},
      {"line\r\nbreak", "p_linebreak_0"},
      {"tab\there", "p_tab_here_0"},
      {"Gr\xC3\xB6\xC3\x9F"
       "e",
       "p_Gr__e_0"},
      {"", "p__0"},
      {std::string(40, 'x'), "p_" + std::string(26, 'x') + "_0"},
  };
  for (const auto& [column, expected] : cases) {
    SCOPED_TRACE(column);
    const std::string name = MakeParamName(column);
    EXPECT_EQ(name, expected);
    EXPECT_LE(name.size(), 30u);
  }
}

} // namespace
