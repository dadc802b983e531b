/*
 * Builds the N-to-1 wizard's pages and the matching step names. The configuration page and its
 * step appear only when NeedConfigSource finds the source type, after StripSetSuffix, to be a file
 * item type.
 */
#include "ui/tasks/NTo1Wizard.h"

#include "convert/options/ConvertTypeOptions.h"
#include "ui/pages/SessionPageFactory.h"
#include "ui/wizard/WizardDlg.h"

bool NeedConfigSource(const TConvertWizard& wizard) {
  return wizard.PageFactory->IsFileItemType(StripSetSuffix(wizard.ConvertTypeOptions->SourceType));
}

TNTo1Wizard::TNTo1Wizard(std::unique_ptr<TConvertTypeOptions> options) : TConvertWizard(std::move(options)) { Build(); }

void TNTo1Wizard::CreateDialogs() {
  // Each builder computes NeedConfig itself, so the pages and the step names agree whichever of
  // the two runs first.
  NeedConfig = NeedConfigSource(*this);
  SourceSetDlg = &AddPage(PageFactory->NewSourceSetDlg(*ConvertTypeOptions));
  if (NeedConfig) ConfigSourceDlg = &AddPage(PageFactory->NewOpenSourceDlg(*ConvertTypeOptions));
  TargetDlg = &AddPage(PageFactory->NewSetTargetDlg(*ConvertTypeOptions));
  SummaryDlg = &AddPage(PageFactory->NewSummaryDlg(*ConvertTypeOptions));
  OutputDlg = &AddPage(PageFactory->NewOutputDlg(*ConvertTypeOptions));
}

void TNTo1Wizard::CreateStepNames() {
  NeedConfig = NeedConfigSource(*this);
  StepNames.Add("Open Source Set");
  if (NeedConfig) StepNames.Add("Config Source");
  StepNames.Add("Set Target");
  StepNames.Add("Summary");
  StepNames.Add("Convert Data");
}
