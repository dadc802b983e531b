#pragma once

#include "convert/session/SessionSaver.h"

#include <memory>

class TBatchFileCreator;
class TMRUListFileStore;
class TTaskSession;

/// Keeps the list of recently saved or opened session files ("saved_tasks.txt" in the settings
/// folder, 5 entries, newest first), which its owner hands to the session factory, and asks the
/// user to save changed sessions, with a batch file afterwards when asked for.
class TSessionManager {
public:
  TSessionManager();
  ~TSessionManager();
  TSessionManager(const TSessionManager&) = delete;
  TSessionManager& operator=(const TSessionManager&) = delete;

  static constexpr int kSavedTaskCount = 5;

  /// True only when the user confirms saving a changed, non-blank session.
  bool AskSaveChangedSession(TTaskSession& session) const;
  /// Runs the save dialog; true when the session's file exists afterwards (also after a
  /// cancelled dialog for a session saved before). When the user asked for a batch file and
  /// the file exists, the batch-file dialog follows.
  bool SaveSession(TTaskSession& session) const;
  /// SaveSession, but true only when the session was written now: a cancelled dialog gives
  /// false even for a session saved before, whose changes would otherwise be lost.
  bool SaveSessionNow(TTaskSession& session) const;

  /// Not owned; set by the application object.
  TBatchFileCreator* BatchFileCreator = nullptr;
  std::unique_ptr<TMRUListFileStore> SavedTasks;
  /// The question and the save dialog of the windows.
  TConfirmQuestion Confirm;
  TSessionSaveDialog SaveDialog;

private:
  /// The dialog, then the batch-file dialog when asked for and the file exists.
  void SaveWithDialog(TSessionSaver& saver) const;
};
