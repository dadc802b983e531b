#pragma once

#include "convert/run/Outputer.h"

class TConvertStatus;

/// An outputer that listens to the five events of a converter's status.
class TConvertOutputer : public TOutputer {
public:
  using TOutputer::TOutputer;

  /// Not owned; it must outlive the binding.
  void SetStatus(TConvertStatus* status) noexcept { FStatus = status; }
  /// Points the status's events at this outputer's handlers; raises without a status.
  void Bind() override;

  virtual void DoError(TConvertStatus& sender) = 0;
  virtual void DoMessage(TConvertStatus& sender) = 0;
  virtual void DoStart(TConvertStatus& sender) = 0;
  virtual void DoFinish(TConvertStatus& sender) = 0;
  virtual void DoProgress(TConvertStatus& sender) = 0;

protected:
  TConvertStatus* FStatus = nullptr;
};
