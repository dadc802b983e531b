/*
 * Tracks a current row over a QueryTableModel and signals RowChanged when it moves. Next loads
 * more rows when the cursor is on the last loaded one, so stepping walks through a streamed
 * result.
 */
#include "ui/data/DataSource.h"

#include "ui/data/QueryTableModel.h"

DataSource::DataSource(QueryTableModel& model, QObject* parent) : QObject(parent), model_(model) {
  if (model_.rowCount() > 0) row_ = 0;
}

void DataSource::SetRow(int row) {
  if (row < 0 || row >= model_.rowCount() || row == row_) return;
  row_ = row;
  emit RowChanged(row_);
}

bool DataSource::Bof() const { return row_ <= 0; }

// On the last loaded row, Eof holds only when the model has nothing more to fetch.
bool DataSource::Eof() const { return row_ < 0 || (row_ >= model_.rowCount() - 1 && !model_.canFetchMore({})); }

void DataSource::Prior() { SetRow(row_ - 1); }

void DataSource::Next() {
  if (row_ + 1 >= model_.rowCount() && model_.canFetchMore({})) model_.fetchMore({});
  SetRow(row_ + 1);
}
