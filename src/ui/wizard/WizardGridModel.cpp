/*
 * A flat Qt table model behind the wizard's grids. Cells are strings with a NULL mark, stored row
 * by row, and each column carries a kind, title, width, visibility and pick list. Check columns
 * hold "1" or "0" and reach views only as check states, while NULL cells show as grey italic
 * "NULL". Column changes reset the model or emit ColumnsChanged, row changes insert or remove
 * rows, and SetCell and SetNull signal the one index they change.
 */
#include "ui/wizard/WizardGridModel.h"

#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exception.h"
#include "ui/data/DataCellText.h"

#include <QBrush>
#include <QFont>

namespace {

// TextWidth's default measure is 6 pixels per character that Utf8Length counts, so "abc" is 18.
constexpr int kPixelsPerChar = 6;
constexpr const char* kNullText = "NULL";

QString ToQt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

TWizardGridModel::TWizardGridModel(QObject* parent)
    : QAbstractTableModel(parent),
      TextWidth([](std::string_view text) { return kPixelsPerChar * static_cast<int>(rtl::Utf8Length(text)); }) {}

std::vector<TWizardGridModel::TCell> TWizardGridModel::EmptyRow() const {
  std::vector<TCell> row(FColumns.size());
  for (std::size_t c = 0; c < FColumns.size(); ++c)
    if (FColumns[c].Kind == TGridColumnKind::Check) row[c].Text = "0";
  return row;
}

void TWizardGridModel::SetColumns(std::vector<TGridColumn> columns) {
  beginResetModel();
  FColumns = std::move(columns);
  // Every existing row is replaced, so all cell contents are lost while the row count stays the
  // same.
  for (auto& row : FCells) row = EmptyRow();
  endResetModel();
  emit ColumnsChanged();
}

void TWizardGridModel::SetColumnCount(int count) {
  beginResetModel();
  FColumns.resize(static_cast<std::size_t>(std::max(count, 0)));
  // Unlike SetColumns, this keeps the present cells and only pads or cuts each row.
  for (auto& row : FCells) row.resize(FColumns.size());
  endResetModel();
  emit ColumnsChanged();
}

void TWizardGridModel::SetTitle(int column, std::string title) {
  FColumns.at(static_cast<std::size_t>(column)).Title = std::move(title);
  emit headerDataChanged(Qt::Horizontal, column, column);
  emit ColumnsChanged();
}

void TWizardGridModel::SetWidth(int column, int width) {
  int& present = FColumns.at(static_cast<std::size_t>(column)).Width;
  if (present == width) return;
  present = width;
  emit ColumnsChanged();
}

void TWizardGridModel::SetHidden(int column, bool hidden) {
  FColumns.at(static_cast<std::size_t>(column)).Hidden = hidden;
  emit ColumnsChanged();
}

void TWizardGridModel::SetPickList(int column, std::vector<std::string> items) {
  FColumns.at(static_cast<std::size_t>(column)).PickList = std::move(items);
  emit ColumnsChanged();
}

void TWizardGridModel::SetRowCount(int count) {
  // A negative count means 0. Growing from 3 to 5 inserts rows 3 and 4 as empty rows; shrinking
  // drops rows from the end.
  const int wanted = std::max(count, 0);
  const int present = RowCount();
  if (wanted > present) {
    beginInsertRows({}, present, wanted - 1);
    FCells.resize(static_cast<std::size_t>(wanted), EmptyRow());
    endInsertRows();
  } else if (wanted < present) {
    beginRemoveRows({}, wanted, present - 1);
    FCells.resize(static_cast<std::size_t>(wanted));
    endRemoveRows();
  }
}

TWizardGridModel::TCell& TWizardGridModel::At(int column, int row) {
  // Every cell access is bounds-checked, through data() too, and raises EInternalError rather than
  // indexing past the vectors.
  if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
    throw rtl::EInternalError("Grid index out of bounds: column " + std::to_string(column) + ", row " +
                              std::to_string(row));
  return FCells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

const TWizardGridModel::TCell& TWizardGridModel::At(int column, int row) const {
  // The const overload reuses the checked one and only reads the cell.
  return const_cast<TWizardGridModel*>(this)->At(column, row);
}

const std::string& TWizardGridModel::Cell(int column, int row) const { return At(column, row).Text; }

void TWizardGridModel::SetCell(int column, int row, std::string text) {
  TCell& cell = At(column, row);
  cell.Text = std::move(text);
  cell.Null = false;
  const QModelIndex changed = index(row, column);
  emit dataChanged(changed, changed);
}

bool TWizardGridModel::IsNull(int column, int row) const { return At(column, row).Null; }

void TWizardGridModel::SetNull(int column, int row) {
  TCell& cell = At(column, row);
  // A NULL cell holds no text, so Cell returns empty for it.
  cell.Text.clear();
  cell.Null = true;
  const QModelIndex changed = index(row, column);
  emit dataChanged(changed, changed);
}

std::string TWizardGridModel::ShownText(std::string_view text) { return PlainCellText(text); }

int TWizardGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : RowCount(); }

int TWizardGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount(); }

