/*
 * A modal dialog that shows a log through a read-only TByteTextEdit.
 */
#include "ui/forms/LogViewerForm.h"

#include "ui_LogViewerForm.h"

TLogViewerForm::TLogViewerForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TLogViewerForm>()) {
  ui->setupUi(this);
  // SetBytes restores this read-only flag after filling, so the log stays read-only after every
  // SetLog.
  ui->memLog->SetReadOnly(true);
}

TLogViewerForm::~TLogViewerForm() = default;

void TLogViewerForm::SetLog(const std::string& text) { ui->memLog->SetBytes(text); }
