/*
 * Runs the "Map Items" wizard page, a grid with one row per source item where the user includes
 * the item, picks or types its destination and opens "Map Fields" for the pair. LoadFromSession
 * binds the page to the session's N-item source set and N-to-N item map. FillItemGrid then
 * rebuilds the rows from the stored pairs and proposes destinations for the rest. ValidatePage
 * checks the rows through ValidateItemMap and asks about existing tables under "To Be Created",
 * and SaveToSession writes the rows back. Fields maps live in the item map's destination column
 * options, keyed by source item name. Every action on a single pair first points both sets at the
 * row through SelectPair. For a file set, the Include, destination and Fields columns are hidden
 * and saving stores included source names instead of pairs.
 */
#include "ui/pages/ItemMapDlg.h"

#include "convert/dest/DestSetContainOptions.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/maps/ItemMapDestColumnOptions.h"
#include "convert/maps/ItemMapRules.h"
#include "convert/maps/ItemMapSourceColumnOptions.h"
#include "convert/maps/NToNItemMapOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/task/ConvertSession.h"
#include "ui/forms/Prompter.h"
#include "ui/pages/MapFieldsDlg.h"
#include "ui/wizard/GridRoutines.h"
#include "ui/wizard/WizardGridModel.h"
#include "ui/wizard/WizardStringGrid.h"
#include "ui_ItemMapDlg.h"

#include <QPushButton>

namespace {

// Caption of the Fields button cell; the click on it is what opens the dialog.
constexpr char kClickToConfig[] = "Click To Config";

std::vector<TGridColumn> ItemMapColumns() {
  std::vector<TGridColumn> columns = {
      GridColumn("Include", TGridColumnKind::Check, 60),
      GridColumn("Source Item", TGridColumnKind::ReadOnly, 140),
      GridColumn("Destination Item", TGridColumnKind::PickList, 160),
      GridColumn("Fields", TGridColumnKind::Button, 120),
      GridColumn("Result", TGridColumnKind::ReadOnly, 0, true),
      GridColumn("Rows", TGridColumnKind::ReadOnly, 0, true),
  };
  // Lets the destination cell take a name that is not in the list. grdItemsPickListSelect turns
  // such a name into a table to be created.
  columns[TItemMapDlg::kDestItem].PickListTyped = true;
  return columns;
}

/// The stored pair of a source item, or null.
const TItemMapItem* PairOf(const TItemMapItems& items, const std::string& sourceName) {
  // The first pair with the source name wins; later duplicates are never seen.
  for (const auto& item : items)
    if (item->SourceName == sourceName) return item.get();
  return nullptr;
}

} // namespace

TItemMapDlg::TItemMapDlg() : ui(std::make_unique<Ui::TItemMapDlg>()) {
  ui->setupUi(&WorkPanel());
  Grid().Model().SetColumns(ItemMapColumns());
  // A single fields dialog, parented to this page, is reused for every row.
  FMapFieldsDlg = std::make_unique<TMapFieldsDlg>(this);
  // The grid callbacks act on two columns only: the Fields button and the destination pick list.
  Grid().OnEditButtonClick = [this](int column, int row) {
    if (column == kFields) grdItemsEditButtonClick(row);
  };
  Grid().OnPickListSelect = [this](int column, int row) {
    if (column == kDestItem) grdItemsPickListSelect(row);
  };
  connect(ui->btnSelectAll, &QPushButton::clicked, this, [this] { CheckAllRows(Grid().Model(), kInclude); });
  connect(ui->btnSelectNone, &QPushButton::clicked, this, [this] { UncheckAllRows(Grid().Model(), kInclude); });
}

TItemMapDlg::~TItemMapDlg() = default;

TWizardStringGrid& TItemMapDlg::Grid() const { return *ui->grdItems; }

// A file set is recognised by the destination type's item noun being "files".
bool TItemMapDlg::IsFileSet() const { return GetItemNoun(Session->ConvertTypeOptions->DestType) == "files"; }

bool TItemMapDlg::IsExistingItem(const std::string& destName) const {
  // "To Be Created" never counts as existing. Any other name must be in FDestItems as the last
  // FillItemGrid listed it, so a file set, whose list stays empty, has no existing items.
  return !IsToBeCreated(destName) && FDestItems.IndexOf(destName) >= 0;
}

std::string TItemMapDlg::ToValidItemName(const std::string& name) const {
  const auto* destSet = dynamic_cast<const TNItemDestSetOptions*>(Session->DestSetOptions.get());
  // When the destination set is not an N-item set, the name is used as given.
  return destSet ? destSet->ContainOptions->ToValidItemName(name) : name;
}

void TItemMapDlg::LoadFromSession() {
  // These casts throw std::bad_cast for other kinds of sets or maps. The four pointers borrow the
  // session's options and are taken again on each load.
  FSourceSet = &dynamic_cast<TNItemSourceSetOptions&>(*Session->SourceSetOptions);
  FItemMap = &dynamic_cast<TNToNItemMapOptions&>(*Session->ItemMapOptions);
  FSourceColumns = FItemMap->SourceColumnOptions.get();
  FDestColumns = FItemMap->DestColumnOptions.get();
  FillItemGrid();
  // Only a page not loaded from a saved session maps fields automatically. File sets have no
  // fields maps.
  if (!IsFileSet() && !FromSession) ConfigDefaultFieldMaps();
}

