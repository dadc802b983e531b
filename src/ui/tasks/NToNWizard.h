#pragma once

#include "ui/tasks/ConvertWizard.h"

/// A set of source items, each into its own destination item: source-set page, [configuration
/// page when the items are files], destination-set page, item map, summary, run.
class TNToNWizard : public TConvertWizard {
public:
  explicit TNToNWizard(std::unique_ptr<TConvertTypeOptions> options);

  bool NeedConfig = false;
  TWizardDlg* SourceSetDlg = nullptr;
  TWizardDlg* ConfigSourceDlg = nullptr;
  TWizardDlg* DestSetDlg = nullptr;
  TWizardDlg* ItemMapDlg = nullptr;
  TWizardDlg* SummaryDlg = nullptr;
  TWizardDlg* OutputDlg = nullptr;

protected:
  void CreateDialogs() override;
  void CreateStepNames() override;
};
