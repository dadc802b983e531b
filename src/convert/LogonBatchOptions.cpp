/*
 * Adds the source and target database logons to batch validation and batch file creation; a null
 * logon is skipped.
 */
#include "convert/LogonBatchOptions.h"

#include "db/logon/DBLogonOption.h"

bool TLogonBatchOptions::Validate() {
  // Source is checked first, so its message wins when both fail; the base check runs only when
  // both logons pass.
  for (TDBLogonOption* logon : {SourceLogonOption, TargetLogonOption}) {
    if (logon && !logon->Validate()) {
      ErrorText = logon->ErrorMessage;
      return false;
    }
  }
  return TBatchOptions::Validate();
}

void TLogonBatchOptions::CreateBatchFile() {
  if (SourceLogonOption) SourceLogonOption->SaveToIni(SessionFile, "SourceDB");
  if (TargetLogonOption) TargetLogonOption->SaveToIni(SessionFile, "TargetDB");
  TBatchOptions::CreateBatchFile();
}
