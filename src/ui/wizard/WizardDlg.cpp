/*
 * Implements the wizard page window: it wires the frame's Back, Next and Cancel buttons, shows
 * pages and records how each was entered, and holds the busy-work state that decides how closing
 * behaves. Every button, Escape and close handler goes through RunFrameSlot, which passes errors
 * to RunGuarded and clears any wait cursor. A close normally flows RequestClose → CloseWizard →
 * OnCloseWizard.
 */
#include "ui/wizard/WizardDlg.h"

#include "base/AppVersion.h"
#include "platform/rtl/StringList.h"
#include "ui/forms/FormFunctions.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/Prompter.h"
#include "ui/wizard/WizardTree.h"
#include "ui_WizardDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

/// The page forms' step-list colour.
constexpr TColor kWizardTreeColor = 8404992;

void RestoreDefaultCursor() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

} // namespace

TWizardDlg::TWizardDlg() : frame(std::make_unique<Ui::TWizardDlg>()) {
  frame->setupUi(this);
  WizardTree = frame->WizardTree;
  WizardTree->SetColor(kWizardTreeColor);
  // When the window is resized, only the work side of the splitter stretches; the step list keeps
  // its hinted width.
  frame->Splitter1->setStretchFactor(1, 1);
  const int treeWidth = WizardTree->sizeHint().width();
  frame->Splitter1->setSizes({treeWidth, width() - treeWidth});
  setWindowModality(Qt::ApplicationModal);
  connect(frame->btnNext, &QPushButton::clicked, this, [this] {
    RunFrameSlot([this] {
      if (ValidatePage()) Next();
    });
  });
  connect(frame->btnBack, &QPushButton::clicked, this, [this] { RunFrameSlot([this] { Back(); }); });
  connect(frame->btnCancel, &QPushButton::clicked, this, [this] { RunFrameSlot([this] { Cancel(); }); });
}

TWizardDlg::~TWizardDlg() = default;

void TWizardDlg::RunFrameSlot(const std::function<void()>& action) {
  RunGuarded(action);
  RestoreDefaultCursor();
}

void TWizardDlg::Start(bool fromSession) {
  IsFirst = true;
  IsBack = false;
  FromSession = fromSession;
  LoadFromSession();
  Shown = true;
  ShowActive();
}

void TWizardDlg::ShowPage(bool isBack, bool fromSession, const QWidget& replaced) {
  IsBack = isBack;
  if (isBack) WasBack = true;
  FromSession = fromSession;
  // Going back skips loading, so the page keeps what it showed when it was left.
  if (!isBack) LoadFromSession();
  Shown = true;
  // The wizard is one window to the user: its place and size stay as the last page left them.
  resize(replaced.size());
  move(replaced.pos());
  ShowActive();
}

void TWizardDlg::ShowActive() {
  show();
  raise();
  activateWindow();
  // Several ShowActive calls made before the event loop runs queue only one FormActivate.
  if (FActivatePending) return;
  FActivatePending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        FActivatePending = false;
        if (isVisible()) RunFrameSlot([this] { FormActivate(); });
      },
      Qt::QueuedConnection);
}

void TWizardDlg::Next() {
  if (FBusy) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    SaveToSession();
    // The cursor is restored on both paths, so a save or OnNext that raises does not leave the
    // wait cursor up; the error still reaches the caller.
    if (OnNext) OnNext(*this);
  } catch (...) {
    RestoreDefaultCursor();
    throw;
  }
  RestoreDefaultCursor();
}

void TWizardDlg::Back() {
  if (FBusy) return;
  if (OnBack) OnBack(*this);
}

void TWizardDlg::Cancel() { CloseWizard(); }

void TWizardDlg::CloseWizard() {
  if (FBusy) {
    // Remembered so EndBusy closes the wizard once the work returns; a repeated close does not
    // call the stop function again.
    FCloseRequested = true;
    if (!FStopRequested) {
      FStopRequested = true;
      if (FStop) FStop();
    }
    return;
  }
  if (OnCloseWizard) OnCloseWizard(*this);
}

void TWizardDlg::RequestClose() {
  if (FAsking) return;
  // The question is asked only while work runs and has not yet been told to stop; after a stop
  // request, a close goes straight on.
  if (FBusy && !FStopRequested) {
    // A second close while the question is open asks nothing more.
    const QScopedValueRollback<bool> asking(FAsking, true);
    if (!GetPrompter().AskYesNo(std::string(kProductName), kTaskRunningClose)) return;
  }
  CloseWizard();
}

void TWizardDlg::HideBackButton() { FindComponentOrRaise<QWidget>(*this, "btnBack").hide(); }

void TWizardDlg::SetSteps(const rtl::StringList& stepNames, int index) {
  WizardTree->SetItems(stepNames);
  WizardTree->SetItemIndex(index);
  setWindowTitle(index >= 0 && index < stepNames.Count() ? QString::fromStdString(stepNames.Names(index)) : QString());
}

void TWizardDlg::RunBusy(const std::function<void()>& work, const std::function<void()>& stop) {
  if (FBusy) return;
  FBusy = true;
  FStopRequested = false;
  FCloseRequested = false;
  FStop = stop;
  try {
    work();
  } catch (...) {
    // EndBusy runs on both paths, so a close asked for during the work is carried out even when
    // the work raises.
    EndBusy();
    throw;
  }
  EndBusy();
}

void TWizardDlg::EndBusy() {
  // FBusy is cleared first, so the close below reaches OnCloseWizard instead of being held back
  // again.
  FBusy = false;
  FStop = nullptr;
  if (FCloseRequested) CloseWizard();
}

QWidget& TWizardDlg::WorkPanel() const { return *frame->pnlWork; }

QWidget& TWizardDlg::AddWorkForm() {
  auto* form = new QWidget(frame->pnlWork);
  auto* layout = new QVBoxLayout(frame->pnlWork);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(form);
  return *form;
}

void TWizardDlg::DropFrameButton(const std::string& name) {
  // Deleting the widget also takes it out of the bottom layout.
  delete &FindComponentOrRaise<QPushButton>(*frame->pnlBottom, name);
}

QPushButton& TWizardDlg::AddFrameButton(const std::string& name, const std::string& caption) {
  auto* button = new QPushButton(QString::fromStdString(caption), frame->pnlBottom);
  button->setObjectName(QString::fromStdString(name));
  button->setAutoDefault(false);
  frame->layBottom->addWidget(button);
  return *button;
}

void TWizardDlg::reject() {
  // Escape would otherwise only hide the dialog; here it takes the same close path as the close
  // button.
  RunFrameSlot([this] { RequestClose(); });
}

void TWizardDlg::closeEvent(QCloseEvent* event) {
  // The window never closes by itself; RequestClose decides, and the wizard is ended through
  // OnCloseWizard.
  event->ignore();
  RunFrameSlot([this] { RequestClose(); });
}
