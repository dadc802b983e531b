/*
 * Builds the page that sets one destination table. It shows schema and table combos read from the
 * published target's dictionary, and a load type whose update key appears only for keyed loads. It
 * offers a choice between the database table and an SQL file with its encoding, plus a grid that
 * maps source columns to table fields. TSetTableLogic, built on the same dictionary, holds the
 * source and destination options, looks tables up, maps columns automatically and saves the map;
 * the page moves values between it and the controls. LoadFromSession binds the options and then
 * either restores the stored values or preselects a table.
 */
#include "ui/pages/SetTableDlg.h"

#include "convert/dest/DestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/files/SqlWriter.h"
#include "convert/source/SourceOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/task/ConvertSession.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Files.h"
#include "ui/data/NameComboBox.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/Prompter.h"
#include "ui/pages/SetTableLogic.h"
#include "ui/published/DBGlobalStore.h"
#include "ui/tables/DestTableCreator.h"
#include "ui/wizard/GridRoutines.h"
#include "ui/wizard/WizardGridModel.h"
#include "ui/wizard/WizardStringGrid.h"
#include "ui_SetTableDlg.h"

#include <QRadioButton>
#include <QStyle>

namespace {

// Converts the list to a vector for SetPickList.
std::vector<std::string> Items(const rtl::StringList& list) { return list.Items(); }

/// The load type the combo box shows; nothing while it shows none.
std::optional<TLoadType> ShownLoadType(const QComboBox& box) { return LoadTypeOfText(box.currentText().toStdString()); }

} // namespace

TSetTableDlg::TSetTableDlg()
    : ui(std::make_unique<Ui::TSetTableDlg>()), FDictionary(PublishedTargetDBObjectFactory().GetDictionary()),
      FLogic(std::make_unique<TSetTableLogic>(FDictionary)) {
  ui->setupUi(&WorkPanel());
  Grid().SetColumns({{"Include", TGridColumnKind::Check, 60},
                     {"Source Column", TGridColumnKind::ReadOnly, 120},
                     {"Table Field", TGridColumnKind::PickList, 100},
                     {"Date Format", TGridColumnKind::PickList, 160, false, {}, true},
                     {"NULLIF", TGridColumnKind::Text, 80}});
  ui->btnNewTable->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
  ui->btnRefreshTables->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  ui->edtSqlFile->Filter = "SQL files (*.sql)|*.sql";
  ui->edtSqlFile->MustExist = false;
  ui->edtSqlFile->InitialDir = rtl::DocumentsFolder();
  // Both are called before the signals are connected, so the update-key and SQL-file controls
  // start in the state that matches the controls' initial values.
  LoadTypeChange();
  SaveToClick();

  connect(ui->cbbDestSchema, &QComboBox::activated, this,
          [this] { RunShowingErrors([this] { RefreshTablesClick(); }); });
  connect(ui->cbbDestTable, &QComboBox::activated, this, [this] { RunShowingErrors([this] { DestTableChanged(); }); });
  connect(ui->cbbLoadType, &QComboBox::currentIndexChanged, this, [this] { LoadTypeChange(); });
  connect(ui->rbSqlFile, &QRadioButton::toggled, this, [this] { SaveToClick(); });
  connect(ui->cbbEncoding, &QComboBox::currentIndexChanged, this, [this] { EncodingChange(); });
  connect(ui->btnRefreshTables, &QToolButton::clicked, this,
          [this] { RunShowingErrors([this] { RefreshTablesClick(); }); });
  connect(ui->btnNewTable, &QToolButton::clicked, this, [this] { RunShowingErrors([this] { NewTableClick(); }); });
  connect(ui->btnSelectAll, &QPushButton::clicked, this, [this] { CheckAllRows(Grid(), kInclude); });
  connect(ui->btnSelectNone, &QPushButton::clicked, this, [this] { UncheckAllRows(Grid(), kInclude); });

  RunShowingErrors([this] {
    // With schemas, FillSchemas selects the default schema and lists its tables. Without them, the
    // schema controls are hidden and the tables are listed directly.
    if (FDictionary.HasSchemas()) {
      FillSchemas();
      return;
    }
    ui->lblDestSchema->hide();
    ui->cbbDestSchema->hide();
    RefreshTables();
  });
}

