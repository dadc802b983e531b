/*
 * Builds the first page of a set-of-tables task: a schema combo, a "Show Views" box, and a grid
 * with an Include check column beside a read-only name column. Changing the schema or the box
 * rebuilds the grid through FillTableList with every row checked. LoadFromSession instead restores
 * the schema and the box with their signals blocked, then builds the grid once, checking only the
 * stored items. SaveToSession writes the choice into the schema-choice options and then copies the
 * schema, the views flag and the first chosen item into the table source options.
 */
#include "ui/pages/SelectSourceDBSchemaDlg.h"

#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"
#include "platform/rtl/Exception.h"
#include "ui/data/NameComboBox.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/Prompter.h"
#include "ui/pages/SourcePageLogic.h"
#include "ui/pages/SourceSchemaControls.h"
#include "ui/published/DBGlobalStore.h"
#include "ui/wizard/GridRoutines.h"
#include "ui/wizard/WizardGridModel.h"
#include "ui_SelectSourceDBSchemaDlg.h"

#include <QSignalBlocker>

namespace {

constexpr int kIncludeColumn = 0;
constexpr int kTableColumn = 1;

TDBDictionary& SourceDictionary() {
  // A null factory raises a user error instead of being dereferenced, so construction stops before
  // setupUi runs.
  if (!TDBGlobalStore::SourceDBObjectFactory) throw rtl::EUserError("No source database is logged on");
  return TDBGlobalStore::SourceDBObjectFactory->GetDictionary();
}

std::vector<TGridColumn> TableListColumns() {
  TGridColumn include;
  include.Title = "Include";
  include.Kind = TGridColumnKind::Check;
  include.Width = 60;
  TGridColumn table;
  table.Title = "Table";
  table.Kind = TGridColumnKind::ReadOnly;
  table.Width = 200;
  return {include, table};
}

} // namespace

TSelectSourceDBSchemaDlg::TSelectSourceDBSchemaDlg()
    : ui(std::make_unique<Ui::TSelectSourceDBSchemaDlg>()), FDictionary(SourceDictionary()) {
  ui->setupUi(&AddWorkForm());
  DropFrameButton("btnBack");
  ui->grdTableList->Model().SetColumns(TableListColumns());
  ShowSchemas(*ui->lblSourceSchema, *ui->cbbSourceSchema, FDictionary);
  // The first listing runs before the slots are connected, so any index change made while the
  // schemas are filled cannot trigger a listing. An error here is not wrapped in RunShowingErrors
  // and leaves the constructor.
  RefreshTables();
  connect(ui->cbbSourceSchema, &QComboBox::currentIndexChanged, this,
          [this] { RunShowingErrors([this] { RefreshTables(); }); });
  connect(ui->chkShowViews, &QCheckBox::toggled, this, [this] { RunShowingErrors([this] { RefreshTables(); }); });
  connect(ui->btnSelectAll, &QPushButton::clicked, this,
          [this] { CheckAllRows(ui->grdTableList->Model(), kIncludeColumn); });
  connect(ui->btnSelectNone, &QPushButton::clicked, this,
          [this] { UncheckAllRows(ui->grdTableList->Model(), kIncludeColumn); });
}

TSelectSourceDBSchemaDlg::~TSelectSourceDBSchemaDlg() = default;

void TSelectSourceDBSchemaDlg::RefreshTables() { FillTableList(nullptr); }

void TSelectSourceDBSchemaDlg::FillTableList(const rtl::StringList* keep) {
  TWizardGridModel& grid = ui->grdTableList->Model();
  grid.SetRowCount(0);
  const bool showViews = ui->chkShowViews->isChecked();
  // The column title follows the box; for example, with the box checked the title reads
  // "Table/View".
  grid.SetTitle(kTableColumn, showViews ? "Table/View" : "Table");
  const TTableChecks checks =
      CheckTables(ListSourceTables(FDictionary, ComboName(*ui->cbbSourceSchema), showViews), keep);
  grid.SetRowCount(checks.Names.Count());
  for (int row = 0; row < checks.Names.Count(); ++row) {
    // Check cells hold the text "1" or "0", which IsChecked reads back in CheckedNames.
    grid.SetCell(kIncludeColumn, row, checks.Checked[static_cast<std::size_t>(row)] ? "1" : "0");
    grid.SetCell(kTableColumn, row, checks.Names[row]);
  }
}

rtl::StringList TSelectSourceDBSchemaDlg::CheckedNames() const {
  const TWizardGridModel& grid = ui->grdTableList->Model();
  rtl::StringList names;
  for (int row = 0; row < grid.RowCount(); ++row)
    if (grid.IsChecked(kIncludeColumn, row)) names.Add(grid.Cell(kTableColumn, row));
  return names;
}

void TSelectSourceDBSchemaDlg::LoadFromSession() {
  FSourceSet = &dynamic_cast<TNItemSourceSetOptions&>(*Session->SourceSetOptions);
  FChoice = &dynamic_cast<TSchemaChoiceOptions&>(*FSourceSet->ChoiceOptions);
  FSourceOptions = &dynamic_cast<TTableSourceOptions&>(*FSourceSet->SourceOptions);
  if (!FromSession) return;
  {
    // Without the blockers, setting the schema and the box would each relist with every row
    // checked and lose the stored selection. Both unblock at the closing brace, before the single
    // FillTableList call.
    const QSignalBlocker quietSchema(ui->cbbSourceSchema);
    const QSignalBlocker quietViews(ui->chkShowViews);
    // A stored schema is applied only when the dictionary has schemas.
    if (FDictionary.HasSchemas()) SelectSchema(*ui->cbbSourceSchema, FChoice->GetSchema());
    ui->chkShowViews->setChecked(FChoice->GetShowViews());
  }
  FillTableList(&FChoice->GetSelectedItems());
}

bool TSelectSourceDBSchemaDlg::ValidatePage() {
  // The check fails only when the combo has entries but none is current; an empty combo for a
  // schemaless database passes.
  if (ui->cbbSourceSchema->count() > 0 && ui->cbbSourceSchema->currentIndex() < 0) {
    GetPrompter().ShowMessage(TMessageKind::Information, "choice or input schema name");
    ui->cbbSourceSchema->setFocus();
    return false;
  }
  if (CheckedNames().Empty()) {
    GetPrompter().ShowMessage(TMessageKind::Information, "please select tables");
    ui->grdTableList->setFocus();
    return false;
  }
  return true;
}

void TSelectSourceDBSchemaDlg::SaveToSession() {
  FChoice->SetSchema(ComboName(*ui->cbbSourceSchema));
  FChoice->SetShowViews(ui->chkShowViews->isChecked());
  FChoice->SetSelectedItems(CheckedNames());
  FSourceSet->Refresh();
  FSourceOptions->SetSchema(FChoice->GetSchema());
  // Both models keep "ShowViews" under the same key; the table options must not store it false.
  FSourceOptions->SetShowViews(FChoice->GetShowViews());
  // The table source options point at a single table, namely the first checked one.
  FSourceOptions->SetTableName(FChoice->GetFirstItemName());
  FSourceOptions->Refresh();
}
