/*
 * Opens each small dialog modally over the owner and destroys it once it closes. The start-task
 * dialog reads the session manager's saved tasks. The on-launch variant sets its flag before
 * showing, so it appears at most once per factory, even when the user picks nothing.
 */
#include "app/DialogFactory.h"

#include "app/ConvertApp.h"
#include "convert/session/SessionManager.h"
#include "ui/dialogs/AboutBoxDialog.h"
#include "ui/dialogs/NotifyUpdateDlg.h"
#include "ui/dialogs/StartTaskDlg.h"

void TDialogFactory::ShowAbout() {
  TAboutBoxDialog dialog(FOwner);
  dialog.exec();
}

std::string TDialogFactory::ShowStartTask() {
  TStartTaskDlg dialog(*TConvertApp::GetInstance().GetSessionManager().SavedTasks, FOwner);
  dialog.exec();
  return dialog.GetTaskCode();
}

std::string TDialogFactory::ShowStartTaskOnLaunch() {
  if (FStartTaskShown || !TStartTaskDlg::ShowOnLaunch()) return {};
  FStartTaskShown = true;
  return ShowStartTask();
}

void TDialogFactory::CheckUpdate() { TNotifyUpdateDlg::ManualCheck(FOwner); }

void TDialogFactory::AutoCheckUpdate() { TNotifyUpdateDlg::AutoCheck(FOwner); }
