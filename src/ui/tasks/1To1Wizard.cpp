/*
 * Shapes the one-to-one convert wizard, whose pages and step names depend on whether the source is
 * stored at a URL. With a URL source there are five pages and five names; otherwise there are four
 * of each, added in the same order so each page's index matches its step.
 */
#include "ui/tasks/1To1Wizard.h"

#include "convert/options/ConvertTypeOptions.h"
#include "ui/pages/SessionPageFactory.h"
#include "ui/wizard/WizardDlg.h"

T1To1Wizard::T1To1Wizard(std::unique_ptr<TConvertTypeOptions> options) : TConvertWizard(std::move(options)) { Build(); }

bool T1To1Wizard::FromUrl() const { return ConvertTypeOptions->SourceStoreType == "Url"; }

// Only the first page hides Back: the URL page when there is one, otherwise the source page.
void T1To1Wizard::CreateDialogs() {
  if (FromUrl()) {
    OpenUrlDlg = &AddPage(PageFactory->NewOpenUrlDlg(ConvertTypeOptions->SourceType));
    OpenUrlDlg->HideBackButton();
  }
  SourceDlg = &AddPage(PageFactory->NewOpenSourceDlg(*ConvertTypeOptions));
  if (!FromUrl()) SourceDlg->HideBackButton();
  TargetDlg = &AddPage(PageFactory->NewSetTargetDlg(*ConvertTypeOptions));
  SummaryDlg = &AddPage(PageFactory->NewSummaryDlg(*ConvertTypeOptions));
  OutputDlg = &AddPage(PageFactory->NewOutputDlg(*ConvertTypeOptions));
}

void T1To1Wizard::CreateStepNames() {
  if (FromUrl()) {
    StepNames.Add("Open Url");
    StepNames.Add("Config Source");
  } else {
    StepNames.Add("Open Source");
  }
  StepNames.Add("Set Target");
  StepNames.Add("Summary");
  StepNames.Add("Convert Data");
}