TSetTableDlg::~TSetTableDlg() = default;

TWizardGridModel& TSetTableDlg::Grid() const { return ui->grdFieldMap->Model(); }

void TSetTableDlg::FillSchemas() {
  SetComboNames(*ui->cbbDestSchema, FDictionary.GetSchemas());
  SelectSchema(FDictionary.GetDefaultSchema());
}

void TSetTableDlg::SelectSchema(const std::string& schema) {
  QComboBox& combo = *ui->cbbDestSchema;
  // A non-empty name that is not found falls back to the first schema, while an empty name leaves
  // the combo as SelectComboName left it. The tables of whatever schema is current are then
  // listed.
  if (!SelectComboName(combo, schema) && !schema.empty() && combo.count() > 0) combo.setCurrentIndex(0);
  RefreshTables();
}

void TSetTableDlg::RefreshTables() {
  // Emptied first, so that a failed read leaves no table of another schema to choose.
  SetComboNames(*ui->cbbDestTable, {});
  SetComboNames(*ui->cbbDestTable, FDictionary.GetTables(ComboName(*ui->cbbDestSchema)));
}

void TSetTableDlg::RefreshTablesClick() {
  // The chosen name is remembered and reselected after relisting. If the table is gone,
  // DestTableChanged applies whatever the combo shows.
  const std::string table = ComboName(*ui->cbbDestTable);
  RefreshTables();
  SelectComboName(*ui->cbbDestTable, table);
  DestTableChanged();
}

void TSetTableDlg::LoadFromSession() {
  FLogic->SourceOptions = Session->SourceSetOptions->SourceOptions.get();
  // The reference dynamic_cast throws std::bad_cast when the destination options are not table
  // options.
  FLogic->DestOptions = &dynamic_cast<TTableDestOptions&>(*Session->DestSetOptions->DestOptions);
  RunShowingErrors([this] {
    // Stored values are restored when a session is loaded or when the logic reports that the
    // source is unchanged. Otherwise a table is preselected and the columns are mapped anew.
    if (FromSession || FLogic->SourceUnchanged()) {
      LoadControlsFromOptions();
      DestTableChangedFromSession();
    } else {
      PreselectTable();
    }
  });
}

void TSetTableDlg::LoadControlsFromOptions() {
  const TTableDestOptions& dest = *FLogic->DestOptions;
  // isVisibleTo is false only after the constructor has hidden the combo for a schemaless
  // database.
  if (ui->cbbDestSchema->isVisibleTo(this)) {
    SelectSchema(dest.GetSchema());
  } else {
    RefreshTables();
  }
  SelectComboName(*ui->cbbDestTable, dest.GetTableName());
  // findText returns -1 for text that is not listed, which leaves the load-type combo with no
  // selection.
  ui->cbbLoadType->setCurrentIndex(
      ui->cbbLoadType->findText(QString::fromStdString(std::string(LoadTypeText(dest.GetLoadType())))));
  // The key is offered alone until the table's keys are listed; the list keeps it when it holds it.
  SetComboNames(*ui->cbbUpdateKey, {dest.GetUpdateKey()});
  // An empty key sets index -1, so the combo shows nothing and ValidatePage catches a keyed load
  // that has no key.
  ui->cbbUpdateKey->setCurrentIndex(dest.GetUpdateKey().empty() ? -1 : 0);
  // With no stored SaveTo, neither radio button is touched.
  if (dest.GetSaveTo()) (dest.GetSaveTo() == TSaveTo::SqlFile ? ui->rbSqlFile : ui->rbDatabaseTable)->setChecked(true);
  ui->edtSqlFile->setText(QString::fromStdString(dest.GetSaveToSqlFile()));
  const int encoding =
      ui->cbbEncoding->findText(QString::fromStdString(dest.GetSqlToSqlEncoding()), Qt::MatchFixedString);
  if (encoding >= 0) ui->cbbEncoding->setCurrentIndex(encoding);
}

