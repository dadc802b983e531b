#pragma once

#include <optional>
#include <string_view>

/// Where the rows of a table destination go.
enum class TSaveTo {
  /// Into the table itself.
  DatabaseTable,
  /// Into a script file of the statements that would load the table.
  SqlFile,
};

/// "Database Table" or "SQL File".
std::string_view SaveToText(TSaveTo saveTo);
/// The choice SaveToText spells exactly as text; nothing for any other text.
std::optional<TSaveTo> SaveToOfText(std::string_view text);
