#pragma once

#include "ui/wizard/WizardDlg.h"

#include <memory>
#include <string>

class QComboBox;
class QPlainTextEdit;
class QSpinBox;
class TFileNameEdit;
namespace Ui {
class TSimpleSummaryDlg;
} // namespace Ui

/// The summary page: what the task copies from where to where, and the run options (which rows,
/// the errors allowed, the log file). The log file is checked before Next: it must not be the
/// source's or the destination's data file or database, nor the session file, and it must be
/// writable.
class TSimpleSummaryDlg : public TWizardDlg {
  Q_OBJECT

public:
  TSimpleSummaryDlg();
  ~TSimpleSummaryDlg() override;

  void LoadFromSession() override;
  void SaveToSession() override;

  /// The refusal of the log file named, or empty when it can be used.
  std::string CheckLogFile(const std::string& logFile) const;

protected:
  /// The widgets of the run options, from the page's form.
  struct TSummaryControls {
    QPlainTextEdit* Summary;
    QComboBox* ConvertRows;
    QSpinBox* Rows;
    QSpinBox* SkipRows;
    QSpinBox* ErrorsToAllow;
    TFileNameEdit* LogFile;
  };

  /// For a page with a form of its own, which calls BindControls.
  struct TOwnForm {};
  explicit TSimpleSummaryDlg(TOwnForm);
  void BindControls(const TSummaryControls& controls);

  bool ValidatePage() override;

private:
  void ConvertRowsChange();
  /// A log file named without folder lies in the settings folder.
  static std::string LogFilePath(const std::string& name);

  std::unique_ptr<Ui::TSimpleSummaryDlg> ui;
  TSummaryControls FControls{};
};
