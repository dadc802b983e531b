#pragma once

#include <QDialog>

class FieldDataLink;
class QAction;
class QTabWidget;
class TDBViewFormSelector;

/// The modal form of a field editor: the current row's field in a view page, with Prior and
/// Next through the rows. A change is asked about ("Save Changes?") before the row changes and
/// before the form closes; a change that fails to save keeps the form open on it.
class TFieldEditForm : public QDialog {
  Q_OBJECT

public:
  explicit TFieldEditForm(QWidget* parent = nullptr);

  /// Shows the form modally; false without a data link or data source.
  bool Execute();
  /// The start of Execute without the modal loop: cancels a pending edit and shows the row.
  bool Open();
  /// The end of Execute: the current view lets go of the link.
  void Finish();

  virtual void SetDataLink(FieldDataLink* link);
  void SetViewFormSelector(TDBViewFormSelector* selector);
  void SetPageControl(QTabWidget* pageControl);
  void SetPriorAction(QAction* action);
  void SetNextAction(QAction* action);

  /// While the link is editing: "Save Changes?"; Yes posts, No cancels. False when the post
  /// failed: its message is shown and the edit stays.
  bool AskSaveChanges();
  void GoPrior();
  void GoNext();
  int RecNo() const { return FRecNo; }

  void done(int result) override;

protected:
  virtual void RefreshCaption();
  void RefreshViews();
  void RefreshNavigation();
  virtual void BindSearchActions() {}

  FieldDataLink* DataLink = nullptr;
  QTabWidget* PageControl = nullptr;
  TDBViewFormSelector* ViewFormSelector = nullptr;

private:
  void Move(bool forward);

  int FRecNo = 0;
  QAction* FPriorAction = nullptr;
  QAction* FNextAction = nullptr;
};