void TSetTableDlg::PreselectTable() {
  // A negative index means no table was preselected; the combo is cleared and the grid is still
  // mapped, with no table fields.
  const int index = FLogic->PreselectedTable(ComboNames(*ui->cbbDestTable));
  ui->cbbDestTable->setCurrentIndex(index);
  if (index >= 0) {
    DestTableChanged();
  } else {
    AutoMapColumns();
  }
}

bool TSetTableDlg::ApplyChosenTable() {
  bool applied = true;
  // Errors are caught here rather than left to RunShowingErrors, so the table choice is cleared
  // and FillUpdateKeys still runs. A failure returns false.
  try {
    FLogic->ApplyTable(ComboName(*ui->cbbDestSchema), ComboName(*ui->cbbDestTable));
  } catch (const std::exception& error) {
    ui->cbbDestTable->setCurrentIndex(-1);
    GetPrompter().ShowMessage(TMessageKind::Error, error.what());
    applied = false;
  }
  FillUpdateKeys();
  return applied;
}

void TSetTableDlg::DestTableChanged() {
  ApplyChosenTable();
  AutoMapColumns();
}

void TSetTableDlg::DestTableChangedFromSession() {
  // The stored map is used only when the stored table applied; otherwise the columns are mapped
  // automatically.
  if (ApplyChosenTable()) {
    LoadStoredColumnMap();
  } else {
    AutoMapColumns();
  }
}

void TSetTableDlg::FillUpdateKeys() {
  // The current key is reselected when the new table's key list holds it.
  const std::string key = ComboName(*ui->cbbUpdateKey);
  SetComboNames(*ui->cbbUpdateKey, FLogic->UpdateKeyItems);
  SelectComboName(*ui->cbbUpdateKey, key);
}

void TSetTableDlg::AutoMapColumns() {
  TWizardGridModel& grid = Grid();
  // The pick lists are set before the rows, so the Table Field cells offer this table's fields.
  grid.SetPickList(kTableField, Items(FLogic->TableFieldNames));
  SetDateFormatPickList(grid, *FLogic->DestOptions, kDateFormat);
  const std::vector<TColumnMapRow> rows = FLogic->AutoMapColumns();
  grid.SetRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < grid.RowCount(); ++i) {
    const TColumnMapRow& row = rows[static_cast<std::size_t>(i)];
    grid.SetCell(kInclude, i, row.Include ? "1" : "0");
    grid.SetCell(kSourceColumn, i, row.SourceColumn);
    grid.SetCell(kTableField, i, row.TableField);
    grid.SetCell(kDateFormat, i, row.DateFormat);
  }
}

void TSetTableDlg::LoadStoredColumnMap() {
  TWizardGridModel& grid = Grid();
  grid.SetPickList(kTableField, Items(FLogic->TableFieldNames));
  TColumnMapColumns columns;
  columns.Include = kInclude;
  columns.Source = kSourceColumn;
  columns.Dest = kTableField;
  columns.DateFormat = kDateFormat;
  columns.NullIf = kNullIf;
  // The stored map is placed in the grid by the column indexes given in columns.
  LoadColumnMapGrid(grid, *FLogic->SourceOptions, *FLogic->DestOptions, columns);
}

void TSetTableDlg::NewTableClick() {
  TDestTableCreator creator;
  creator.Schema = ComboName(*ui->cbbDestSchema);
  creator.SourceOptions = FLogic->SourceOptions;
  // A cancelled creation changes nothing.
  if (!creator.Execute()) return;
  RefreshTables();
  // The new table is applied only when the relisted combo contains it.
  if (SelectComboName(*ui->cbbDestTable, creator.GetTableName())) DestTableChanged();
}

void TSetTableDlg::LoadTypeChange() {
  const std::optional<TLoadType> loadType = ShownLoadType(*ui->cbbLoadType);
  // With no load type shown, the load is not keyed and the key controls are hidden.
  const bool keyed = loadType && IsKeyedLoadType(*loadType);
  ui->lblUpdateKey->setVisible(keyed);
  ui->cbbUpdateKey->setVisible(keyed);
}

