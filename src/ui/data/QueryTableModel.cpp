/*
 * Wraps a ResultRows store as a flat Qt table model that shows views only the first announced_
 * rows. That count grows through Fetch, which reads from the store first and then announces the
 * difference with beginInsertRows and endInsertRows. Cell data is worked out on each call: display
 * text through DataCellText with an optional per-column format, custom roles for NULL and raw
 * bytes, and grey italic styling for NULL. Edits are allowed and applied only through the optional
 * RowEditor; failures are signalled and rethrown.
 */
#include "ui/data/QueryTableModel.h"

#include "db/ResultRows.h"
#include "platform/rtl/Exception.h"
#include "ui/data/DataCellText.h"
#include "ui/data/NullCellStyle.h"

#include <QFont>

#include <algorithm>
#include <exception>

QueryTableModel::QueryTableModel(ResultRows& rows, RowEditor* editor, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), editor_(editor), announced_(rows.RowCount()) {}

int QueryTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(announced_);
}

int QueryTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.Fields().size());
}

const std::vector<dac::FieldDef>& QueryTableModel::Fields() const { return rows_.Fields(); }

std::optional<std::string> QueryTableModel::Value(int row, int column) const {
  return rows_.Row(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto column = static_cast<std::size_t>(index.column());
  switch (role) {
  case Qt::DisplayRole:
  case Qt::ToolTipRole: {
    const auto value = Value(index.row(), index.column());
    // Columns past the end of formats_ get an empty format.
    const std::string format = column < formats_.size() ? formats_[column] : std::string();
    return QString::fromStdString(DataCellText(value, rows_.Fields()[column], format));
  }
  case kNullRole:
    return !Value(index.row(), index.column()).has_value();
  case kValueRole: {
    const auto value = Value(index.row(), index.column());
    // NULL and an empty value both give an empty array; kNullRole tells them apart.
    return value ? QByteArray(value->data(), static_cast<qsizetype>(value->size())) : QByteArray();
  }
  case Qt::ForegroundRole:
    if (!Value(index.row(), index.column())) return NullCellBrush();
    return {};
  case Qt::FontRole:
    if (!Value(index.row(), index.column())) return NullCellFont(QFont());
    return {};
  default:
    return {};
  }
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row headers count from 1.
  if (orientation == Qt::Vertical) return section + 1;
  return QString::fromStdString(rows_.Fields().at(static_cast<std::size_t>(section)).Name);
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.isValid() && editor_ && editor_->ReadOnlyReason().empty()) flags |= Qt::ItemIsEditable;
  return flags;
}

bool QueryTableModel::canFetchMore(const QModelIndex& parent) const {
  // Rows may be in the store unannounced: a result that gave way to another statement was read
  // to its end without the views. While a statement of the connection waits, the result is not read.
  return !parent.isValid() && (announced_ < rows_.RowCount() || (!rows_.AtEnd() && !rows_.Waiting()));
}

void QueryTableModel::fetchMore(const QModelIndex& parent) {
  if (!parent.isValid()) Fetch(kFetchStep);
}

void QueryTableModel::FetchAll() { Fetch(static_cast<std::size_t>(-1)); }

void QueryTableModel::Fetch(std::size_t rows) {
  // Rows are read first and announced after: how many will come is not known before.
  const bool all = rows == static_cast<std::size_t>(-1);
  // For example, with 200 rows announced and a step of 200, wanted is 400; when reading all it
  // stays at the largest size_t, so the min below takes every stored row.
  const std::size_t wanted = all ? rows : announced_ + rows;
  if (all)
    rows_.FetchAll();
  else if (rows_.RowCount() < wanted && !rows_.Waiting())
    rows_.FetchMore(wanted - rows_.RowCount());
  // If the store then holds 350 rows, after is 350 and rows 200 to 349 are inserted; while the
  // store is waiting nothing is read, and only rows already stored are announced.
  const std::size_t after = std::min(rows_.RowCount(), wanted);
  if (after == announced_) return;
  beginInsertRows({}, static_cast<int>(announced_), static_cast<int>(after) - 1);
  announced_ = after;
  endInsertRows();
}

void QueryTableModel::SetDisplayFormats(std::vector<std::string> formats) {
  formats_ = std::move(formats);
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

std::string QueryTableModel::ReadOnlyReason() const {
  if (!editor_) return "Read-only.";
  return editor_->ReadOnlyReason();
}

void QueryTableModel::ApplyRow(int row, const RowChanges& changes) {
  if (!editor_) throw rtl::EUserError("Read-only.");
  try {
    // The editor reads the rest of the result first; the grid is told of those rows.
    FetchAll();
    editor_->Apply(static_cast<std::size_t>(row), changes);
  } catch (const std::exception& e) {
    // The signal fires before the exception goes on, so listeners see the message even when the
    // caller catches it.
    emit ApplyFailed(QString::fromStdString(e.what()));
    throw;
  }
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}
