/*
 * Configures a read-only, cell-selecting table view for query results and adds whole-result
 * navigation. When the model is a QueryTableModel, GoToLast and Ctrl+End first fetch every
 * remaining row, so the end position is the true last row. Opening an editor can be vetoed through
 * BeforeEdit.
 */
#include "ui/data/DataGridView.h"

#include "ui/data/QueryTableModel.h"

#include <QHeaderView>

DataGridView::DataGridView(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  // Rows fit one line of text plus a margin, since words do not wrap.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

void DataGridView::FitColumns() {
  resizeColumnsToContents();
  for (int column = 0; column < horizontalHeader()->count(); ++column)
    if (columnWidth(column) > kMaxColumnWidth) setColumnWidth(column, kMaxColumnWidth);
}

void DataGridView::GoToLast() {
  if (auto* rows = qobject_cast<QueryTableModel*>(model())) rows->FetchAll();
  if (!model() || model()->rowCount() == 0) return;
  // Keeps the current column, or column 0 when nothing is current.
  const int column = currentIndex().isValid() ? currentIndex().column() : 0;
  setCurrentIndex(model()->index(model()->rowCount() - 1, column));
  scrollToBottom();
}

QModelIndex DataGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  if (cursorAction == MoveEnd && (modifiers & Qt::ControlModifier))
    if (auto* rows = qobject_cast<QueryTableModel*>(model())) rows->FetchAll();
  return QTableView::moveCursor(cursorAction, modifiers);
}

bool DataGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // Only a trigger that would open an editor is asked about: clicks pass here too.
  const bool opens = trigger == AllEditTriggers || (editTriggers() & trigger) != 0;
  // An editor already open is not asked about again.
  if (opens && BeforeEdit && state() != EditingState && index.isValid() && (index.flags() & Qt::ItemIsEditable) != 0 &&
      !BeforeEdit(index))
    return false;
  return QTableView::edit(index, trigger, event);
}
