/*
 * Sets up the table-source page from the logged-on source database's dictionary and previews the
 * chosen table through the session's data reader. The constructor lists schemas and tables, but no
 * preview appears until LoadFromSession binds the reader; until then ShowPreview leaves an empty
 * grid. Changes to schema, "Show Views" and table run through ShowingErrors, so a failing list or
 * preview empties the grid and shows the error's message. SaveToSession writes the three choices
 * back to the table source options.
 */
#include "ui/pages/OpenTableDlg.h"

#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "db/DBObjectFactory.h"
#include "db/dialects/DBHelper.h"
#include "db/schema/DBDictionary.h"
#include "platform/rtl/Exception.h"
#include "ui/data/NameComboBox.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/Prompter.h"
#include "ui/pages/SourcePageLogic.h"
#include "ui/pages/SourceSchemaControls.h"
#include "ui/published/DBGlobalStore.h"
#include "ui/wizard/WizardGridModel.h"
#include "ui_OpenTableDlg.h"

#include <QSignalBlocker>

namespace {

// Throws a user error instead of returning, so a page cannot be built without a logged-on source
// database.
TDBObjectFactory& SourceFactory() {
  if (!TDBGlobalStore::SourceDBObjectFactory) throw rtl::EUserError("No source database is logged on");
  return *TDBGlobalStore::SourceDBObjectFactory;
}

} // namespace

// Both members come from the same global factory; the dictionary is held by reference, not copied
// into the page.
TOpenTableDlg::TOpenTableDlg()
    : ui(std::make_unique<Ui::TOpenTableDlg>()), FDictionary(SourceFactory().GetDictionary()),
      FHelper(TDBObjectFactory::CreateDBHelper(SourceFactory().GetDBType())) {
  ui->setupUi(&AddWorkForm());
  ShowSchemas(*ui->lblSourceSchema, *ui->cbbSourceSchema, FDictionary);
  // Filled before the signals are connected, so the first listing starts no preview.
  FillTables();
  connect(ui->cbbSourceSchema, &QComboBox::currentIndexChanged, this,
          [this] { ShowingErrors([this] { RefreshTables(); }); });
  connect(ui->chkShowViews, &QCheckBox::toggled, this, [this] { ShowingErrors([this] { RefreshTables(); }); });
  connect(ui->cbbSourceTable, &QComboBox::currentIndexChanged, this,
          [this] { ShowingErrors([this] { ShowPreview(); }); });
}

TOpenTableDlg::~TOpenTableDlg() = default;

void TOpenTableDlg::ShowingErrors(const std::function<void()>& action) {
  RunShowingErrors([&] {
    try {
      action();
    } catch (...) {
      // Empties the rows before rethrowing, so no half-filled preview stays under the message
      // RunShowingErrors shows.
      ui->grdData->Model().SetRowCount(0);
      throw;
    }
  });
}

void TOpenTableDlg::FillTables() {
  // Blocks the table combo's change signal while it is refilled, so a refill never previews on its
  // own; RefreshTables previews once afterwards.
  const QSignalBlocker quiet(ui->cbbSourceTable);
  const std::string table = ComboName(*ui->cbbSourceTable);
  SetComboNames(*ui->cbbSourceTable,
                ListSourceTables(FDictionary, ComboName(*ui->cbbSourceSchema), ui->chkShowViews->isChecked()));
  SelectComboName(*ui->cbbSourceTable, table);
}

void TOpenTableDlg::RefreshTables() {
  FillTables();
  ShowPreview();
}

void TOpenTableDlg::ShowPreview() {
  TWizardGridModel& grid = ui->grdData->Model();
  const std::string table = ComboName(*ui->cbbSourceTable);
  // FReader is null until LoadFromSession, so an early change only clears the grid.
  if (table.empty() || !FReader) {
    grid.SetRowCount(0);
    grid.SetColumnCount(0);
    return;
  }
  PreviewSourceTable(*FReader, *FHelper, ComboName(*ui->cbbSourceSchema), table, grid);
}

void TOpenTableDlg::LoadFromSession() {
  // A reference dynamic_cast throws std::bad_cast when the session's source is no table source.
  FSourceOptions = &dynamic_cast<TTableSourceOptions&>(*Session->SourceSetOptions->SourceOptions);
  FReader = &UnwrapFilterReader(FSourceOptions->DataReader());
  if (!FromSession) return;
  {
    // All three blockers are needed: without them, setting schema, views and table would each list
    // or preview again. They end with the block, before the single preview below.
    const QSignalBlocker quietSchema(ui->cbbSourceSchema);
    const QSignalBlocker quietViews(ui->chkShowViews);
    const QSignalBlocker quietTable(ui->cbbSourceTable);
    if (FDictionary.HasSchemas()) SelectSchema(*ui->cbbSourceSchema, FSourceOptions->GetSchema());
    ui->chkShowViews->setChecked(FSourceOptions->GetShowViews());
    FillTables();
    SelectComboName(*ui->cbbSourceTable, FSourceOptions->GetTableName());
  }
  ShowingErrors([this] { ShowPreview(); });
}

bool TOpenTableDlg::ValidatePage() {
  // A schema must be chosen only when schemas are listed; an index of -1 means none is chosen.
  if (ui->cbbSourceSchema->count() > 0 && ui->cbbSourceSchema->currentIndex() < 0) {
    GetPrompter().ShowMessage(TMessageKind::Information, "choice or input schema name");
    ui->cbbSourceSchema->setFocus();
    return false;
  }
  if (ComboName(*ui->cbbSourceTable).empty()) {
    GetPrompter().ShowMessage(TMessageKind::Information, "choice or input table name");
    ui->cbbSourceTable->setFocus();
    return false;
  }
  return true;
}

void TOpenTableDlg::SaveToSession() {
  FSourceOptions->SetSchema(ComboName(*ui->cbbSourceSchema));
  FSourceOptions->SetTableName(ComboName(*ui->cbbSourceTable));
  FSourceOptions->SetShowViews(ui->chkShowViews->isChecked());
  FSourceOptions->Refresh();
}
