/*
 * Spells and reads back the rows window of a session file; RowsWindowOfText tries each window's
 * spelling, so it accepts exactly what RowsWindowText writes.
 */
#include "convert/options/RowsWindow.h"

#include "platform/rtl/Convert.h"

std::string_view RowsWindowText(TRowsWindow window) { return window == TRowsWindow::Part ? "Part" : "All"; }

std::optional<TRowsWindow> RowsWindowOfText(std::string_view text) {
  for (const TRowsWindow window : {TRowsWindow::All, TRowsWindow::Part})
    if (rtl::SameText(text, RowsWindowText(window))) return window;
  return std::nullopt;
}
