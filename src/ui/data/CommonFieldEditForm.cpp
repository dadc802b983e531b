/*
 * Wires the field editor window's actions to where they act. File and font commands go to the
 * current view page through RunOnView; clipboard and undo commands are sent by slot name to
 * whichever widget has focus; the search actions trigger the matching actions the current page
 * offers. The tab bar is hidden, so pages change through the prior and next actions handed to the
 * base form. Load is enabled only while the data link can be written, and the status bar shows why
 * the data is read-only.
 */
#include "ui/data/CommonFieldEditForm.h"

#include "ui/data/DBViewForm.h"
#include "ui/data/DBViewFormSelector.h"
#include "ui/data/DataSource.h"
#include "ui/data/FieldDataLink.h"
#include "ui/data/QueryTableModel.h"
#include "ui/forms/Prompter.h"
#include "ui_CommonFieldEditForm.h"

#include <QApplication>
#include <QStatusBar>
#include <QTabBar>

TCommonFieldEditForm::TCommonFieldEditForm(QWidget* parent)
    : TFieldEditForm(parent), ui(std::make_unique<Ui::TCommonFieldEditForm>()) {
  ui->setupUi(this);
  ui->pgcData->tabBar()->hide();
  SetPriorAction(ui->actPrior);
  SetNextAction(ui->actNext);
  SetPageControl(ui->pgcData);
  // Captureless lambdas convert to the function pointer RunOnView takes.
  connect(ui->actLoad, &QAction::triggered, this, [this] { RunOnView([](TDBViewForm& v) { v.LoadFromFile(); }); });
  connect(ui->actSave, &QAction::triggered, this, [this] { RunOnView([](TDBViewForm& v) { v.SaveToFile(); }); });
  connect(ui->actFont, &QAction::triggered, this, [this] { RunOnView([](TDBViewForm& v) { v.ChooseFont(); }); });
  // invokeMethod calls the named slot on the focused widget; a widget lacking that slot is not
  // changed.
  connect(ui->actCut, &QAction::triggered, this, [this] { RunOnFocus("cut"); });
  connect(ui->actCopy, &QAction::triggered, this, [this] { RunOnFocus("copy"); });
  connect(ui->actPaste, &QAction::triggered, this, [this] { RunOnFocus("paste"); });
  connect(ui->actSelectAll, &QAction::triggered, this, [this] { RunOnFocus("selectAll"); });
  connect(ui->actUndo, &QAction::triggered, this, [this] { RunOnFocus("undo"); });
  for (QAction* action : {ui->actFind, ui->actFindNext, ui->actReplace})
    connect(action, &QAction::triggered, this, [this, action] {
      // Looked up at trigger time, since the current page can change after the connection is made.
      TDBViewForm* view = ViewFormSelector ? ViewFormSelector->GetCurrentForm() : nullptr;
      if (!view) return;
      QAction* offered = action == ui->actFind       ? view->FindAction()
                         : action == ui->actFindNext ? view->FindNextAction()
                                                     : view->ReplaceAction();
      // A page that offers no such action makes the click do nothing.
      if (offered) offered->trigger();
    });
}

TCommonFieldEditForm::~TCommonFieldEditForm() = default;

void TCommonFieldEditForm::SetDataLink(FieldDataLink* link) {
  TFieldEditForm::SetDataLink(link);
  // Load stays disabled without a link or with a read-only one.
  ui->actLoad->setEnabled(link && !link->ReadOnly());
}

void TCommonFieldEditForm::RefreshCaption() {
  TFieldEditForm::RefreshCaption();
  // Relies on DataLink being set by the time the caption is refreshed.
  ui->actLoad->setEnabled(!DataLink->ReadOnly());
  // With no source the reason is empty, which leaves the status bar blank.
  const std::string reason = DataLink->Source() ? DataLink->Source()->Model().ReadOnlyReason() : std::string();
  ui->stbMain->showMessage(QString::fromStdString(reason));
}

void TCommonFieldEditForm::BindSearchActions() {
  TDBViewForm* view = ViewFormSelector ? ViewFormSelector->GetCurrentForm() : nullptr;
  // Each search action is enabled only when the current page offers its counterpart.
  ui->actFind->setEnabled(view && view->FindAction());
  ui->actFindNext->setEnabled(view && view->FindNextAction());
  ui->actReplace->setEnabled(view && view->ReplaceAction());
}

void TCommonFieldEditForm::RunOnView(void (*command)(TDBViewForm&)) {
  TDBViewForm* view = ViewFormSelector ? ViewFormSelector->GetCurrentForm() : nullptr;
  if (!view) return;
  try {
    command(*view);
  } catch (const std::exception& e) {
    GetPrompter().ShowMessage(TMessageKind::Error, e.what());
  }
}

void TCommonFieldEditForm::RunOnFocus(const char* slot) {
  // With no focused widget nothing happens.
  if (QWidget* focus = QApplication::focusWidget()) QMetaObject::invokeMethod(focus, slot);
}
