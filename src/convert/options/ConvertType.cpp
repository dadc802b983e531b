/*
 * Maps each convert type to its exact spelling and back through one shared table, so both
 * directions stay in step; an unlisted value gives empty text, an unlisted text gives nothing.
 */
#include "convert/options/ConvertType.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<TConvertType, std::string_view>, 4> kTexts = {{
    {TConvertType::TableToTable, "TableToTable"},
    {TConvertType::QueryToTable, "QueryToTable"},
    {TConvertType::TableSetToTable, "TableSetToTable"},
    {TConvertType::TableSetToTableSet, "TableSetToTableSet"},
}};

} // namespace

std::string_view ConvertTypeText(TConvertType type) {
  for (const auto& [each, text] : kTexts)
    if (each == type) return text;
  return {};
}

std::optional<TConvertType> ConvertTypeOfText(std::string_view text) {
  for (const auto& [type, each] : kTexts)
    if (each == text) return type;
  return std::nullopt;
}
