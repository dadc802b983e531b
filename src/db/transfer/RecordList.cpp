/*
 * Holds the values of several records in a pool of reused slots. Append moves to the next record
 * and grows the pool only when it runs out; ResetRecord empties a record but keeps its string
 * buffers. Each value is owned text, a NULL, or a view borrowed from the caller, and its state
 * decides which one GetValue reads. The setters change only the current record, so Append or
 * StartRecordAfter must come before them.
 */
#include "db/transfer/RecordList.h"

#include "platform/dac/Value.h"
#include "platform/rtl/Exception.h"

#include <algorithm>

void TRecordList::Append() {
  ++FIndex;
  // The three vectors grow together, so every record index is valid in each of them. A slot
  // already in the pool is reused as it is.
  if (static_cast<int>(FRecords.size()) < FIndex + 1) {
    FRecords.emplace_back();
    FStates.emplace_back();
    FBorrowed.emplace_back();
  }
  ResetRecord();
}

void TRecordList::DropFirst(int count) {
  count = std::min(count, GetCount());
  if (count <= 0) return;
  // Rotating instead of erasing moves the dropped records to the end of the counted range, so
  // their buffers serve later Appends.
  std::rotate(FRecords.begin(), FRecords.begin() + count, FRecords.begin() + GetCount());
  std::rotate(FStates.begin(), FStates.begin() + count, FStates.begin() + GetCount());
  std::rotate(FBorrowed.begin(), FBorrowed.begin() + count, FBorrowed.begin() + GetCount());
  FIndex -= count;
}

void TRecordList::ResetRecord() {
  CheckRecord(FIndex);
  auto& record = FRecords[FIndex];
  // The record is resized in case the column count changed since it was last used; clear keeps
  // each string's capacity.
  record.resize(FColumnCount);
  for (auto& value : record) value.clear();
  FStates[FIndex].assign(static_cast<std::size_t>(FColumnCount), vsHeld);
}

void TRecordList::StartRecordAfter(int finished) {
  // A count above finished means the current record was begun but not written, for example a row
  // that failed. With finished 2 and a count of 3, record 2 is emptied and reused rather than a
  // fourth record being appended.
  if (GetCount() > finished)
    ResetRecord();
  else
    Append();
}

const std::string& TRecordList::SetValue(int column, std::string value) {
  CheckColumn(column);
  FStates[FIndex][column] = vsHeld;
  return FRecords[FIndex][column] = std::move(value);
}

const std::string& TRecordList::AssignValue(int column, std::string_view value) {
  CheckColumn(column);
  FStates[FIndex][column] = vsHeld;
  std::string& kept = FRecords[FIndex][column];
  // One large value does not stay held by the record for the rest of a run.
  if (kept.capacity() > dac::Value::kKeptCapacity)
    std::string(value).swap(kept);
  else
    kept.assign(value);
  return kept;
}

std::string_view TRecordList::BorrowValue(int column, std::string_view value) {
  CheckColumn(column);
  FStates[FIndex][column] = vsBorrowed;
  // Sizes are later read through GetValue, which returns the view, so the owned copy is emptied.
  // FBorrowed starts empty after Append and is only sized when needed.
  FRecords[FIndex][column].clear();
  auto& borrowed = FBorrowed[FIndex];
  if (borrowed.size() < FRecords[FIndex].size()) borrowed.resize(FRecords[FIndex].size());
  return borrowed[column] = value;
}

void TRecordList::SetNull(int column) {
  CheckColumn(column);
  FStates[FIndex][column] = vsNull;
  FRecords[FIndex][column].clear();
}

bool TRecordList::IsNull(int record, int column) const {
  GetValue(record, column); // checks both indexes
  return FStates[record][column] == vsNull;
}

void TRecordList::CheckColumn(int column) const {
  CheckRecord(FIndex);
  if (column < 0 || column >= static_cast<int>(FRecords[FIndex].size()))
    throw rtl::EInternalError("TRecordList FieldIndex out of range");
}

std::string_view TRecordList::GetValue(int record, int column) const {
  CheckRecord(record);
  const auto& values = FRecords[record];
  if (column < 0 || column >= static_cast<int>(values.size()))
    throw rtl::EInternalError("TRecordList FieldIndex out of range");
  if (FStates[record][column] == vsBorrowed) return FBorrowed[record][column];
  return values[column];
}

std::vector<std::string_view> TRecordList::GetRecord(int record) const {
  CheckRecord(record);
  std::vector<std::string_view> values;
  values.reserve(FRecords[record].size());
  for (int column = 0; column < static_cast<int>(FRecords[record].size()); ++column)
    values.push_back(GetValue(record, column));
  return values;
}

std::size_t TRecordList::GetRecordBytes(int record) const {
  CheckRecord(record);
  std::size_t bytes = 0;
  for (int column = 0; column < static_cast<int>(FRecords[record].size()); ++column)
    bytes += GetValue(record, column).size();
  return bytes;
}

void TRecordList::CheckRecord(int record) const {
  // A negative index (no Append since the last Clear) is refused as well: the pool may still
  // hold records, but none of them is current.
  if (record < 0 || record >= static_cast<int>(FRecords.size()))
    throw rtl::EInternalError("TRecordList RecordIndex out of range");
}
