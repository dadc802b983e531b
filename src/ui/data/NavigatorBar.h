#pragma once

#include <QToolBar>

class QAction;
class DataGridView;

/// The record navigator of a data view: First, Prior, Next and Last move the grid's current row;
/// Post and Cancel, shown only where rows can be changed, are signalled for the editor to handle.
class NavigatorBar : public QToolBar {
  Q_OBJECT

public:
  explicit NavigatorBar(QWidget* parent = nullptr);

  void SetGrid(DataGridView* grid);
  void SetEditable(bool editable);

  QAction* First() const { return first_; }
  QAction* Prior() const { return prior_; }
  QAction* Next() const { return next_; }
  QAction* Last() const { return last_; }
  QAction* Post() const { return post_; }
  QAction* Cancel() const { return cancel_; }

signals:
  void PostClicked();
  void CancelClicked();

private:
  void MoveTo(int row);
  void Refresh();

  DataGridView* grid_ = nullptr;
  QAction* first_;
  QAction* prior_;
  QAction* next_;
  QAction* last_;
  QAction* post_;
  QAction* cancel_;
};
