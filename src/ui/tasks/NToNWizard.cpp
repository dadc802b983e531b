/*
 * Builds the N-to-N wizard's pages and step names. It uses NeedConfigSource from the N-to-1 wizard
 * to decide whether a configuration page follows the source-set page. The item-map page is the one
 * page here built without the convert-type options.
 */
#include "ui/tasks/NToNWizard.h"

#include "convert/options/ConvertTypeOptions.h"
#include "ui/pages/SessionPageFactory.h"
#include "ui/tasks/NTo1Wizard.h"
#include "ui/wizard/WizardDlg.h"

TNToNWizard::TNToNWizard(std::unique_ptr<TConvertTypeOptions> options) : TConvertWizard(std::move(options)) { Build(); }

void TNToNWizard::CreateDialogs() {
  // Recomputed in both builders, so the page list and the step list agree on whether the "Config
  // Source" step exists.
  NeedConfig = NeedConfigSource(*this);
  SourceSetDlg = &AddPage(PageFactory->NewSourceSetDlg(*ConvertTypeOptions));
  if (NeedConfig) ConfigSourceDlg = &AddPage(PageFactory->NewOpenSourceDlg(*ConvertTypeOptions));
  DestSetDlg = &AddPage(PageFactory->NewDestSetDlg(*ConvertTypeOptions));
  ItemMapDlg = &AddPage(PageFactory->NewItemMapDlg());
  SummaryDlg = &AddPage(PageFactory->NewSummaryDlg(*ConvertTypeOptions));
  OutputDlg = &AddPage(PageFactory->NewOutputDlg(*ConvertTypeOptions));
}

void TNToNWizard::CreateStepNames() {
  NeedConfig = NeedConfigSource(*this);
  StepNames.Add("Open Source Set");
  if (NeedConfig) StepNames.Add("Config Source");
  StepNames.Add("Set Target Set");
  StepNames.Add("Map Items");
  StepNames.Add("Summary");
  StepNames.Add("Convert Data");
}
