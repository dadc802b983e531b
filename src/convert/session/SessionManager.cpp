/*
 * Holds the saved-tasks list and passes the save question and save dialog to TSessionSaver,
 * offering the batch-file dialog once a save leaves a file on disk.
 */
#include "convert/session/SessionManager.h"

#include "base/log/LogUtils.h"
#include "base/mru/MRUListFileStore.h"
#include "convert/session/BatchFileCreator.h"
#include "convert/task/TaskSession.h"
#include "platform/rtl/Files.h"

TSessionManager::TSessionManager()
    : SavedTasks(std::make_unique<TMRUListFileStore>(GetAppConfigFolder() + "saved_tasks.txt", kSavedTaskCount)) {}

TSessionManager::~TSessionManager() = default;

bool TSessionManager::AskSaveChangedSession(TTaskSession& session) const {
  return TSessionSaver(session).ConfirmSave(Confirm);
}

bool TSessionManager::SaveSession(TTaskSession& session) const {
  TSessionSaver saver(session);
  SaveWithDialog(saver);
  // Tests the file rather than Written, so a cancelled dialog still counts for a session saved
  // earlier.
  return !session.FileName.empty() && rtl::FileExists(session.FileName);
}

bool TSessionManager::SaveSessionNow(TTaskSession& session) const {
  TSessionSaver saver(session);
  SaveWithDialog(saver);
  return saver.Written;
}

void TSessionManager::SaveWithDialog(TSessionSaver& saver) const {
  saver.SaveWithDialog(SaveDialog);
  const std::string& file = saver.Session.FileName;
  const bool saved = !file.empty() && rtl::FileExists(file);
  // A save that raised never gets here; the batch dialog also needs a creator set and the chosen
  // file present.
  if (saved && saver.MakeBatchFile && BatchFileCreator) BatchFileCreator->ExecuteForSession(file);
}