void TSetTableDlg::SaveToClick() {
  const bool toFile = ui->rbSqlFile->isChecked();
  for (QWidget* control :
       std::initializer_list<QWidget*>{ui->lblSqlFile, ui->edtSqlFile, ui->lblEncoding, ui->cbbEncoding}) {
    // The file controls are disabled rather than hidden, so the stored file name and encoding stay
    // visible.
    control->setEnabled(toFile);
  }
  // The notice depends on the SQL-file button, so it is recomputed after each toggle.
  EncodingChange();
}

void TSetTableDlg::EncodingChange() {
  const std::string notice = TSqlWriter::ClientNotice(PublishedTargetDBObjectFactory().GetDBType(),
                                                      ui->cbbEncoding->currentText().toStdString());
  ui->lblEncodingNotice->setText(QString::fromStdString(notice));
  // The notice is shown only when saving to an SQL file and the notice text is non-empty.
  ui->lblEncodingNotice->setVisible(ui->rbSqlFile->isChecked() && !notice.empty());
}

TSaveTo TSetTableDlg::ChosenSaveTo() const {
  return ui->rbSqlFile->isChecked() ? TSaveTo::SqlFile : TSaveTo::DatabaseTable;
}

void TSetTableDlg::FocusFailure(QWidget& control, const std::string& message) const {
  GetPrompter().ShowMessage(TMessageKind::Warning, message);
  control.setFocus();
}

bool TSetTableDlg::ValidatePage() {
  // The name is trimmed, so a name made only of spaces fails the check.
  if (rtl::Trim(ComboName(*ui->cbbDestTable)).empty()) {
    FocusFailure(*ui->cbbDestTable, "select table name");
    return false;
  }
  const std::optional<TLoadType> loadType = ShownLoadType(*ui->cbbLoadType);
  if (!loadType) {
    FocusFailure(*ui->cbbLoadType, "select load type");
    return false;
  }
  // The checks run in order, and the first failure focuses its control and stops validation.
  if (IsKeyedLoadType(*loadType) && ComboName(*ui->cbbUpdateKey).empty()) {
    FocusFailure(*ui->cbbUpdateKey, "select update key");
    return false;
  }
  if (ui->rbSqlFile->isChecked() && ui->edtSqlFile->text().isEmpty()) {
    FocusFailure(*ui->edtSqlFile, "enter SQL file name");
    return false;
  }
  // ValidateColumnMap returns a failure holding a message and a row, or nothing when the map is
  // valid.
  if (const auto failure = ValidateColumnMap(Grid(), kInclude, kTableField)) {
    GetPrompter().ShowMessage(TMessageKind::Warning, failure->Message);
    ui->grdFieldMap->FocusRow(failure->Row);
    return false;
  }
  return true;
}

void TSetTableDlg::SaveToSession() {
  TTableDestOptions& dest = *FLogic->DestOptions;
  dest.SetSchema(ComboName(*ui->cbbDestSchema));
  dest.SetTableName(ComboName(*ui->cbbDestTable));
  // The load type is written only when one is shown; otherwise the stored type is kept.
  if (const std::optional<TLoadType> loadType = ShownLoadType(*ui->cbbLoadType)) dest.SetLoadType(*loadType);
  // The update key is saved even for a load that is not keyed.
  dest.TableOptions.UpdateKey = ComboName(*ui->cbbUpdateKey);
  dest.TableOptions.SaveTo = ChosenSaveTo();
  dest.TableOptions.SaveToSqlFile = ui->edtSqlFile->text().toStdString();
  dest.TableOptions.SqlToSqlEncoding = ui->cbbEncoding->currentText().toStdString();
  const TWizardGridModel& grid = Grid();
  std::vector<TColumnMapRow> rows;
  for (int i = 0; i < grid.RowCount(); ++i) {
    rows.push_back({grid.IsChecked(kInclude, i), grid.Cell(kSourceColumn, i), grid.Cell(kTableField, i),
                    grid.Cell(kDateFormat, i), grid.Cell(kNullIf, i)});
  }
  // The column map is saved before Refresh, so the refresh sees the new map.
  FLogic->SaveColumnMap(rows);
  dest.Refresh();
}
