/*
 * Builds the Create Batch File dialog with new logon batch options, asking both getters for the
 * sides' current logons each time a dialog is made.
 */
#include "ui/dialogs/LogonBatchFileCreator.h"

#include "convert/session/LogonBatchOptions.h"
#include "ui/dialogs/SimpleBatchFileCreateDlg.h"

TLogonBatchFileCreator::TLogonBatchFileCreator(TLogonGetter sourceLogon, TLogonGetter targetLogon)
    : FSourceLogon(std::move(sourceLogon)), FTargetLogon(std::move(targetLogon)) {}

std::unique_ptr<TBatchFileCreateDialog> TLogonBatchFileCreator::CreateDialog() {
  auto dialog = std::make_unique<TSimpleBatchFileCreateDlg>();
  auto options = std::make_unique<TLogonBatchOptions>();
  // Either getter may give null for a side without a logon, and that null is stored as is.
  options->SourceLogonOption = FSourceLogon();
  options->TargetLogonOption = FTargetLogon();
  dialog->SetBatchOptions(std::move(options));
  return dialog;
}
