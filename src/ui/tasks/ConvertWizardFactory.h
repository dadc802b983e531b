#pragma once

#include <memory>
#include <string>

class QWidget;
class TConvertTypeOptions;
class TConvertWizard;

/// Chooses the wizard of a task's shape and runs it. The convert-type options pass into the
/// wizard on every path (they are freed with it, or at once when no wizard is made); errors go
/// to the caller.
class TConvertWizardFactory {
public:
  TConvertWizardFactory() = delete;

  /// One-to-one, N-to-1 or N-to-N; raises "NewWizard Error" for a task of none of the shapes and
  /// for a source stored at an address that is not a file.
  static std::unique_ptr<TConvertWizard> NewWizard(std::unique_ptr<TConvertTypeOptions> options);
  /// A new task; mainForm (may be null) is blocked while the wizard runs and brought to the front
  /// after it.
  static void Run(std::unique_ptr<TConvertTypeOptions> options, QWidget* mainForm);
  /// The task stored in fileName.
  static void RunFromSessionFile(const std::string& fileName, std::unique_ptr<TConvertTypeOptions> options,
                                 QWidget* mainForm);
};
