#pragma once

#include "base/text/TextFiles.h"
#include "ui/dialogs/BatchFileCreateDlg.h"

#include <memory>

namespace Ui {
class TSimpleBatchFileCreateDlg;
} // namespace Ui

/// "Create Batch File": the session file, the run's log file and the batch file (an sh script),
/// each chosen through its file dialog; OK writes the script, "Create & Schedule Task" also
/// hands it to the task scheduler named in the settings ("TaskScheduler").
class TSimpleBatchFileCreateDlg : public TBatchFileCreateDlg {
  Q_OBJECT

public:
  explicit TSimpleBatchFileCreateDlg(QWidget* parent = nullptr);
  ~TSimpleBatchFileCreateDlg() override;

  /// Shows the dialog modally; the result is Done.
  bool Execute() override;

  /// Where the new batch file is shown after OK.
  TTextViewerProc Viewer;

  Ui::TSimpleBatchFileCreateDlg& Controls() const { return *ui; }

protected:
  void SetFileFilters() override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

private:
  /// The edits' names into the options, checked, then the batch file written; false with a
  /// message when the check fails.
  bool ApplyAndCreate();
  /// Asks about logons the script could not make without a saved password: Yes has them saved,
  /// No goes on without, Cancel (or closing the question) makes nothing.
  bool AskToSavePasswords(TBatchOptions& options);
  void Create();
  void CreateAndSchedule();
  /// Runs the scheduler on the batch file; true when it ended with exit code 0, else the
  /// reason is shown.
  bool Schedule(const std::string& program);
  void SetScheduling(bool scheduling);

  std::unique_ptr<Ui::TSimpleBatchFileCreateDlg> ui;
  /// The scheduler is running: the dialog keeps painting but cannot be closed.
  bool FScheduling = false;
};