QVariant TWizardGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const TCell& cell = At(index.column(), index.row());
  const bool check = Column(index.column()).Kind == TGridColumnKind::Check;
  switch (role) {
  case Qt::DisplayRole:
  case Qt::ToolTipRole:
    // Check columns show no text; their value is given as the check state below.
    if (check) return {};
    return cell.Null ? QString(kNullText) : ToQt(ShownText(cell.Text));
  case Qt::EditRole:
    return check ? QVariant() : QVariant(ToQt(cell.Text));
  case Qt::CheckStateRole:
    if (!check) return {};
    // Only "1" is checked; "0", empty or any other text reads as unchecked.
    return cell.Text == "1" ? Qt::Checked : Qt::Unchecked;
  // Lets a view or delegate tell a NULL apart from empty text, which EditRole cannot do.
  case kNullRole:
    return cell.Null;
  case Qt::ForegroundRole:
    return cell.Null ? QVariant(QBrush(Qt::gray)) : QVariant();
  case Qt::FontRole:
    if (!cell.Null) return {};
    {
      QFont font;
      font.setItalic(true);
      return font;
    }
  default:
    return {};
  }
}

bool TWizardGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid()) return false;
  const TGridColumnKind kind = Column(index.column()).Kind;
  if (kind == TGridColumnKind::Check && role == Qt::CheckStateRole) {
    // Any state other than Checked, partly checked included, is stored as "0".
    SetCell(index.column(), index.row(), value.value<Qt::CheckState>() == Qt::Checked ? "1" : "0");
    return true;
  }
  // Only Text and PickList columns take edited text; a rejected edit returns false and leaves the
  // cell unchanged.
  if (role != Qt::EditRole || kind == TGridColumnKind::Check || kind == TGridColumnKind::ReadOnly ||
      kind == TGridColumnKind::Button)
    return false;
  const QByteArray bytes = value.toString().toUtf8();
  // The text goes in as UTF-8, and SetCell turns a NULL cell into a value even when the edit is
  // empty.
  SetCell(index.column(), index.row(), std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return true;
}

Qt::ItemFlags TWizardGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  switch (Column(index.column()).Kind) {
  case TGridColumnKind::Check:
    return base | Qt::ItemIsUserCheckable;
  case TGridColumnKind::Text:
  case TGridColumnKind::PickList:
    return base | Qt::ItemIsEditable;
  case TGridColumnKind::ReadOnly:
  case TGridColumnKind::Button:
    return base;
  }
  return base;
}

QVariant TWizardGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row headers count from 1.
  if (orientation == Qt::Vertical) return section + 1;
  // An out-of-range section gets no title instead of raising.
  if (section < 0 || section >= ColumnCount()) return {};
  return ToQt(ShownText(Column(section).Title));
}
