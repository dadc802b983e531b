#pragma once

#include "convert/options/StoredChoice.h"

#include <optional>
#include <string_view>

/// Which rows of each source item are copied.
enum class TRowsWindow {
  /// Every row.
  All,
  /// The window of LoadRows rows after the first SkipRows.
  Part,
};

/// "All" or "Part".
std::string_view RowsWindowText(TRowsWindow window);
/// The window RowsWindowText spells, letter case ignored; nothing for any other text.
std::optional<TRowsWindow> RowsWindowOfText(std::string_view text);

/// The rows window as a session file spells it.
using TRowsWindowChoice = TStoredChoice<TRowsWindow, RowsWindowText, RowsWindowOfText>;
