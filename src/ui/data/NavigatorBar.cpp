#include "ui/data/NavigatorBar.h"

#include "ui/data/DataGridView.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QStyle>

// Builds a navigator toolbar whose actions drive the current row of the DataGridView given to
// SetGrid. Moves go through MoveTo, which ignores rows outside those the model has announced. Each
// move or current-row change ends in Refresh, which enables First and Prior only past row 0, and
// Next and Last only while rows remain or can still be fetched. Post and Cancel are only
// re-emitted as signals and start hidden.
NavigatorBar::NavigatorBar(QWidget* parent) : QToolBar(parent) {
  first_ = addAction(style()->standardIcon(QStyle::SP_MediaSkipBackward), tr("First"));
  prior_ = addAction(style()->standardIcon(QStyle::SP_MediaSeekBackward), tr("Prior"));
  next_ = addAction(style()->standardIcon(QStyle::SP_MediaSeekForward), tr("Next"));
  last_ = addAction(style()->standardIcon(QStyle::SP_MediaSkipForward), tr("Last"));
  post_ = addAction(style()->standardIcon(QStyle::SP_DialogApplyButton), tr("Post"));
  cancel_ = addAction(style()->standardIcon(QStyle::SP_DialogCancelButton), tr("Cancel"));
  connect(first_, &QAction::triggered, this, [this] { MoveTo(0); });
  connect(prior_, &QAction::triggered, this, [this] {
    // With no current index row() is -1, so -2 reaches MoveTo and is ignored.
    if (grid_) MoveTo(grid_->currentIndex().row() - 1);
  });
  connect(next_, &QAction::triggered, this, [this] {
    if (!grid_) return;
    const int row = grid_->currentIndex().row() + 1;
    // The next row may not have been read yet.
    if (row >= grid_->model()->rowCount() && grid_->model()->canFetchMore({})) grid_->model()->fetchMore({});
    MoveTo(row);
  });
  connect(last_, &QAction::triggered, this, [this] {
    if (grid_) grid_->GoToLast();
    Refresh();
  });
  connect(post_, &QAction::triggered, this, &NavigatorBar::PostClicked);
  connect(cancel_, &QAction::triggered, this, &NavigatorBar::CancelClicked);
  SetEditable(false);
}

void NavigatorBar::SetGrid(DataGridView* grid) {
  grid_ = grid;
  if (grid_ && grid_->selectionModel())
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, &NavigatorBar::Refresh);
  Refresh();
}

void NavigatorBar::SetEditable(bool editable) {
  post_->setVisible(editable);
  cancel_->setVisible(editable);
}

void NavigatorBar::MoveTo(int row) {
  // Out-of-range rows are ignored rather than clamped: Prior at row 0 and Next past the fetched
  // rows do nothing.
  if (!grid_ || !grid_->model() || row < 0 || row >= grid_->model()->rowCount()) return;
  // Keeps the current column, so moving between rows does not jump back to the first field.
  const int column = grid_->currentIndex().isValid() ? grid_->currentIndex().column() : 0;
  grid_->setCurrentIndex(grid_->model()->index(row, column));
  Refresh();
}

void NavigatorBar::Refresh() {
  const auto* model = grid_ ? grid_->model() : nullptr;
  const int row = grid_ ? grid_->currentIndex().row() : -1;
  const bool any = model && model->rowCount() > 0;
  first_->setEnabled(any && row > 0);
  prior_->setEnabled(any && row > 0);
  // With 10 rows and row 9 current, the bar is at the end only when the model cannot fetch more;
  // otherwise Next stays enabled to pull the next step.
  const bool atEnd = !any || (row >= model->rowCount() - 1 && !model->canFetchMore({}));
  next_->setEnabled(!atEnd);
  last_->setEnabled(!atEnd);
}
