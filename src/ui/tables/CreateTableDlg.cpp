/*
 * Runs a dialog for designing a table's columns and indexes and then creating the table. Two grids
 * are the editing surface and a TTableDesign holds the data. ReadGrids copies the grids into the
 * design and WriteGrids copies it back, so steps that change or use the design read first to keep
 * typed edits. SetTableCreator must come before anything that reaches Design(), which throws until
 * then. OK validates and runs the generated SQL through the execute form, accepting only when the
 * table counts as created; Created reports that.
 */
#include "ui/tables/CreateTableDlg.h"

#include "db/schema/DBDictionary.h"
#include "db/schema/TableCreator.h"
#include "db/schema/TableDesign.h"
#include "db/schema/TableInfo.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/Prompter.h"
#include "ui/tables/TableCreateExecuteForm.h"
#include "ui_CreateTableDlg.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The name cell's item carries the column's AutoType under this role, out of sight, so it survives
// a round trip through the grid.
constexpr int kAutoTypeRole = Qt::UserRole;
constexpr int kFormView = 0;
// Check cells are exchanged with the design as these texts rather than as booleans.
constexpr const char* kChecked = "1";
constexpr const char* kUnchecked = "0";

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

QStringList ToQt(const rtl::StringList& list) {
  QStringList result;
  for (const auto& item : list) result << ToQt(item);
  return result;
}

/// A pick list as cell editor; an editable one also takes a typed text.
class TPickListDelegate : public QStyledItemDelegate {
public:
  // An editable list also accepts text that is not among its items.
  TPickListDelegate(QObject* parent, bool editable) : QStyledItemDelegate(parent), FEditable(editable) {}

  void SetItems(QStringList items) { FItems = std::move(items); }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* box = new QComboBox(parent);
    box->setEditable(FEditable);
    // NoInsert keeps typed texts out of the item list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(FItems);
    return box;
  }

  // Selection takes an exact, case-sensitive match only. With no match the index is -1: an
  // editable box then shows the cell text, and a fixed one shows nothing selected.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* box = static_cast<QComboBox*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    const int at = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(at);
    if (at < 0 && FEditable) box->setEditText(text);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    // For an editable box, currentText is the typed text even when it matches no item.
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
  }

protected:
  // The view watches the editor's focus proxy, the line edit of an editable combo box; the
  // commit and close that Enter, Escape or leaving it ask for must name the combo box itself.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (auto* line = qobject_cast<QLineEdit*>(object))
      if (auto* box = qobject_cast<QComboBox*>(line->parentWidget()))
        return QStyledItemDelegate::eventFilter(box, event);
    return QStyledItemDelegate::eventFilter(object, event);
  }

private:
  bool FEditable;
  QStringList FItems;
};

// A cell never filled has no item and reads as an empty string.
std::string CellText(const QTableWidget& grid, int row, int column) {
  const QTableWidgetItem* item = grid.item(row, column);
  return item ? item->text().toStdString() : std::string();
}

// A missing item reads as unchecked, "0".
std::string CheckCell(const QTableWidget& grid, int row, int column) {
  const QTableWidgetItem* item = grid.item(row, column);
  return item && item->checkState() == Qt::Checked ? kChecked : kUnchecked;
}

void SetCell(QTableWidget& grid, int row, int column, const std::string& text) {
  auto* item = new QTableWidgetItem(ToQt(text));
  // The checkable flag is cleared so text cells show no check box.
  item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
  grid.setItem(row, column, item);
}

/// The current row, moved onto the last row when it lies beyond; -1 when there is none.
int ClampedCurrentRow(const QTableWidget& grid) { return std::min(grid.currentRow(), grid.rowCount() - 1); }

} // namespace

