#pragma once

#include "ui/tasks/ConvertWizard.h"

/// A set of source items into one destination item: source-set page, [configuration page when
/// the items are files], set-target page, summary, run.
class TNTo1Wizard : public TConvertWizard {
public:
  explicit TNTo1Wizard(std::unique_ptr<TConvertTypeOptions> options);

  bool NeedConfig = false;
  TWizardDlg* SourceSetDlg = nullptr;
  TWizardDlg* ConfigSourceDlg = nullptr;
  TWizardDlg* TargetDlg = nullptr;
  TWizardDlg* SummaryDlg = nullptr;
  TWizardDlg* OutputDlg = nullptr;

protected:
  void CreateDialogs() override;
  void CreateStepNames() override;
};

/// Whether the members of the wizard's source set are files that need their configuration page.
bool NeedConfigSource(const TConvertWizard& wizard);
