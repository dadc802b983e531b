#pragma once

#include <QTableView>

#include <functional>

/// The grid of a data view. Ctrl+End reads the rest of a streamed result at once and goes to its
/// last row, instead of one step of rows at a time.
class DataGridView : public QTableView {
  Q_OBJECT

public:
  /// No column of the grid starts wider than this.
  static constexpr int kMaxColumnWidth = 300;

  explicit DataGridView(QWidget* parent = nullptr);

  /// Sizes the columns to their contents, none wider than kMaxColumnWidth.
  void FitColumns();
  /// Reads every row left and makes the last one current.
  void GoToLast();

  /// Asked before a cell editor opens for an editable cell; false keeps the cell closed.
  std::function<bool(const QModelIndex& index)> BeforeEdit;

protected:
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
};
