/*
 * Shows text read-only in a modal dialog. The memo is made read-only once at construction, and
 * SetText hands it the bytes. ShowInTextViewer builds a parentless viewer on the stack, sets its
 * caption, and blocks until the user closes it.
 */
#include "ui/forms/TextViewerForm.h"

#include "ui_TextViewerForm.h"

TTextViewerForm::TTextViewerForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TTextViewerForm>()) {
  ui->setupUi(this);
  ui->memLog->SetReadOnly(true);
}

TTextViewerForm::~TTextViewerForm() = default;

void TTextViewerForm::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void TTextViewerForm::SetText(const std::string& text) { ui->memLog->SetBytes(text); }

void TTextViewerForm::ShowText(const std::string& text) {
  SetText(text);
  exec();
}

void ShowInTextViewer(const std::string& caption, const std::string& text) {
  TTextViewerForm viewer;
  viewer.SetCaption(caption);
  viewer.ShowText(text);
}
