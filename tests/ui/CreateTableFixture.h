#pragma once

#include <QString>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

class QTableWidget;
class QWidget;
namespace dac {
class Connection;
} // namespace dac

namespace uitest {

/// Runs step on the next modal window that is a T, once it shows. It is polled from the event
/// loop, so it also runs inside the modal loops of the windows under test; a step may plan the
/// next window before it presses the button that opens it. A window that does not show within a
/// minute fails the test, and the modal window then open is closed, so the test ends.
void WhenShownWidget(const std::type_info& type, std::function<void(QWidget&)> step);
template <typename T>
void WhenShown(std::function<void(T&)> step) {
  WhenShownWidget(typeid(T), [step = std::move(step)](QWidget& window) { step(dynamic_cast<T&>(window)); });
}

/// Types text into a cell of the grid as a user does: edits the cell, types, presses Enter.
void TypeIntoCell(QTableWidget& grid, int row, int column, const QString& text);
/// Toggles a check-box cell with the space key.
void ToggleCell(QTableWidget& grid, int row, int column);
/// A cell's text, or "1"/"0" for a check-box cell.
std::string CellOf(const QTableWidget& grid, int row, int column);
/// One column of the grid, row by row.
std::vector<std::string> GridColumn(const QTableWidget& grid, int column);

/// A MariaDB column default as INFORMATION_SCHEMA reports it (a literal in the server's own
/// escaping) read back as its value.
std::string UnquoteMariadbDefault(const std::string& reported);

} // namespace uitest
