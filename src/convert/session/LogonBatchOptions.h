#pragma once

#include "convert/session/BatchOptions.h"

class TDBLogonOption;

/// Batch options that also store the two logons in the session file, so that the unattended run
/// can log on from it.
class TLogonBatchOptions : public TBatchOptions {
public:
  /// A logon's own check first, source then target, then the names.
  bool Validate() override;
  /// Writes the logons into the session file (sections "SourceDB" and "TargetDB"; the file is
  /// kept private), then the batch file.
  void CreateBatchFile() override;
  /// A logon with a password that is not to be saved cannot be made by the script.
  std::vector<std::string> SidesWithoutSavedPassword() const override;
  void SavePasswords() override;

  /// Not owned; either may be null.
  TDBLogonOption* SourceLogonOption = nullptr;
  TDBLogonOption* TargetLogonOption = nullptr;
};
