/*
 * Maps each load type to its display text through one table, searched linearly in both directions,
 * so the two conversions are inverse for the five listed types.
 */
#include "formats/LoadType.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<TLoadType, std::string_view>, 5> kTexts = {{
    {TLoadType::Append, "Append"},
    {TLoadType::Replace, "Replace"},
    {TLoadType::Update, "Update"},
    {TLoadType::Upsert, "Upsert"},
    {TLoadType::StructOnly, "Struct Only"},
}};

} // namespace

std::string_view LoadTypeText(TLoadType type) {
  for (const auto& [each, text] : kTexts)
    if (each == type) return text;
  // A type not listed in the table gives empty text.
  return {};
}

std::optional<TLoadType> LoadTypeOfText(std::string_view text) {
  for (const auto& [type, each] : kTexts)
    if (each == text) return type;
  return std::nullopt;
}

bool IsKeyedLoadType(TLoadType type) { return type == TLoadType::Update || type == TLoadType::Upsert; }
