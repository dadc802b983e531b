/*
 * Drives the modal dialog of a field editor: the selector's current page shows the link's field,
 * and Prior and Next move the DataSource's row. SetPageControl must come before
 * SetViewFormSelector, which hands the page control on and creates the pages. Every row move and
 * close first has the page apply its text to the link, then asks to save through AskSaveChanges. A
 * Post that fails stops the move or close. Rebinding always runs Unbind, BeforeBind, Bind and
 * BindSearchActions in that order.
 */
#include "ui/data/FieldEditForm.h"

#include "ui/data/DBViewForm.h"
#include "ui/data/DBViewFormSelector.h"
#include "ui/data/DataSource.h"
#include "ui/data/FieldDataLink.h"
#include "ui/forms/Prompter.h"

#include <QAction>
#include <QTabWidget>

TFieldEditForm::TFieldEditForm(QWidget* parent) : QDialog(parent) {}

void TFieldEditForm::SetDataLink(FieldDataLink* link) { DataLink = link; }

void TFieldEditForm::SetViewFormSelector(TDBViewFormSelector* selector) {
  ViewFormSelector = selector;
  ViewFormSelector->SetPageControl(PageControl);
  ViewFormSelector->CreateViewForms();
}

void TFieldEditForm::SetPageControl(QTabWidget* pageControl) {
  PageControl = pageControl;
  // The new page shows the value with what the page before handed over.
  connect(pageControl, &QTabWidget::currentChanged, this, [this](int) {
    // Changing the page rebinds the new page so it shows the link's current value, including a
    // pending edit.
    if (ViewFormSelector && DataLink) RefreshViews();
  });
}

void TFieldEditForm::SetPriorAction(QAction* action) {
  FPriorAction = action;
  connect(action, &QAction::triggered, this, &TFieldEditForm::GoPrior);
}

void TFieldEditForm::SetNextAction(QAction* action) {
  FNextAction = action;
  connect(action, &QAction::triggered, this, &TFieldEditForm::GoNext);
}

bool TFieldEditForm::Open() {
  if (!DataLink || !DataLink->Source()) return false;
  // An edit left over from an earlier showing is dropped before the row is shown.
  DataLink->Cancel();
  RefreshCaption();
  RefreshNavigation();
  return true;
}

bool TFieldEditForm::Execute() {
  if (!Open()) return false;
  exec();
  Finish();
  return true;
}

void TFieldEditForm::Finish() {
  // Unbinds only the current page.
  if (TDBViewForm* view = ViewFormSelector ? ViewFormSelector->GetCurrentForm() : nullptr) view->Unbind();
}

void TFieldEditForm::done(int result) {
  // The page's pending text reaches the link first, so the save question sees it.
  if (ViewFormSelector) ViewFormSelector->ApplyCurrent();
  // Returning without QDialog::done keeps the dialog open on the failed edit.
  if (!AskSaveChanges()) return;
  QDialog::done(result);
}

bool TFieldEditForm::AskSaveChanges() {
  if (!DataLink || !DataLink->Editing()) return true;
  if (!GetPrompter().AskYesNo("Save", "Save Changes?")) {
    DataLink->Cancel();
    return true;
  }
  try {
    DataLink->Post();
  } catch (const std::exception& e) {
    GetPrompter().ShowMessage(TMessageKind::Error, e.what());
    return false;
  }
  return true;
}

void TFieldEditForm::GoPrior() { Move(false); }
void TFieldEditForm::GoNext() { Move(true); }

void TFieldEditForm::Move(bool forward) {
  if (!DataLink || !DataLink->Source()) return;
  if (ViewFormSelector) ViewFormSelector->ApplyCurrent();
  if (!AskSaveChanges()) return;
  // The page lets go of the link before the row moves, so it does not show the old row's value.
  if (TDBViewForm* view = ViewFormSelector->GetCurrentForm()) view->Unbind();
  if (forward)
    DataLink->Source()->Next();
  else
    DataLink->Source()->Prior();
  // RecNo is taken after the move; Next may first have read more rows.
  FRecNo = DataLink->Source()->RecNo();
  RefreshViews();
  RefreshNavigation();
}

void TFieldEditForm::RefreshCaption() {
  FRecNo = DataLink->Source()->RecNo();
  RefreshViews();
  QString caption = "Column: " + QString::fromStdString(DataLink->FieldName());
  if (DataLink->ReadOnly()) caption += "  (ReadOnly)";
  setWindowTitle(caption);
}

void TFieldEditForm::RefreshViews() {
  TDBViewForm* view = ViewFormSelector ? ViewFormSelector->GetCurrentForm() : nullptr;
  if (!view) return;
  view->Unbind();
  ViewFormSelector->BeforeBind();
  view->Bind(DataLink);
  BindSearchActions();
  update();
}

void TFieldEditForm::RefreshNavigation() {
  const DataSource* source = DataLink ? DataLink->Source() : nullptr;
  if (FPriorAction) FPriorAction->setEnabled(source && !source->Bof());
  // Both actions are disabled when there is no source.
  if (FNextAction) FNextAction->setEnabled(source && !source->Eof());
}
