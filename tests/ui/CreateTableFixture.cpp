/*
 * Helpers for UI tests that drive table grids and modal dialogs. WhenShownWidget arms a polling
 * timer that waits for a modal window of an exact dynamic type and runs a step on it; the caller
 * must then enter the event loop that opens that window. TypeIntoCell and ToggleCell enter data
 * through the grid's own editors and keys. CellOf and GridColumn read the grid back as strings.
 * UnquoteMariadbDefault undoes the server's quoting of a column default.
 */
#include "CreateTableFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMetaObject>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace uitest {
namespace {

// Polling interval for WhenShownWidget, in milliseconds; kGiveUpMs is its one-minute limit.
constexpr int kPollMs = 10;
constexpr qint64 kGiveUpMs = 60000;

/// The editor the grid opened on its current cell.
QWidget* OpenEditor(QTableWidget& grid) {
  // Only visible direct children of the viewport count. An editable combo box yields its line edit
  // so that typed keys reach the text.
  for (QWidget* child : grid.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->isVisible()) continue;
    if (auto* box = qobject_cast<QComboBox*>(child)) return box->isEditable() ? box->lineEdit() : child;
    if (qobject_cast<QLineEdit*>(child)) return child;
  }
  return nullptr;
}

} // namespace

void WhenShownWidget(const std::type_info& type, std::function<void(QWidget&)> step) {
  auto* timer = new QTimer(qApp);
  auto waited = std::make_shared<QElapsedTimer>();
  waited->start();
  // Capturing type by reference is sound because std::type_info objects have static storage; the
  // shared elapsed timer outlives the lambda's copies.
  QObject::connect(timer, &QTimer::timeout, [timer, waited, &type, step = std::move(step)] {
    QWidget* modal = QApplication::activeModalWidget();
    // typeid of the dereferenced widget is its most derived type, so a subclass of the wanted type
    // does not match.
    if (modal && modal->isVisible() && typeid(*modal) == type) {
      // The timer is stopped before the step runs; a step that opens a nested modal loop would
      // otherwise see this window again and run twice.
      timer->stop();
      timer->deleteLater();
      step(*modal);
      return;
    }
    if (waited->elapsed() < kGiveUpMs) return;
    timer->stop();
    timer->deleteLater();
    ADD_FAILURE() << "no " << type.name() << " was shown";
    // Rejecting through a meta-call ends the blocked modal loop, so the failing test can return.
    if (modal) QMetaObject::invokeMethod(modal, "reject");
  });
  timer->start(kPollMs);
}

void TypeIntoCell(QTableWidget& grid, int row, int column, const QString& text) {
  ASSERT_TRUE(grid.isVisible()) << "the grid's page is not in front";
  grid.setCurrentCell(row, column);
  grid.edit(grid.model()->index(row, column));
  QWidget* editor = OpenEditor(grid);
  ASSERT_NE(editor, nullptr) << "no editor on cell " << row << "," << column;
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    // Selecting all and deleting clears the old value, so the typed text replaces it rather than
    // appending to it.
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
  }
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  // The view commits and closes the editor from its event queue.
  QApplication::processEvents();
}

void ToggleCell(QTableWidget& grid, int row, int column) {
  grid.setCurrentCell(row, column);
  QTest::keyClick(&grid, Qt::Key_Space);
}

std::string CellOf(const QTableWidget& grid, int row, int column) {
  const QTableWidgetItem* item = grid.item(row, column);
  if (!item) return {};
  // A valid check-state role marks a check-box cell, whose text is ignored.
  if (item->data(Qt::CheckStateRole).isValid()) return item->checkState() == Qt::Checked ? "1" : "0";
  return item->text().toStdString();
}

std::vector<std::string> GridColumn(const QTableWidget& grid, int column) {
  std::vector<std::string> cells;
  for (int row = 0; row < grid.rowCount(); ++row) cells.push_back(CellOf(grid, row, column));
  return cells;
}

std::string UnquoteMariadbDefault(const std::string& reported) {
  // Anything not wrapped in single quotes is returned unchanged. For example, 'it''s' becomes
  // it's.
  if (reported.size() < 2 || reported.front() != '\'' || reported.back() != '\'') return reported;
  std::string value;
  for (std::size_t i = 1; i + 1 < reported.size(); ++i) {
    const char c = reported[i];
    if (c == '\'' && reported[i + 1] == '\'') {
      value += '\'';
      ++i;
    } else if (c == '\\' && i + 2 < reported.size()) {
      const char next = reported[++i];
      switch (next) {
      case 'n':
        value += '\n';
        break;
      case 'r':
        value += '\r';
        break;
      case 't':
        value += '\t';
        break;
      case '0':
        // Appends a real NUL byte; std::string keeps it.
        value += '\0';
        break;
      case 'Z':
        value += '\x1a';
        break;
      default:
        value += next;
      }
    } else {
      value += c;
    }
  }
  return value;
}

} // namespace uitest
