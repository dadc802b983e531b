/*
 * Runs a session's conversion and offers the after-run buttons. Constructing the page replaces the
 * frame's Next and Cancel with Stop, Close, Save Session and View. LoadFromSession only marks a
 * start as pending; the next FormActivate asks and then runs the executor under RunBusy.
 * SetRunning switches the buttons between a running and an idle state. A Close during a run is
 * remembered in FCloseAfterRun and carried out once Execute returns.
 */
#include "ui/pages/OutputDlg.h"

#include "base/AppMode.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/run/ConvertSessionExecutor.h"
#include "convert/run/ProgressConvertOutputer.h"
#include "convert/session/SessionManager.h"
#include "convert/task/ConvertSession.h"
#include "ui/forms/Prompter.h"
#include "ui/pages/DestDataViewer.h"
#include "ui/pages/ProgressWidgets.h"
#include "ui/pages/SessionPageFactory.h"
#include "ui/published/PublishedClock.h"
#include "ui/published/PublishedSessionObjects.h"
#include "ui_OutputDlg.h"
#include "ui_WizardDlg.h"

#include <QPushButton>

// Delegates to the TOwnForm constructor for the executor, outputer and buttons, then builds and
// binds this class's own form.
TOutputDlg::TOutputDlg() : TOutputDlg(TOwnForm{}) {
  ui = std::make_unique<Ui::TOutputDlg>();
  ui->setupUi(&WorkPanel());
  BindControls({ui->pbConvert, ui->lblMessage, ui->lblNotify, ui->lblPercent, ui->memOutput});
}

TOutputDlg::TOutputDlg(TOwnForm)
    : FExecutor(std::make_unique<TConvertSessionExecutor>(PublishedClock())),
      FOutputer(std::make_unique<TProgressConvertOutputer>(PublishedClock())) {
  FExecutor->SetOutputer(FOutputer.get());
  AddButtons();
}

TOutputDlg::~TOutputDlg() = default;

void TOutputDlg::AddButtons() {
  DropFrameButton("btnNext");
  DropFrameButton("btnCancel");
  btnStop = &AddFrameButton("btnStop", "Stop");
  // Stop works only during a run, and View only after one; SetRunning switches both.
  btnStop->setEnabled(false);
  btnClose = &AddFrameButton("btnClose", "Close");
  btnClose->setToolTip("Close wizard and see import results");
  btnClose->setDefault(true);
  btnSaveConfig = &AddFrameButton("btnSaveConfig", "Save Session");
  btnView = &AddFrameButton("btnView", "View");
  btnView->setEnabled(false);
  connect(btnStop, &QPushButton::clicked, this, [this] { RunFrameSlot([this] { StopConverting(); }); });
  connect(btnClose, &QPushButton::clicked, this, [this] { RunFrameSlot([this] { CloseClick(); }); });
  connect(btnSaveConfig, &QPushButton::clicked, this, [this] { RunFrameSlot([this] { SaveConfigClick(); }); });
  connect(btnView, &QPushButton::clicked, this, [this] { RunFrameSlot([this] { ViewClick(); }); });
}

// Precondition for any run: SetRunning(false) flushes FMemo, which exists only after this call.
void TOutputDlg::BindControls(const TRunControls& controls) {
  FDisplay = std::make_unique<TProgressDisplay>(*controls.ProgressBar, *controls.MessageLabel, *controls.NotifyLabel,
                                                *controls.PercentLabel);
  FMemo = std::make_unique<TMemoWidget>(*controls.Memo);
  FOutputer->SetControls(&FDisplay->Bar, &FDisplay->Status, &FDisplay->Message, &FDisplay->Percent, FMemo.get());
}

void TOutputDlg::LoadFromSession() { StartPending = true; }

void TOutputDlg::FormActivate() {
  // Activating keeps an activation during the question or the run from asking again.
  if (!StartPending || Activating) return;
  Activating = true;
  try {
    if (GetPrompter().Confirm("Start Converting?")) StartConverting();
  } catch (...) {
    Activating = false;
    StartPending = false;
    throw;
  }
  Activating = false;
  StartPending = false;
}

void TOutputDlg::SetRunning(bool running) {
  Running = running;
  // A finished run shows all its lines.
  if (!running) FMemo->Flush();
  Frame().btnBack->setEnabled(!running);
  btnClose->setEnabled(!running);
  btnSaveConfig->setEnabled(!running);
  btnView->setEnabled(!running);
  btnStop->setEnabled(running);
}

void TOutputDlg::StartConverting() {
  // A second start during a run is ignored.
  if (Running) return;
  FCloseAfterRun = false;
  SetRunning(true);
  try {
    RunBusy(
        [this] {
          FExecutor->SetSession(Session);
          FExecutor->SetWindowed(IsGUIMode());
          FExecutor->Execute();
        },
        [this] { StopConverting(); });
  } catch (...) {
    // After a failed run the buttons are freed, but a Close requested during that run is not
    // carried out.
    SetRunning(false);
    throw;
  }
  SetRunning(false);
  // A Close clicked during the run is completed here, after Execute has returned.
  if (FCloseAfterRun) CloseClick();
}

void TOutputDlg::StopConverting() {
  FExecutor->Stop();
  // Close is enabled during a run so it can request stop-then-close.
  btnClose->setEnabled(true);
}

void TOutputDlg::CloseClick() {
  if (Running) {
    // The run ends at its next check; the page closes once it has returned.
    FCloseAfterRun = true;
    StopConverting();
    return;
  }
  // Only a cancelled or failed save keeps the page open.
  TSessionManager* manager = PublishedSessionManager;
  // Without a session manager or a session, the page closes at once.
  if (manager && Session && manager->AskSaveChangedSession(*Session) && !manager->SaveSessionNow(*Session)) return;
  CloseWizard();
}

void TOutputDlg::SaveConfigClick() {
  if (PublishedSessionManager && Session) PublishedSessionManager->SaveSession(*Session);
}

void TOutputDlg::ViewClick() {
  // The viewer is made on the first View click for the destination type at that time, and is
  // reused afterwards.
  if (!FViewer) FViewer = PublishedSessionPageFactory().NewDestDataViewer(Session->ConvertTypeOptions->DestType);
  FViewer->View(*Session->DestSetOptions->DestOptions);
}