void TItemMapDlg::FillItemGrid() {
  TWizardGridModel& grid = Grid().Model();
  const bool fileSet = IsFileSet();
  for (const int column : {kInclude, kDestItem, kFields}) grid.SetHidden(column, fileSet);
  ui->btnSelectAll->setVisible(!fileSet);
  ui->btnSelectNone->setVisible(!fileSet);
  // Emptied on each fill, so a file set keeps no destination names from an earlier fill.
  FDestItems.Clear();
  if (!fileSet) {
    // The set's container answers, for the run, whether a table exists: it reads the same list.
    Session->DestSetOptions->Refresh();
    FDestColumns->GetDestItemNames(FDestItems);
    // The pick list is the existing items with "To Be Created" added last.
    std::vector<std::string> pickList(FDestItems.begin(), FDestItems.end());
    pickList.emplace_back(kToBeCreated);
    grid.SetPickList(kDestItem, std::move(pickList));
  }

  const rtl::StringList& sources = FSourceSet->GetItems();
  grid.SetRowCount(0);
  grid.SetRowCount(sources.Count());
  std::vector<TItemProposalNames> proposalNames;
  std::vector<int> proposalRows;
  rtl::StringList taken;
  for (int row = 0; row < sources.Count(); ++row) {
    const std::string& source = sources[row];
    grid.SetCell(kSourceItem, row, source);
    // Every row starts included. A stored pair's Selected flag then overrides this.
    grid.SetCell(kInclude, row, "1");
    if (fileSet) continue;
    grid.SetCell(kFields, row, kClickToConfig);
    if (const TItemMapItem* pair = PairOf(FItemMap->Items, source)) {
      grid.SetCell(kInclude, row, pair->Selected ? "1" : "0");
      grid.SetCell(kDestItem, row, pair->DestName.empty() ? std::string(kToBeCreated) : pair->DestName);
      // Holds the destinations already taken by stored pairs. An empty stored name goes in as
      // empty, although the cell shows "To Be Created".
      taken.Add(pair->DestName);
      continue;
    }
    // An unpaired row gets two candidates: the source name made valid for the destination, and the
    // normalised base name of the item.
    proposalNames.push_back(
        {ToValidItemName(source), FDestColumns->NormalizeItemName(FSourceColumns->GetItemBaseName(source))});
    proposalRows.push_back(row);
  }
  const std::vector<std::string> proposals = ProposeDestItems(proposalNames, FDestItems, taken);
  // Proposal i belongs to grid row proposalRows[i]. For example, with a stored pair on row 0 only,
  // rows 1 and 2 get proposals 0 and 1.
  for (std::size_t i = 0; i < proposals.size(); ++i) grid.SetCell(kDestItem, proposalRows[i], proposals[i]);
}

void TItemMapDlg::ConfigDefaultFieldMaps() {
  const TWizardGridModel& grid = Grid().Model();
  for (int row = 0; row < grid.RowCount(); ++row) {
    // Rows under "To Be Created" or an unknown name are skipped, and so are rows that already have
    // a map, so stored maps are kept.
    if (!IsExistingItem(grid.Cell(kDestItem, row))) continue;
    if (!FDestColumns->GetFieldsMap(grid.Cell(kSourceItem, row)).empty()) continue;
    ConfigDefaultFieldMap(row);
  }
}

void TItemMapDlg::ConfigDefaultFieldMap(int row) {
  try {
    // SelectPair switches both sets to the row's pair, so the options handed to the mapper are
    // that pair's.
    SelectPair(row);
    FFieldsMapper.SourceOptions = Session->SourceSetOptions->SourceOptions.get();
    FFieldsMapper.DestOptions = Session->DestSetOptions->DestOptions.get();
    FFieldsMapper.AutoMap();
  } catch (const std::exception& e) {
    // On failure the error is shown and the stored map is left as it was.
    ShowPairError(row, e);
    return;
  }
  FDestColumns->SetFieldsMap(Grid().Model().Cell(kSourceItem, row), FFieldsMapper.FieldsMap);
}

void TItemMapDlg::SelectPair(int row) {
  // The source is selected by index, so the grid rows must keep the order of
  // FSourceSet->GetItems(), as FillItemGrid laid them out.
  FSourceSet->SelectItem(row);
  const std::string& dest = Grid().Model().Cell(kDestItem, row);
  Session->DestSetOptions->SelectItem(TReferableItems{dest, dest});
}

void TItemMapDlg::ShowPairError(int row, const std::exception& error) const {
  const TWizardGridModel& grid = Grid().Model();
  GetPrompter().ShowMessage(TMessageKind::Error, "The pair " + grid.Cell(kSourceItem, row) + " -> " +
                                                     grid.Cell(kDestItem, row) + " cannot be read: " + error.what());
}

