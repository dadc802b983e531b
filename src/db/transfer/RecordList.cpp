#include "db/transfer/RecordList.h"

#include "platform/dac/Value.h"
#include "platform/rtl/Exception.h"

#include <algorithm>

void TRecordList::SetColumnCount(int count) {
  if (count == FColumnCount) return;
  FColumnCount = count;
  FIndex = -1;
  FRecordsHeld = 0;
  FValues.clear();
  FStates.clear();
  FBorrowed.clear();
}

void TRecordList::Append() {
  ++FIndex;
  if (FRecordsHeld < FIndex + 1) {
    ++FRecordsHeld;
    FValues.resize(Slot(FRecordsHeld, 0));
    FStates.resize(FValues.size());
    if (!FBorrowed.empty()) FBorrowed.resize(FValues.size());
  }
  ResetRecord();
}

void TRecordList::DropFirst(int count) {
  count = std::min(count, GetCount());
  if (count <= 0) return;
  const auto rotate = [&](auto& values) {
    if (values.empty()) return;
    std::rotate(values.begin(), values.begin() + Slot(count, 0), values.begin() + Slot(GetCount(), 0));
  };
  rotate(FValues);
  rotate(FStates);
  rotate(FBorrowed);
  FIndex -= count;
}

void TRecordList::ResetRecord() {
  CheckRecord(FIndex);
  for (std::size_t slot = Slot(FIndex, 0); slot < Slot(FIndex + 1, 0); ++slot) {
    FValues[slot].clear();
    FStates[slot] = vsHeld;
  }
}

void TRecordList::StartRecordAfter(int finished) {
  if (GetCount() > finished)
    ResetRecord();
  else
    Append();
}

const std::string& TRecordList::SetValue(int column, std::string value) {
  CheckColumn(column);
  FStates[Slot(FIndex, column)] = vsHeld;
  return FValues[Slot(FIndex, column)] = std::move(value);
}

const std::string& TRecordList::AssignValue(int column, std::string_view value) {
  CheckColumn(column);
  FStates[Slot(FIndex, column)] = vsHeld;
  std::string& kept = FValues[Slot(FIndex, column)];
  // One large value does not stay held by the record for the rest of a run.
  if (kept.capacity() > dac::Value::kKeptCapacity)
    std::string(value).swap(kept);
  else
    kept.assign(value);
  return kept;
}

std::string_view TRecordList::BorrowValue(int column, std::string_view value) {
  CheckColumn(column);
  const std::size_t slot = Slot(FIndex, column);
  FStates[slot] = vsBorrowed;
  FValues[slot].clear();
  if (FBorrowed.empty()) FBorrowed.resize(FValues.size());
  return FBorrowed[slot] = value;
}

void TRecordList::SetNull(int column) {
  CheckColumn(column);
  FStates[Slot(FIndex, column)] = vsNull;
  FValues[Slot(FIndex, column)].clear();
}

bool TRecordList::IsNull(int record, int column) const {
  GetValue(record, column); // checks both indexes
  return FStates[Slot(record, column)] == vsNull;
}

void TRecordList::CheckColumn(int column) const {
  CheckRecord(FIndex);
  if (column < 0 || column >= FColumnCount) throw rtl::EInternalError("TRecordList FieldIndex out of range");
}

std::string_view TRecordList::GetValue(int record, int column) const {
  CheckRecord(record);
  if (column < 0 || column >= FColumnCount) throw rtl::EInternalError("TRecordList FieldIndex out of range");
  const std::size_t slot = Slot(record, column);
  if (FStates[slot] == vsBorrowed) return FBorrowed[slot];
  return FValues[slot];
}

std::vector<std::string_view> TRecordList::GetRecord(int record) const {
  CheckRecord(record);
  std::vector<std::string_view> values;
  values.reserve(static_cast<std::size_t>(FColumnCount));
  for (int column = 0; column < FColumnCount; ++column) values.push_back(GetValue(record, column));
  return values;
}

std::size_t TRecordList::GetRecordBytes(int record) const {
  CheckRecord(record);
  std::size_t bytes = 0;
  for (int column = 0; column < FColumnCount; ++column) bytes += GetValue(record, column).size();
  return bytes;
}

void TRecordList::CheckRecord(int record) const {
  // A negative index (no Append since the last Clear) is refused as well: the pool may still
  // hold records, but none of them is current.
  if (record < 0 || record >= FRecordsHeld) throw rtl::EInternalError("TRecordList RecordIndex out of range");
}
