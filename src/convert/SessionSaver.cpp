/*
 * Turns a session into a save prompt and a save-dialog request, and writes the session file only
 * when the dialog accepts.
 */
#include "convert/SessionSaver.h"

#include "convert/TaskSession.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StringReplace.h"

bool TSessionSaver::ConfirmSave(const TConfirmQuestion& confirm) const {
  // A blank or unmodified session is never offered for saving, and the callback is not called.
  if (Session.IsBlank() || !Session.IsModified()) return false;
  return confirm("Save changed session now?" + std::string(rtl::CRLF) + Session.GetCaption());
}

void TSessionSaver::SaveWithDialog(const TSessionSaveDialog& dialog) {
  TSessionSaveRequest request;
  request.FileName = Session.FileName;
  request.Filter = Session.Filter;
  request.DefaultExt = Session.DefaultExt;
  // The caption's line breaks become two spaces, so the dialog's title stays on one line.
  request.Description = "Save Session (" + rtl::StringReplace(Session.GetCaption(), rtl::CRLF, "  ") + ")";
  const bool saved = dialog(request);
  if (saved) Session.SaveToFile(request.FileName);
  // Copied even when the dialog is cancelled; SaveSession checks the file on disk before it acts
  // on this flag.
  MakeBatchFile = request.MakeBatchFile;
}
