#pragma once

#include "convert/session/BatchFileCreator.h"

#include <functional>

class TDBLogonOption;

/// The application's batch-file creator: the "Create Batch File" dialog, whose batch file also
/// stores the two sides' logons in the session file.
class TLogonBatchFileCreator : public TBatchFileCreator {
public:
  /// Gives a side's logon option at the time a dialog is made; null for a side without one.
  using TLogonGetter = std::function<TDBLogonOption*()>;

  TLogonBatchFileCreator(TLogonGetter sourceLogon, TLogonGetter targetLogon);

  /// A new dialog (no window yet shown) with new logon batch options of the two sides.
  std::unique_ptr<TBatchFileCreateDialog> CreateDialog() override;

private:
  TLogonGetter FSourceLogon;
  TLogonGetter FTargetLogon;
};
