/*
 * Creates a batch-file dialog through CreateDialog, optionally hands it a session file, runs it
 * and frees it on return.
 */
#include "convert/session/BatchFileCreator.h"

void TBatchFileCreator::Execute() { CreateDialog()->Execute(); }

void TBatchFileCreator::ExecuteForSession(const std::string& sessionFile) {
  const std::unique_ptr<TBatchFileCreateDialog> dialog = CreateDialog();
  dialog->SetSessionFile(sessionFile);
  dialog->Execute();
}
