/*
 * Builds the tab pages of a field editor and finds the current one. Each page is made by a factory
 * call, handed to the tab widget and recorded in Forms, so a tab index doubles as an index into
 * Forms. Each of the two subclasses adds a single page and selects it.
 */
#include "ui/data/DBViewFormSelector.h"

#include "ui/data/DBViewForm.h"
#include "ui/data/DateDBViewForm.h"
#include "ui/data/MemoDBViewForm.h"

#include <QTabWidget>

void TDBViewFormSelector::ApplyCurrent() {
  TDBViewForm* form = GetCurrentForm();
  // Only a page with unapplied changes is asked to apply them.
  if (form && form->IsModified()) form->Apply();
}

void TDBViewFormSelector::AddViewForm(int /*imageIndex*/, const std::function<std::unique_ptr<TDBViewForm>()>& create) {
  std::unique_ptr<TDBViewForm> form = create();
  TDBViewForm* view = form.get();
  const QString caption = view->windowTitle();
  // addTab takes the page; release keeps the unique_ptr from deleting it.
  PageControl->addTab(form.release(), caption);
  view->setVisible(true);
  Forms.emplace_back(caption, view);
}

TDBViewForm* TDBViewFormSelector::GetCurrentForm() const {
  if (!PageControl) return nullptr;
  const int index = PageControl->currentIndex();
  // Index -1 (no tabs) or one past Forms gives null.
  if (index < 0 || index >= static_cast<int>(Forms.size())) return nullptr;
  return Forms[static_cast<std::size_t>(index)].second;
}

void TStringDBViewFormSelector::CreateViewForms() {
  AddViewForm(0, [] { return std::make_unique<TMemoDBViewForm>(); });
  PageControl->setCurrentIndex(0);
}

void TDateDBViewFormSelector::CreateViewForms() {
  AddViewForm(0, [] { return std::make_unique<TDateDBViewForm>(); });
  PageControl->setCurrentIndex(0);
}