void TItemMapDlg::grdItemsEditButtonClick(int row) {
  const TWizardGridModel& grid = Grid().Model();
  const std::string source = grid.Cell(kSourceItem, row);
  // Only an existing table has fields to map, so "To Be Created" and unknown typed names are
  // refused here.
  if (!IsExistingItem(grid.Cell(kDestItem, row))) {
    GetPrompter().ShowMessage(TMessageKind::Information, "Please enter existing Destination Item");
    return;
  }
  TMapFieldsDlg& dialog = *FMapFieldsDlg;
  try {
    SelectPair(row);
    dialog.SourceOptions = Session->SourceSetOptions->SourceOptions.get();
    dialog.DestOptions = Session->DestSetOptions->DestOptions.get();
    // A malformed stored map raises here. The error is shown and the dialog is not opened.
    dialog.LoadFieldsMap(FDestColumns->GetFieldsMap(source));
  } catch (const std::exception& e) {
    ShowPairError(row, e);
    return;
  }
  // Only OK replaces the stored map; Cancel keeps it.
  if (dialog.Execute()) FDestColumns->SetFieldsMap(source, dialog.FieldsMap);
}

void TItemMapDlg::grdItemsPickListSelect(int row) {
  TWizardGridModel& grid = Grid().Model();
  const std::string source = grid.Cell(kSourceItem, row);
  const std::string dest = grid.Cell(kDestItem, row);
  if (IsExistingItem(dest)) {
    // Picking an existing table replaces any stored map with the automatic one.
    ConfigDefaultFieldMap(row);
    return;
  }
  // A typed name the schema lacks becomes the table the run creates, under the name it will have.
  if (!IsToBeCreated(dest)) grid.SetCell(kDestItem, row, ToValidItemName(dest));
  // A table still to be created has no fields to map, so the stored map is dropped.
  FDestColumns->SetFieldsMap(source, "");
}

void TItemMapDlg::Fail(const std::string& message, int row) {
  GetPrompter().ShowMessage(TMessageKind::Warning, message);
  Grid().FocusRow(row);
}

bool TItemMapDlg::ValidatePage() {
  const TWizardGridModel& grid = Grid().Model();
  std::vector<TItemMapRow> rows;
  for (int row = 0; row < grid.RowCount(); ++row)
    rows.push_back({grid.Cell(kInclude, row), grid.Cell(kSourceItem, row), grid.Cell(kDestItem, row)});
  TItemMapCheckContext context;
  context.DestShown = !IsFileSet();
  context.IsExistingItem = [this](const std::string& name) { return IsExistingItem(name); };
  context.FieldsMapOf = [this](const std::string& source) { return FDestColumns->GetFieldsMap(source); };
  context.ToValidItemName = [this](const std::string& name) { return ToValidItemName(name); };
  if (const auto failure = ValidateItemMap(rows, context)) {
    Fail(failure->Message, failure->Row);
    return false;
  }
  // File sets skip the question about existing targets.
  return !context.DestShown || ConfirmExistingTargets();
}

bool TItemMapDlg::ConfirmExistingTargets() {
  const TWizardGridModel& grid = Grid().Model();
  std::string names;
  int first = -1;
  for (int row = 0; row < grid.RowCount(); ++row) {
    // Only included rows under "To Be Created" are looked at. The name the run would create is the
    // source name made valid for the destination.
    if (grid.Cell(kInclude, row) != "1" || !IsToBeCreated(grid.Cell(kDestItem, row))) continue;
    const std::string target = ToValidItemName(grid.Cell(kSourceItem, row));
    if (FDestItems.IndexOf(target) < 0) continue;
    // For example, if the tables for rows 1 and 4 both already exist, the message lists both names
    // and row 1 gets the focus.
    names += (names.empty() ? "" : ", ") + target;
    if (first < 0) first = row;
  }
  if (names.empty()) return true;
  if (GetPrompter().Confirm("These tables to be created already exist in the destination and will be written "
                            "into (\"Replace\" empties them first): " +
                            names + ". Continue?"))
    return true;
  Grid().FocusRow(first);
  return false;
}

void TItemMapDlg::SaveToSession() {
  const TWizardGridModel& grid = Grid().Model();
  // Cleared for both kinds of set, so a file set keeps no pairs.
  FItemMap->Items.clear();
  if (IsFileSet()) {
    rtl::StringList names;
    bool all = true;
    for (int row = 0; row < grid.RowCount(); ++row) {
      if (grid.IsChecked(kInclude, row))
        names.Add(grid.Cell(kSourceItem, row));
      else
        all = false;
    }
    FSourceColumns->SetItemsFromNames(names);
    // True only when no row is unchecked. An empty grid gives true with no names.
    FSourceColumns->IncludeAllSourceItems = all;
    return;
  }
  // Unchecked rows are stored too, with Selected false, so their destination comes back on the
  // next load.
  for (int row = 0; row < grid.RowCount(); ++row)
    FItemMap->Items.push_back(std::make_unique<TItemMapItem>(
        TItemMapItem{grid.IsChecked(kInclude, row), grid.Cell(kSourceItem, row), grid.Cell(kDestItem, row)}));
}
