/*
 * Holds the shared logic of the batch-file dialogs, which point it at their own three file-name
 * edits through SetEdits. Until then the edit pointers are null, so SetSessionFile and
 * DeriveFileNames must come after it.
 */
#include "ui/dialogs/BatchFileCreateDlg.h"

#include "convert/session/BatchOptions.h"
#include "ui/forms/FileNameEdit.h"

TBatchFileCreateDlg::TBatchFileCreateDlg(QWidget* parent) : QDialog(parent) {}

TBatchFileCreateDlg::~TBatchFileCreateDlg() = default;

void TBatchFileCreateDlg::SetEdits(TFileNameEdit& sessionFile, TFileNameEdit& logFile, TFileNameEdit& batchFile) {
  edtSessionFile = &sessionFile;
  edtLogFile = &logFile;
  edtBatchFile = &batchFile;
}

void TBatchFileCreateDlg::SetSessionFile(const std::string& fileName) {
  edtSessionFile->setText(QString::fromStdString(fileName));
  DeriveFileNames();
  SetFileFilters();
}

void TBatchFileCreateDlg::DeriveFileNames() {
  std::string logFile;
  std::string batchFile;
  ::DeriveFileNames(edtSessionFile->text().toStdString(), logFile, batchFile);
  edtLogFile->setText(QString::fromStdString(logFile));
  edtBatchFile->setText(QString::fromStdString(batchFile));
}

void TBatchFileCreateDlg::SetBatchOptions(std::unique_ptr<TBatchOptions> options) {
  FBatchFileOptions = std::move(options);
}
