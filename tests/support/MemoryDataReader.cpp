/*
 * Serves rows held in memory through the reader interface. Open rewinds; Next copies the next row
 * into current_ and advances FRecordIndex; GetValue reads from that copy unless a failing cell was
 * set for the current record and column.
 */
#include "support/MemoryDataReader.h"

#include <utility>

namespace testsupport {

MemoryDataReader::MemoryDataReader(std::vector<std::string> fieldNames, Rows rows)
    : fieldNames_(std::move(fieldNames)), rows_(std::move(rows)) {}

void MemoryDataReader::ReportRecordCount(std::int64_t count, bool estimated) {
  reportedCount_ = count;
  estimated_ = estimated;
}

void MemoryDataReader::FailValue(std::int64_t record, int column, std::string message) {
  failingCells_.push_back({record, column, std::move(message)});
}

void MemoryDataReader::Open() {
  open_ = true;
  next_ = 0;
  FRecordIndex = 0;
}

void MemoryDataReader::Close() { open_ = false; }

// Index 0 only checks that a row can be read, without reading it. Any other index calls Next until
// FRecordIndex reaches it: GotoIndex(3) after Open leaves the third row current, and an index
// already passed does nothing.
void MemoryDataReader::GotoIndex(std::int64_t index) {
  if (index == 0) {
    if (!open_ || !HasNext()) throw rtl::Exception("Query is end");
    FRecordIndex = 0;
    return;
  }
  while (FRecordIndex < index) Next();
}

bool MemoryDataReader::HasNext() { return open_ && next_ < rows_.size(); }

void MemoryDataReader::Next() {
  if (!HasNext()) throw rtl::Exception("Read past the end");
  current_ = rows_[next_++];
  ++FRecordIndex;
}

std::string MemoryDataReader::GetFieldName(int column) const { return fieldNames_.at(column); }

std::string_view MemoryDataReader::GetValue(int column) {
  // FRecordIndex is 1 after the first Next, which matches FailValue's 1-based records.
  for (const auto& cell : failingCells_)
    if (cell.record == FRecordIndex && cell.column == column) throw rtl::Exception(cell.message);
  return current_.at(column);
}

std::int64_t MemoryDataReader::GetRecordCount() {
  // A count set by ReportRecordCount, whether -1 or an estimate, wins over the real number of
  // rows.
  return reportedCount_.value_or(static_cast<std::int64_t>(rows_.size()));
}

int MemoryDataReader::GetColumnCount() const { return static_cast<int>(fieldNames_.size()); }

bool MemoryDataReader::IsRecordCountEstimated() { return estimated_; }

} // namespace testsupport
