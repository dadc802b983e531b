/*
 * Runs the "Map Fields" dialog for one source and destination pair. The caller sets SourceOptions
 * and DestOptions, calls LoadFieldsMap and then Execute. LoadFieldsMap parses the stored map into
 * the two options, lays it out in the grid and names the stored columns the source has lost. OK
 * validates the grid, builds the map string into FieldsMap and sets Accepted. Cancel clears
 * Accepted, and Select All and Select None tick or clear the Include column.
 */
#include "ui/pages/MapFieldsDlg.h"

#include "convert/dest/DestOptions.h"
#include "convert/maps/FieldsMapStringTranslator.h"
#include "convert/source/SourceOptions.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/Prompter.h"
#include "ui/wizard/GridRoutines.h"
#include "ui/wizard/WizardGridModel.h"
#include "ui/wizard/WizardStringGrid.h"
#include "ui_MapFieldsDlg.h"

#include <QPushButton>

#include <vector>

namespace {

std::vector<TGridColumn> FieldMapColumns() {
  return {
      GridColumn("Include", TGridColumnKind::Check, 60),
      GridColumn("Source Field", TGridColumnKind::ReadOnly, 100),
      GridColumn("Destination Field", TGridColumnKind::PickList, 120),
      GridColumn("Date Format", TGridColumnKind::PickList, 100),
      GridColumn("NULLIF", TGridColumnKind::Text, 0, true),
      GridColumn("Is Numeric", TGridColumnKind::Check, 64, true),
  };
}

// Messages count rows from 1, so grid row 0 is "#1".
std::string RowNumber(int row) { return std::to_string(row + 1); }

/// The stored column names the source no longer has, joined by ", ".
std::string MissingColumns(const TSourceOptions& source) {
  std::string missing;
  for (const std::string& name : source.SelectedColumnNames) {
    // Empty names are skipped, and so are names the source still lists.
    if (name.empty() || source.IndexOfColumn(name) >= 0) continue;
    missing += (missing.empty() ? "" : ", ") + name;
  }
  return missing;
}

} // namespace

TMapFieldsDlg::TMapFieldsDlg(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TMapFieldsDlg>()) {
  ui->setupUi(this);
  Grid().Model().SetColumns(FieldMapColumns());
  // OK and Cancel run guarded; the two select buttons call the grid routines directly.
  connect(ui->OKBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { OKBtnClick(); }); });
  connect(ui->CancelBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { CancelBtnClick(); }); });
  connect(ui->btnSelectAll, &QPushButton::clicked, this, [this] { CheckAllRows(Grid().Model(), kInclude); });
  connect(ui->btnSelectNone, &QPushButton::clicked, this, [this] { UncheckAllRows(Grid().Model(), kInclude); });
}

TMapFieldsDlg::~TMapFieldsDlg() = default;

TWizardStringGrid& TMapFieldsDlg::Grid() const { return *ui->grdFieldMap; }

void TMapFieldsDlg::LoadFieldsMap(const std::string& fieldsMap) {
  TWizardGridModel& grid = Grid().Model();
  // The destination pick list is rebuilt from the destination's current field names on each load.
  const rtl::StringList fields = DestOptions->GetDestFieldNames();
  grid.SetPickList(kDestField, std::vector<std::string>(fields.begin(), fields.end()));
  // Parsing must come first, because MissingColumns and LoadColumnMapGrid both read the map that
  // the parse leaves in the two options.
  TFieldsMapStringTranslator().FromMapString(fieldsMap, *SourceOptions, *DestOptions);
  const std::string missing = MissingColumns(*SourceOptions);
  TColumnMapColumns columns;
  columns.Include = kInclude;
  columns.Source = kSourceField;
  columns.Dest = kDestField;
  columns.DateFormat = kDateFormat;
  columns.Flag = kIsNumeric;
  columns.NullIf = kNullIf;
  LoadColumnMapGrid(grid, *SourceOptions, *DestOptions, columns);
  // The warning comes after the grid is filled, so the user sees the map without the lost columns.
  if (!missing.empty())
    GetPrompter().ShowMessage(TMessageKind::Warning, "Columns no longer in " + SourceOptions->GetItemName() + ": " +
                                                         missing + ". They are left out of the map.");
}

bool TMapFieldsDlg::Execute() {
  // Reset first, so an OK from an earlier showing does not count. The result of exec is not used;
  // only OKBtnClick sets Accepted.
  Accepted = false;
  exec();
  return Accepted;
}

std::string TMapFieldsDlg::BuildFieldsMap() const {
  const TWizardGridModel& grid = Grid().Model();
  std::vector<TFieldsMapItemInfo> items;
  for (int row = 0; row < grid.RowCount(); ++row)
    items.push_back({grid.IsChecked(kInclude, row), grid.Cell(kSourceField, row), grid.Cell(kDestField, row),
                     grid.Cell(kDateFormat, row), grid.IsChecked(kIsNumeric, row)});
  return JoinFieldsMapItemInfos(items);
}

std::optional<TGridCheckFailure> TMapFieldsDlg::ValidateFieldsMap() const {
  const TWizardGridModel& grid = Grid().Model();
  // A row counts as included unless its cell is exactly "0", so an empty cell counts as included.
  const auto included = [&grid](int row) { return grid.Cell(kInclude, row) != "0"; };
  bool anyIncluded = false;
  for (int row = 0; row < grid.RowCount(); ++row) {
    if (!included(row)) continue;
    anyIncluded = true;
    if (grid.Cell(kDestField, row).empty())
      return TGridCheckFailure{"please config Destination field #" + RowNumber(row), row};
  }
  // A row of -1 means no single row is at fault.
  if (!anyIncluded) return TGridCheckFailure{"please select fields.", -1};
  // The first row i that has a duplicate gets its first partner j, which is always below it in the
  // grid. For example, rows 1 and 3 both mapped to "ID" give "field #4 ... same as ... field #2",
  // and the focus goes to row 3.
  for (int i = 0; i < grid.RowCount(); ++i) {
    if (!included(i)) continue;
    for (int j = 0; j < grid.RowCount(); ++j) {
      if (j == i || !included(j) || grid.Cell(kDestField, i) != grid.Cell(kDestField, j)) continue;
      return TGridCheckFailure{"Destination field #" + RowNumber(j) + " should not same as Destination field #" +
                                   RowNumber(i) + " please change it.",
                               j};
    }
  }
  return std::nullopt;
}

void TMapFieldsDlg::OKBtnClick() {
  if (const auto failure = ValidateFieldsMap()) {
    GetPrompter().ShowMessage(TMessageKind::Warning, failure->Message);
    Grid().FocusRow(failure->Row);
    return;
  }
  // FieldsMap is set before the dialog closes, so Execute's caller reads the new map.
  FieldsMap = BuildFieldsMap();
  Accepted = true;
  accept();
}

void TMapFieldsDlg::CancelBtnClick() {
  Accepted = false;
  reject();
}
