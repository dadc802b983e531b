/*
 * Extends the single-item run page with a second progress display that counts items. The base is
 * built with TOwnForm, so this page binds its own form's run controls and gives the executor a
 * batch outputer on that second display. The unit of the item count comes from the item noun of
 * the task's source type.
 */
#include "ui/pages/OutputAllDlg.h"

#include "convert/options/ConvertTypeOptions.h"
#include "convert/run/ConvertSessionExecutor.h"
#include "convert/run/ProgressBatchOutputer.h"
#include "convert/task/ConvertSession.h"
#include "ui/pages/ProgressWidgets.h"
#include "ui/published/PublishedClock.h"
#include "ui/published/PublishedSessionObjects.h"
#include "ui_OutputAllDlg.h"

namespace {

// A null options pointer is passed on as an empty source type.
std::string ItemNoun(const TConvertTypeOptions* options) { return GetItemNoun(options ? options->SourceType : ""); }

} // namespace

TOutputAllDlg::TOutputAllDlg()
    : TOutputDlg(TOwnForm{}), ui(std::make_unique<Ui::TOutputAllDlg>()),
      FBatchOutputer(std::make_unique<TProgressBatchOutputer>(PublishedClock())) {
  ui->setupUi(&WorkPanel());
  // Must come before any run: the base reports progress and run lines only to the controls bound
  // here.
  BindControls({ui->pbConvert, ui->lblMessage, ui->lblNotify, ui->lblPercent, ui->memOutput});
  FBatchDisplay =
      std::make_unique<TProgressDisplay>(*ui->pbBatch, *ui->lblBatchMessage, *ui->lblBatchNotify, *ui->lblBatchPercent);
  // CurrentConvertTypeOptions may still be null here; LoadFromSession sets the unit again from the
  // session.
  FBatchOutputer->SetControls(&FBatchDisplay->Bar, &FBatchDisplay->Status, &FBatchDisplay->Message,
                              &FBatchDisplay->Percent, ItemNoun(CurrentConvertTypeOptions));
  Executor().SetBatchOutputer(FBatchOutputer.get());
}

TOutputAllDlg::~TOutputAllDlg() = default;

void TOutputAllDlg::LoadFromSession() {
  TOutputDlg::LoadFromSession();
  // A page made before its task was published learns the noun from its session.
  if (Session) FBatchOutputer->Monitor().SetUnit(ItemNoun(Session->ConvertTypeOptions.get()));
}
