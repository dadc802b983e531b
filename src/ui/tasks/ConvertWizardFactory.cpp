/*
 * Picks a wizard class from the shape the convert-type options report, then runs it over a main
 * window. NewWizard tests the shapes in the order 1-to-1, N-to-1, N-to-N, hands the options to the
 * chosen wizard and raises for anything else. Run and RunFromSessionFile both build through
 * NewWizard, attach the main form and start the wizard. A scope guard in the anonymous namespace
 * raises and activates the main form's window when either run returns or raises.
 */
#include "ui/tasks/ConvertWizardFactory.h"

#include "base/log/Log.h"
#include "base/log/Logger.h"
#include "convert/options/ConvertTypeOptions.h"
#include "platform/rtl/Exception.h"
#include "ui/pages/SessionPageFactory.h"
#include "ui/tasks/1To1Wizard.h"
#include "ui/tasks/NTo1Wizard.h"
#include "ui/tasks/NToNWizard.h"

#include <QWidget>

namespace {

/// Brings the main form to the front when the wizard is gone, however it ended.
class TMainFormToFront {
public:
  // mainForm may be null; the destructor then does nothing.
  explicit TMainFormToFront(QWidget* mainForm) : FMainForm(mainForm) {}
  ~TMainFormToFront() {
    if (!FMainForm) return;
    FMainForm->window()->raise();
    FMainForm->window()->activateWindow();
  }
  TMainFormToFront(const TMainFormToFront&) = delete;
  TMainFormToFront& operator=(const TMainFormToFront&) = delete;

private:
  QWidget* FMainForm;
};

} // namespace

std::unique_ptr<TConvertWizard> TConvertWizardFactory::NewWizard(std::unique_ptr<TConvertTypeOptions> options) {
  // options must not be null, because it is dereferenced for this log line before any shape test.
  TLog::GetDefaultLogger().Debug("NewWizard, ConvertTypeOptions, " + options->AsString());
  if (options->Is1To1()) {
    // The open-URL page downloads into a file that the next page reads.
    if (options->SourceStoreType == "Url" && !PublishedSessionPageFactory().IsFileItemType(options->SourceType))
      throw rtl::EUserError("NewWizard Error: source store type Url needs a file source, " + options->AsString());
    return std::make_unique<T1To1Wizard>(std::move(options));
  }
  if (options->IsNTo1()) return std::make_unique<TNTo1Wizard>(std::move(options));
  if (options->IsNToN()) return std::make_unique<TNToNWizard>(std::move(options));
  throw rtl::EUserError("NewWizard Error");
}

void TConvertWizardFactory::Run(std::unique_ptr<TConvertTypeOptions> options, QWidget* mainForm) {
  // Declared before the wizard, so it is destroyed after it: the wizard is gone before the main
  // window comes forward, also when NewWizard or the run raises.
  const TMainFormToFront toFront(mainForm);
  const std::unique_ptr<TConvertWizard> wizard = NewWizard(std::move(options));
  wizard->SetMainForm(mainForm);
  wizard->Run();
}

void TConvertWizardFactory::RunFromSessionFile(const std::string& fileName,
                                               std::unique_ptr<TConvertTypeOptions> options, QWidget* mainForm) {
  const TMainFormToFront toFront(mainForm);
  const std::unique_ptr<TConvertWizard> wizard = NewWizard(std::move(options));
  wizard->SetMainForm(mainForm);
  wizard->RunFromSessionFile(fileName);
}
