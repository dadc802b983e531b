#pragma once

#include <optional>
#include <string_view>

/// How the rows of an item go into its destination table.
enum class TLoadType {
  /// Inserted after the rows the table holds.
  Append,
  /// Inserted once the table has been emptied.
  Replace,
  /// Update the rows whose update key matches.
  Update,
  /// Update the rows whose update key matches, insert the others.
  Upsert,
  /// The table is made, no rows are copied.
  StructOnly,
};

/// "Append", "Replace", "Update", "Upsert" or "Struct Only".
std::string_view LoadTypeText(TLoadType type);
/// The load type LoadTypeText spells exactly as text; nothing for any other text.
std::optional<TLoadType> LoadTypeOfText(std::string_view text);
/// Update and Upsert find their rows by the update key.
bool IsKeyedLoadType(TLoadType type);
