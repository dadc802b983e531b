/*
 * Modal window that runs the SQL text as it stands in the editor through the table creator.
 * ShowSql resets the outcome before each showing. Execute records "created" and closes on success,
 * or records "failed" and stays open for another try. Cancel records "canceled".
 */
#include "ui/tables/TableCreateExecuteForm.h"

#include "db/schema/TableCreator.h"
#include "db/sql/SqlExecutor.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "ui/forms/Prompter.h"
#include "ui_TableCreateExecuteForm.h"

#include <QPushButton>

TTableCreateExecuteForm::TTableCreateExecuteForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TTableCreateExecuteForm>()) {
  ui->setupUi(this);
  ui->edtSql->UseSqlLexer();
  connect(ui->BitBtn1, &QPushButton::clicked, this, &TTableCreateExecuteForm::ExecuteClick);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &TTableCreateExecuteForm::CancelClick);
}

TTableCreateExecuteForm::~TTableCreateExecuteForm() = default;

void TTableCreateExecuteForm::ShowSql(const std::string& sql) {
  FResult.clear();
  FHadFailure = false;
  ui->edtSql->SetBytes(sql);
  exec();
}

void TTableCreateExecuteForm::ExecuteClick() {
  try {
    if (!FTableCreator) throw rtl::EUsageError("TTableCreateExecuteForm", "no table creator");
    // The edited text is run, not the sql passed to ShowSql.
    if (FTableCreator->ExecuteSql(ui->edtSql->Bytes())) {
      FResult = kCreated;
      accept();
      return;
    }
    // A false result without an exception shows no message here, but still counts as a failure.
    FResult = kFailed;
  } catch (const std::exception& error) {
    FResult = kFailed;
    GetPrompter().ShowMessage(TMessageKind::Error, FailureMessage(error));
  }
  // Reached on both failure paths. The flag stays set even if a later retry succeeds within the
  // same showing.
  FHadFailure = true;
}

std::string TTableCreateExecuteForm::FailureMessage(const std::exception& error) const {
  const auto* databaseError = dynamic_cast<const rtl::EDatabaseError*>(&error);
  const TSqlExecutor* executor = FTableCreator ? FTableCreator->SqlExecutor() : nullptr;
  const int ran = executor ? executor->ExecutedStatements() : 0;
  // For example, a non-database error or zero statements run gives only the server text, while
  // three statements run ends with "The 3 statements before it ran."
  if (!databaseError || ran == 0) return error.what();
  return std::string(error.what()) + "\n\nThe statement that failed:\n" + databaseError->Statement() + "\n\n" +
         (ran == 1 ? std::string("The statement before it ran.")
                   : "The " + rtl::IntToStr(ran) + " statements before it ran.");
}

void TTableCreateExecuteForm::CancelClick() {
  FResult = kCanceled;
  reject();
}
