#include "ui/data/ViewDataForm.h"

#include "db/DBObjectFactory.h"
#include "db/ResultRows.h"
#include "db/schema/DBDictionary.h"
#include "db/transfer/FieldValueText.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Exception.h"
#include "ui/data/QueryTableModel.h"
#include "ui_ViewDataForm.h"

#include <QPushButton>

// Runs one statement through the chosen side's connection into a ResultRows store and shows it in
// a grid through a QueryTableModel, with the navigator bound to that grid. OpenSql rebuilds store
// and model from scratch on each call; ShowSql wraps it in a modal run and closes the result
// afterwards.
TViewDataForm::TViewDataForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TViewDataForm>()) {
  ui->setupUi(this);
  connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

TViewDataForm::~TViewDataForm() {
  // The grid lets go of the model before the model and its rows go.
  ui->grdData->setModel(nullptr);
}

void TViewDataForm::SetHelper(TDBObjectFactory& objectFactory) { ObjectFactory = &objectFactory; }

void TViewDataForm::OpenSql(const std::string& sql) {
  if (!ObjectFactory) throw rtl::EUsageError("TViewDataForm.ShowSql", "no connection");
  CloseSql();
  // The grid drops the old model, and the model is destroyed before the rows it refers to are
  // replaced.
  ui->grdData->setModel(nullptr);
  FModel.reset();
  FRows = std::make_unique<ResultRows>(ObjectFactory->GetConnection(), nullptr);
  const bool count = ObjectFactory->GetDictionary().CanQueryRecordCount(sql);
  FRows->Open(sql, count, QueryTableModel::kFetchStep);
  ui->txtCount->clear();
  // Only a non-negative record count is shown; otherwise the count field stays empty.
  if (FRows->RecordCount() >= 0) ui->txtCount->setText(QString::number(FRows->RecordCount()) + " Records");
  FModel = std::make_unique<QueryTableModel>(*FRows);
  std::vector<std::string> formats;
  SetNumberDisplayFormats(FRows->Fields(), formats);
  FModel->SetDisplayFormats(std::move(formats));
  ui->grdData->setModel(FModel.get());
  ui->grdData->FitColumns();
  ui->dbnvgr1->SetGrid(ui->grdData);
  // Selecting the first cell updates the navigator's buttons through the currentChanged connection
  // made in SetGrid.
  if (FModel->rowCount() > 0) ui->grdData->setCurrentIndex(FModel->index(0, 0));
}

bool TViewDataForm::ShowSql(const std::string& sql) {
  OpenSql(sql);
  exec();
  CloseSql();
  return true;
}

void TViewDataForm::CloseSql() {
  if (FRows) FRows->Close();
}
