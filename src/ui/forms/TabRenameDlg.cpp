/*
 * Runs a modal rename dialog. Execute puts the current name into the label and the edit and
 * selects it. The OK and Cancel handlers bound in the constructor set FConfirmed before closing,
 * so Execute returns whether OK was pressed.
 */
#include "ui/forms/TabRenameDlg.h"

#include "ui_TabRenameDlg.h"

TTabRenameDlg::TTabRenameDlg(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TTabRenameDlg>()) {
  ui->setupUi(this);
  connect(ui->OKBtn, &QPushButton::clicked, this, [this] {
    FConfirmed = true;
    accept();
  });
  connect(ui->CancelBtn, &QPushButton::clicked, this, [this] {
    FConfirmed = false;
    reject();
  });
}

TTabRenameDlg::~TTabRenameDlg() = default;

bool TTabRenameDlg::Execute(const std::string& currentName, std::string& newName) {
  ui->lblCurrentName->setText(QString::fromStdString(currentName));
  ui->edtNewName->setText(QString::fromStdString(currentName));
  ui->edtNewName->selectAll();
  ui->edtNewName->setFocus();
  // Reset on each run, so closing the window any other way than OK returns false even after an
  // earlier confirmed run.
  FConfirmed = false;
  exec();
  // newName is written even on cancel; only the returned flag tells whether to use it.
  newName = ui->edtNewName->text().toStdString();
  return FConfirmed;
}
