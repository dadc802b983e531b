#pragma once

#include <functional>
#include <string>

class TTaskSession;

/// What the save dialog is shown and what it gives back.
struct TSessionSaveRequest {
  /// In: the session's file; out: the file chosen.
  std::string FileName;
  std::string Filter;
  std::string DefaultExt;
  /// "Save Session (" + the session's caption on one line + ")".
  std::string Description;
  /// Out: the user left the dialog with the save-and-batch button.
  bool MakeBatchFile = false;
  /// Out: the dialog created FileName as an empty file to prove it can be written.
  bool CreatedFile = false;
};

/// Asks the user a Yes/No question; true for Yes.
using TConfirmQuestion = std::function<bool(const std::string& text)>;
/// Runs the save dialog; true when the user chose to save.
using TSessionSaveDialog = std::function<bool(TSessionSaveRequest& request)>;

/// Saves one session on the user's word.
class TSessionSaver {
public:
  explicit TSessionSaver(TTaskSession& session) : Session(session) {}

  /// True only for a session that is not blank, has unsaved changes, and whose saving the user
  /// confirms to "Save changed session now?" + CR LF + its caption. Nothing is asked otherwise.
  /// A session whose file cannot be reloaded (a dropped table, a lost connection) counts as
  /// changed; the reason is logged.
  bool ConfirmSave(const TConfirmQuestion& confirm) const;
  /// Runs the dialog on the session's file; when the user saves, the session is saved to the
  /// file chosen. MakeBatchFile tells whether a batch file was asked for. A failed save raises,
  /// after removing the empty file the dialog made.
  void SaveWithDialog(const TSessionSaveDialog& dialog);

  TTaskSession& Session;
  bool MakeBatchFile = false;
  /// The last SaveWithDialog wrote the session.
  bool Written = false;
};