// The data-type column gets an editable pick list whose items SetTableCreator fills. The
// index-type column gets a fixed unique/non-unique list.
TCreateTableDlg::TCreateTableDlg(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TCreateTableDlg>()),
      FExecuteForm(std::make_unique<TTableCreateExecuteForm>(this)) {
  ui->setupUi(this);
  ui->synSql->UseSqlLexer();
  ui->synSql->SetReadOnly(true);
  for (QTableWidget* grid : {ui->grdColumns, ui->grdIndexes}) {
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
  }
  ui->grdColumns->setItemDelegateForColumn(TTableDesign::kDataTypeCell, new TPickListDelegate(ui->grdColumns, true));
  auto* indexTypes = new TPickListDelegate(ui->grdIndexes, false);
  indexTypes->SetItems({TTableDesign::kUnique, TTableDesign::kNonUnique});
  ui->grdIndexes->setItemDelegateForColumn(TTableDesign::kIndexTypeCell, indexTypes);

  // OK and the view and mode changes run through RunGuarded; Cancel and the row buttons do not.
  connect(ui->OKBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { OKBtnClick(); }); });
  connect(ui->CancelBtn, &QPushButton::clicked, this, &TCreateTableDlg::CancelBtnClick);
  connect(ui->cbbChangeView, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { ChangeView(); }); });
  connect(ui->cbbFieldTypeMode, &QComboBox::currentIndexChanged, this,
          [this] { RunGuarded([this] { ApplyFieldTypeMode(); }); });
  connect(ui->btnInsertColumn, &QToolButton::clicked, this, [this] { InsertRow(*ui->grdColumns); });
  connect(ui->btnInsertIndex, &QToolButton::clicked, this, [this] { InsertRow(*ui->grdIndexes); });
  connect(ui->btnDeleteColumn, &QToolButton::clicked, this,
          [this] { DeleteRow(*ui->grdColumns, "Please select the COLUMN you want to delete."); });
  connect(ui->btnDeleteIndex, &QToolButton::clicked, this,
          [this] { DeleteRow(*ui->grdIndexes, "Please select the INDEX you want to delete."); });
}

TCreateTableDlg::~TCreateTableDlg() = default;

TTableDesign& TCreateTableDlg::Design() const {
  // No design exists until SetTableCreator makes one.
  if (!FDesign) throw rtl::EUsageError("TCreateTableDlg", "no table creator");
  return *FDesign;
}

// Each call replaces the design with a fresh one for the creator. It hides cells the creator
// cannot use and the indexes tab when indexes are unsupported.
void TCreateTableDlg::SetTableCreator(TTableCreator* creator) {
  FTableCreator = creator;
  FDesign = std::make_unique<TTableDesign>(*creator);
  static_cast<TPickListDelegate*>(ui->grdColumns->itemDelegateForColumn(TTableDesign::kDataTypeCell))
      ->SetItems(ToQt(creator->DataTypes()));
  QTableWidget& columns = *ui->grdColumns;
  columns.setColumnHidden(TTableDesign::kAutoIncrementCell, !creator->SupportsAutoIncrement());
  columns.setColumnHidden(TTableDesign::kDefaultCell, !creator->SupportsDefaultValue());
  columns.setColumnHidden(TTableDesign::kNotNullCell, !creator->SupportsNotNull());
  ui->pcTable->setTabVisible(ui->pcTable->indexOf(ui->tsIndexes), creator->SupportsIndexes());
  // Clearing and refilling the mode box emits currentIndexChanged; FFilling makes
  // ApplyFieldTypeMode ignore those signals.
  FFilling = true;
  ui->cbbFieldTypeMode->clear();
  ui->cbbFieldTypeMode->addItem(TTableDesign::kAutoDetect);
  ui->cbbFieldTypeMode->addItems(ToQt(creator->DefaultTypes()));
  ui->cbbFieldTypeMode->setCurrentIndex(0);
  FFilling = false;
  FExecuteForm->SetTableCreator(creator);
}

// With schemas, the box selects CurrentSchema, or the default schema when that is empty. Without
// schemas, the box is hidden and left empty.
void TCreateTableDlg::SetDictionary(TDBDictionary& dictionary) {
  FDictionary = &dictionary;
  const bool hasSchemas = dictionary.HasSchemas();
  rtl::StringList schemas;
  std::string selected;
  if (hasSchemas) {
    schemas = dictionary.GetSchemas();
    selected = dictionary.CurrentSchema.empty() ? dictionary.GetDefaultSchema() : dictionary.CurrentSchema;
  }
  ui->lblSchema->setVisible(hasSchemas);
  ui->cbbSchema->setVisible(hasSchemas);
  ui->cbbSchema->clear();
  ui->cbbSchema->addItems(ToQt(schemas));
  SetSchema(selected);
}

