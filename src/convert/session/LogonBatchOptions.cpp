/*
 * Adds database logons to a batch job: each logon is checked, then written into the session file's
 * SourceDB and TargetDB sections before the script is made. Passwords not marked for saving can be
 * listed by side and then marked.
 */
#include "convert/session/LogonBatchOptions.h"

#include "db/logon/DBLogonOption.h"

bool TLogonBatchOptions::Validate() {
  for (TDBLogonOption* logon : {SourceLogonOption, TargetLogonOption}) {
    // A null logon is skipped; the first failing one ends the check with its own message, before
    // any name is checked.
    if (logon && !logon->Validate()) {
      ErrorText = logon->ErrorMessage;
      return false;
    }
  }
  return TBatchOptions::Validate();
}

void TLogonBatchOptions::CreateBatchFile() {
  // The logons go into the session file before the base class writes the script.
  if (SourceLogonOption) SourceLogonOption->SaveToIni(SessionFile, "SourceDB");
  if (TargetLogonOption) TargetLogonOption->SaveToIni(SessionFile, "TargetDB");
  TBatchOptions::CreateBatchFile();
}

namespace {

bool LacksSavedPassword(const TDBLogonOption* logon) {
  // An empty password is not reported, since there is nothing to save.
  return logon && !logon->SavePassword && !logon->Password.empty();
}

} // namespace

std::vector<std::string> TLogonBatchOptions::SidesWithoutSavedPassword() const {
  std::vector<std::string> sides;
  if (LacksSavedPassword(SourceLogonOption)) sides.emplace_back("Source DB");
  if (LacksSavedPassword(TargetLogonOption)) sides.emplace_back("Target DB");
  return sides;
}

void TLogonBatchOptions::SavePasswords() {
  for (TDBLogonOption* logon : {SourceLogonOption, TargetLogonOption})
    if (LacksSavedPassword(logon)) logon->SavePassword = true;
}
