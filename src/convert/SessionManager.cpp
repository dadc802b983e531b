/*
 * Confirms and saves task sessions through TSessionSaver, and keeps the saved-task list in a file
 * in the application's config folder, published through a shared pointer.
 */
#include "convert/SessionManager.h"

#include "base/LogUtils.h"
#include "base/MRUListFileStore.h"
#include "convert/BatchFileCreator.h"
#include "convert/TaskSession.h"
#include "platform/rtl/Files.h"

TSessionManager::TSessionManager()
    : SavedTasks(std::make_unique<TMRUListFileStore>(GetAppConfigFolder() + "saved_tasks.txt", kSavedTaskCount)) {
  PublishedSavedTasks = SavedTasks.get();
}

TSessionManager::~TSessionManager() {
  // Clears the published pointer only while it still points at this manager's list.
  if (PublishedSavedTasks == SavedTasks.get()) PublishedSavedTasks = nullptr;
}

bool TSessionManager::AskSaveChangedSession(TTaskSession& session) const {
  return TSessionSaver(session).ConfirmSave(Confirm);
}

bool TSessionManager::SaveSession(TTaskSession& session) const {
  TSessionSaver saver(session);
  saver.SaveWithDialog(SaveDialog);
  // Success is judged by the file on disk, so a cancelled dialog, an empty name or a missing file
  // all count as unsaved.
  const bool saved = !session.FileName.empty() && rtl::FileExists(session.FileName);
  if (saved && saver.MakeBatchFile && BatchFileCreator) BatchFileCreator->ExecuteForSession(session.FileName);
  return saved;
}
