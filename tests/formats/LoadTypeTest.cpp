/*
 * Checks that each TLoadType turns into exactly one text and back again, and that only Update and
 * Upsert count as keyed. It also checks that LoadTypeOfText returns nullopt for empty text, other
 * letter cases, extra or missing blanks, and digits.
 */
#include "formats/LoadType.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LoadType, EachLoadTypeIsSpelledOneWayAndReadBackFromThatSpellingOnly) {
  const struct {
    TLoadType type;
    std::string text;
    bool keyed;
  } cases[] = {
      {TLoadType::Append, "Append", false},          {TLoadType::Replace, "Replace", false},
      {TLoadType::Update, "Update", true},           {TLoadType::Upsert, "Upsert", true},
      {TLoadType::StructOnly, "Struct Only", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LoadTypeText(c.type), c.text);
    EXPECT_EQ(LoadTypeOfText(c.text), c.type);
    EXPECT_EQ(IsKeyedLoadType(c.type), c.keyed);
  }
  for (const std::string other : {"", "append", "REPLACE", "StructOnly", "Struct only", " Update", "0"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(LoadTypeOfText(other), std::nullopt);
  }
}

} // namespace
