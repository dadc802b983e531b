#pragma once

#include "convert/session/BatchFileCreator.h"

#include <QDialog>

#include <memory>
#include <string>

class TBatchOptions;
class TFileNameEdit;

/// The base of the batch-file dialogs: the three file-name edits of the concrete dialog, the
/// options they fill and whether a batch file was made.
class TBatchFileCreateDlg : public QDialog, public TBatchFileCreateDialog {
  Q_OBJECT

public:
  explicit TBatchFileCreateDlg(QWidget* parent = nullptr);
  ~TBatchFileCreateDlg() override;

  /// Shows the session file, proposes the log and batch file names, then sets the filters.
  void SetSessionFile(const std::string& fileName) override;
  /// The log and batch file names from the session file's name.
  void DeriveFileNames();
  /// The dialog owns the options from now on.
  void SetBatchOptions(std::unique_ptr<TBatchOptions> options);
  TBatchOptions* BatchFileOptions() const { return FBatchFileOptions.get(); }

  /// A batch file was made (and scheduled, when asked for).
  bool Done = false;

protected:
  virtual void SetFileFilters() = 0;
  /// The concrete dialog's edits.
  void SetEdits(TFileNameEdit& sessionFile, TFileNameEdit& logFile, TFileNameEdit& batchFile);

  TFileNameEdit* edtSessionFile = nullptr;
  TFileNameEdit* edtLogFile = nullptr;
  TFileNameEdit* edtBatchFile = nullptr;

private:
  std::unique_ptr<TBatchOptions> FBatchFileOptions;
};
