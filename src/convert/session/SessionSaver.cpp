/*
 * Asks whether to save a changed session and runs the save dialog for it, recording whether the
 * session was written and whether a batch file was wanted.
 */
#include "convert/session/SessionSaver.h"

#include "base/log/Log.h"
#include "base/log/Logger.h"
#include "convert/task/TaskSession.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StringReplace.h"

#include <filesystem>

namespace {

/// Whether the session differs from its file; one whose file cannot be read back is taken as
/// changed, so that the user can still save it.
bool IsModifiedOrUnreadable(const TTaskSession& session) {
  try {
    return session.IsModified();
  } catch (const std::exception& e) {
    // Only std::exception is caught; its message goes to the default logger.
    TLog::GetDefaultLogger().Error("Cannot compare the session with \"" + session.FileName + "\": " + e.what());
    return true;
  }
}

} // namespace

bool TSessionSaver::ConfirmSave(const TConfirmQuestion& confirm) const {
  // A blank session is never asked about, and IsModified is not called for it.
  if (Session.IsBlank() || !IsModifiedOrUnreadable(Session)) return false;
  return confirm("Save changed session now?" + std::string(rtl::CRLF) + Session.GetCaption());
}

void TSessionSaver::SaveWithDialog(const TSessionSaveDialog& dialog) {
  TSessionSaveRequest request;
  request.FileName = Session.FileName;
  request.Filter = Session.Filter;
  request.DefaultExt = Session.DefaultExt;
  // A two-line caption A CR LF B becomes Save Session (A  B), keeping the description on one line.
  request.Description = "Save Session (" + rtl::StringReplace(Session.GetCaption(), rtl::CRLF, "  ") + ")";
  // Reset first, so a cancelled or failed dialog leaves Written false.
  Written = false;
  const bool saved = dialog(request);
  // Copied even when the dialog is cancelled.
  MakeBatchFile = request.MakeBatchFile;
  if (!saved) return;
  try {
    Session.SaveToFile(request.FileName);
    Written = true;
  } catch (...) {
    MakeBatchFile = false;
    std::error_code ignored;
    // Only a file the dialog created is removed; the error_code overload keeps a failed removal
    // from replacing the original exception, which is then rethrown.
    if (request.CreatedFile) std::filesystem::remove(request.FileName, ignored);
    throw;
  }
}
