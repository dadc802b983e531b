#pragma once

#include "convert/options/StoredChoice.h"

#include <optional>
#include <string_view>

/// The kinds of task this system runs, each with a session file kind of its own.
enum class TConvertType {
  /// One table into one table.
  TableToTable,
  /// The rows of one query into one table.
  QueryToTable,
  /// Several tables into one table.
  TableSetToTable,
  /// Several tables, each into a table of its own.
  TableSetToTableSet,
};

/// "TableToTable", "QueryToTable", "TableSetToTable" or "TableSetToTableSet".
std::string_view ConvertTypeText(TConvertType type);
/// The convert type ConvertTypeText spells exactly as text; nothing for any other text.
std::optional<TConvertType> ConvertTypeOfText(std::string_view text);

/// The convert type as a session file spells it; the source and destination types joined by
/// "To" stand for no convert type of this system.
using TConvertTypeChoice = TStoredChoice<TConvertType, ConvertTypeText, ConvertTypeOfText>;