// A name not in the list gives index -1, which clears the selection, so SchemaText then returns an
// empty string.
void TCreateTableDlg::SetSchema(const std::string& name) {
  ui->cbbSchema->setCurrentIndex(ui->cbbSchema->findText(ToQt(name), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

std::string TCreateTableDlg::SchemaText() const { return ui->cbbSchema->currentText().toStdString(); }

// The edit shows the design's TableName after SetTableName, not the name as passed.
void TCreateTableDlg::SetTableName(const std::string& name) {
  Design().SetTableName(name);
  ui->edtTableName->setText(ToQt(Design().TableName));
}

std::string TCreateTableDlg::TableName() const { return rtl::Trim(ui->edtTableName->text().toStdString()); }

void TCreateTableDlg::LoadFields(const rtl::StringList& fieldList) {
  Design().LoadFields(fieldList);
  WriteGrids();
  AfterLoad();
}

// FReadOnlyMode is passed to the design, so a read-only mode set before loading takes part in the
// load.
void TCreateTableDlg::LoadFromTableInfo(const TTableInfo& info) {
  SetSchema(info.Schema);
  Design().LoadFromTableInfo(info, FReadOnlyMode);
  ui->edtTableName->setText(ToQt(Design().TableName));
  WriteGrids();
  AfterLoad();
}

// The mode box goes back to its first item, auto-detect, without applying it; the tab switches end
// on the columns tab.
void TCreateTableDlg::AfterLoad() {
  FFilling = true;
  ui->cbbFieldTypeMode->setCurrentIndex(0);
  FFilling = false;
  ui->pcTable->setCurrentWidget(ui->tsIndexes);
  ui->pcTable->setCurrentWidget(ui->tsColumns);
}

// Columns and indexes are rebuilt wholesale from the grids, and the table name is taken untrimmed.
// Empty cells become empty texts, and missing check cells become "0".
void TCreateTableDlg::ReadGrids() {
  TTableDesign& design = Design();
  design.TableName = ui->edtTableName->text().toStdString();
  const QTableWidget& columns = *ui->grdColumns;
  design.Columns.clear();
  for (int row = 0; row < columns.rowCount(); ++row) {
    TDesignColumn column;
    column.Name = CellText(columns, row, TTableDesign::kNameCell);
    column.DataType = CellText(columns, row, TTableDesign::kDataTypeCell);
    column.Default = CellText(columns, row, TTableDesign::kDefaultCell);
    column.NotNull = CheckCell(columns, row, TTableDesign::kNotNullCell);
    column.PrimaryKey = CheckCell(columns, row, TTableDesign::kPrimaryKeyCell);
    column.AutoIncrement = CheckCell(columns, row, TTableDesign::kAutoIncrementCell);
    if (const QTableWidgetItem* item = columns.item(row, TTableDesign::kNameCell))
      column.AutoType = item->data(kAutoTypeRole).toString().toStdString();
    design.Columns.push_back(std::move(column));
  }
  const QTableWidget& indexes = *ui->grdIndexes;
  design.Indexes.clear();
  for (int row = 0; row < indexes.rowCount(); ++row) {
    design.Indexes.push_back({CellText(indexes, row, TTableDesign::kNameCell),
                              CellText(indexes, row, TTableDesign::kIndexColumnsCell),
                              CellText(indexes, row, TTableDesign::kIndexTypeCell)});
  }
}

void TCreateTableDlg::WriteGrids() {
  const TTableDesign& design = Design();
  // Setting the count to zero first drops every old item, so each row is built fresh.
  ui->grdColumns->setRowCount(0);
  ui->grdColumns->setRowCount(static_cast<int>(design.Columns.size()));
  for (int row = 0; row < ui->grdColumns->rowCount(); ++row) WriteColumnRow(row);
  QTableWidget& indexes = *ui->grdIndexes;
  indexes.setRowCount(0);
  indexes.setRowCount(static_cast<int>(design.Indexes.size()));
  for (int row = 0; row < indexes.rowCount(); ++row) {
    const TDesignIndex& index = design.Indexes[static_cast<std::size_t>(row)];
    SetCell(indexes, row, TTableDesign::kNameCell, index.Name);
    SetCell(indexes, row, TTableDesign::kIndexColumnsCell, index.Columns);
    SetCell(indexes, row, TTableDesign::kIndexTypeCell, index.IndexType);
  }
}

void TCreateTableDlg::WriteColumnRow(int row) {
  const TDesignColumn& column = Design().Columns[static_cast<std::size_t>(row)];
  QTableWidget& grid = *ui->grdColumns;
  SetCell(grid, row, TTableDesign::kNameCell, column.Name);
  // AutoType goes on the item that SetCell has just created for the name.
  grid.item(row, TTableDesign::kNameCell)->setData(kAutoTypeRole, ToQt(column.AutoType));
  SetCell(grid, row, TTableDesign::kDataTypeCell, column.DataType);
  SetCell(grid, row, TTableDesign::kDefaultCell, column.Default);
  SetCheckCell(row, TTableDesign::kNotNullCell, column.NotNull);
  SetCheckCell(row, TTableDesign::kPrimaryKeyCell, column.PrimaryKey);
  SetCheckCell(row, TTableDesign::kAutoIncrementCell, column.AutoIncrement);
}

// In read-only mode the box still shows its state but cannot be toggled.
void TCreateTableDlg::SetCheckCell(int row, int column, const std::string& flag) {
  auto* item = new QTableWidgetItem;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (!FReadOnlyMode) flags |= Qt::ItemIsUserCheckable;
  item->setFlags(flags);
  item->setCheckState(flag == kChecked ? Qt::Checked : Qt::Unchecked);
  ui->grdColumns->setItem(row, column, item);
}

// Cancel is hidden, leaving OK, which then simply accepts.
void TCreateTableDlg::SetReadOnlyMode() {
  FReadOnlyMode = true;
  for (QWidget* control : std::initializer_list<QWidget*>{ui->cbbSchema, ui->edtTableName, ui->cbbFieldTypeMode})
    control->setEnabled(false);
  for (QWidget* control : std::initializer_list<QWidget*>{ui->btnInsertColumn, ui->btnDeleteColumn, ui->btnInsertIndex,
                                                          ui->btnDeleteIndex, ui->CancelBtn})
    control->setVisible(false);
  for (QTableWidget* grid : {ui->grdColumns, ui->grdIndexes}) {
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  // With a design present, a read and write rebuild the check cells without their checkable flag.
  if (FDesign) {
    ReadGrids();
    WriteGrids();
  }
}

void TCreateTableDlg::ResetView() {
  // Setting the index fires ChangeView only if it changed; the explicit visibility covers the case
  // where it was already the form view.
  ui->cbbChangeView->setCurrentIndex(kFormView);
  ui->pnlDesign->setVisible(true);
  ui->pnlSql->setVisible(false);
}

void TCreateTableDlg::ChangeView() {
  const bool form = ui->cbbChangeView->currentIndex() == kFormView;
  ui->pnlDesign->setVisible(form);
  ui->pnlSql->setVisible(!form);
  if (form) return;
  // The creator receives the design's info only while GenerateSql runs and is then given null
  // again.
  ReadGrids();
  const auto info = Design().SaveToTableInfo(SchemaText());
  FTableCreator->SetTableInfo(info.get());
  FTableCreator->GenerateSql();
  FTableCreator->SetTableInfo(nullptr);
  ui->synSql->SetBytes(FTableCreator->GetSql());
}

void TCreateTableDlg::ApplyFieldTypeMode() {
  // Ignored while the mode box is being refilled or before a creator is set.
  if (FFilling || !FDesign) return;
  ReadGrids();
  Design().ApplyFieldTypeMode(ui->cbbFieldTypeMode->currentText().toStdString());
  WriteGrids();
}

void TCreateTableDlg::InsertRow(QTableWidget& grid) {
  const int current = ClampedCurrentRow(grid);
  // For example, with three rows and the current row at 1, the new row goes to 2. With no current
  // row it goes to 3, the end. An empty grid takes row 0.
  const int row = grid.rowCount() == 0 ? 0 : (current < 0 ? grid.rowCount() : current + 1);
  grid.insertRow(row);
  // New column rows get unchecked check cells, so ReadGrids sees "0" rather than relying on a
  // missing item.
  if (&grid == ui->grdColumns) {
    for (int column : {TTableDesign::kNotNullCell, TTableDesign::kPrimaryKeyCell, TTableDesign::kAutoIncrementCell})
      SetCheckCell(row, column, kUnchecked);
  }
  grid.setCurrentCell(row, TTableDesign::kNameCell);
}

void TCreateTableDlg::DeleteRow(QTableWidget& grid, const std::string& message) {
  const int current = ClampedCurrentRow(grid);
  // No current row shows the given message instead of deleting.
  if (current < 0) {
    GetPrompter().ShowMessage(TMessageKind::Information, message);
    return;
  }
  grid.removeRow(current);
}

bool TCreateTableDlg::ValidateDesign() {
  // The grids are read first so validation sees unsaved typing.
  ReadGrids();
  const auto problem = Design().ValidateDesign();
  if (!problem) return true;
  GetPrompter().ShowMessage(TMessageKind::Warning, problem->Message);
  ShowProblem(*problem);
  return false;
}

void TCreateTableDlg::ShowProblem(const TDesignProblem& problem) {
  // The dialog returns to the form view before focus moves. A problem row below zero only selects
  // the tab and focuses the grid.
  ResetView();
  if (problem.Place == TDesignProblem::TPlace::TableName) {
    ui->edtTableName->setFocus();
    return;
  }
  const bool columns = problem.Place == TDesignProblem::TPlace::Columns;
  QTableWidget& grid = columns ? *ui->grdColumns : *ui->grdIndexes;
  ui->pcTable->setCurrentWidget(columns ? ui->tsColumns : ui->tsIndexes);
  if (problem.Row >= 0) grid.setCurrentCell(problem.Row, problem.Column);
  grid.setFocus();
}

bool TCreateTableDlg::TableExists(const std::string& schema, const std::string& table) const {
  if (!FDictionary) return false;
  // An empty schema is looked up as the default schema, and names are compared exactly.
  const std::string inSchema = schema.empty() ? FDictionary->GetDefaultSchema() : schema;
  for (const auto& name : FDictionary->GetTables(inSchema))
    if (name == table) return true;
  return false;
}

std::string TCreateTableDlg::CreateTable() {
  const auto info = Design().SaveToTableInfo(SchemaText());
  // Checked before running, so a table that already existed is never counted as created by a
  // failed run.
  const bool existedBefore = TableExists(info->Schema, info->TableName);
  FTableCreator->SetTableInfo(info.get());
  FTableCreator->GenerateSql();
  FTableCreator->SetTableInfo(nullptr);
  FExecuteForm->ShowSql(FTableCreator->GetSql());
  std::string answer = FExecuteForm->Result();
  // A failing statement after others leaves what they made: closing the window then reports what
  // exists, so a table whose index failed counts as created.
  if (answer != TTableCreateExecuteForm::kCreated && FExecuteForm->HadFailure()) {
    const bool created = !existedBefore && TableExists(info->Schema, info->TableName);
    answer = created ? TTableCreateExecuteForm::kCreated : TTableCreateExecuteForm::kFailed;
  }
  // Any other answer shows no message.
  if (answer == TTableCreateExecuteForm::kCreated)
    GetPrompter().ShowMessage(TMessageKind::Information, "Table " + info->TableName + " created.");
  else if (answer == TTableCreateExecuteForm::kFailed)
    GetPrompter().ShowMessage(TMessageKind::Error, "Table " + info->TableName + " create failed.");
  return answer;
}

void TCreateTableDlg::OKBtnClick() {
  // In read-only mode OK only closes the dialog.
  if (FReadOnlyMode) {
    accept();
    return;
  }
  // Reset first so a failed validation or creation leaves Created false.
  FCreated = false;
  if (!ValidateDesign()) return;
  if (CreateTable() != TTableCreateExecuteForm::kCreated) return;
  FCreated = true;
  accept();
}

void TCreateTableDlg::CancelBtnClick() {
  FCreated = false;
  reject();
}
