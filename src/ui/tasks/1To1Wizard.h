#pragma once

#include "ui/tasks/ConvertWizard.h"

/// One source item into one destination item: [open-URL page when the source is stored at an
/// address], open-source page, set-target page, summary, run.
class T1To1Wizard : public TConvertWizard {
public:
  explicit T1To1Wizard(std::unique_ptr<TConvertTypeOptions> options);

  TWizardDlg* OpenUrlDlg = nullptr;
  TWizardDlg* SourceDlg = nullptr;
  TWizardDlg* TargetDlg = nullptr;
  TWizardDlg* SummaryDlg = nullptr;
  TWizardDlg* OutputDlg = nullptr;

protected:
  void CreateDialogs() override;
  void CreateStepNames() override;

private:
  bool FromUrl() const;
};
