#include "db/transfer/RecordList.h"

#include "platform/dac/Value.h"
#include "platform/rtl/Exception.h"

#include <algorithm>

void TRecordList::Append() {
  ++FIndex;
  if (static_cast<int>(FRecords.size()) < FIndex + 1) {
    FRecords.emplace_back();
    FNulls.emplace_back();
  }
  ResetRecord();
}

void TRecordList::DropFirst(int count) {
  count = std::min(count, GetCount());
  if (count <= 0) return;
  std::rotate(FRecords.begin(), FRecords.begin() + count, FRecords.begin() + GetCount());
  std::rotate(FNulls.begin(), FNulls.begin() + count, FNulls.begin() + GetCount());
  FIndex -= count;
}

void TRecordList::ResetRecord() {
  CheckRecord(FIndex);
  auto& record = FRecords[FIndex];
  record.resize(FColumnCount);
  for (auto& value : record) value.clear();
  FNulls[FIndex].assign(static_cast<std::size_t>(FColumnCount), 0);
}

void TRecordList::StartRecordAfter(int finished) {
  if (GetCount() > finished)
    ResetRecord();
  else
    Append();
}

const std::string& TRecordList::SetValue(int column, std::string value) {
  CheckColumn(column);
  FNulls[FIndex][column] = 0;
  return FRecords[FIndex][column] = std::move(value);
}

const std::string& TRecordList::AssignValue(int column, std::string_view value) {
  CheckColumn(column);
  FNulls[FIndex][column] = 0;
  std::string& kept = FRecords[FIndex][column];
  // One large value does not stay held by the record for the rest of a run.
  if (kept.capacity() > dac::Value::kKeptCapacity)
    std::string(value).swap(kept);
  else
    kept.assign(value);
  return kept;
}

void TRecordList::SetNull(int column) {
  CheckColumn(column);
  FNulls[FIndex][column] = 1;
  FRecords[FIndex][column].clear();
}

bool TRecordList::IsNull(int record, int column) const {
  GetValue(record, column); // checks both indexes
  return FNulls[record][column] != 0;
}

void TRecordList::CheckColumn(int column) const {
  CheckRecord(FIndex);
  if (column < 0 || column >= static_cast<int>(FRecords[FIndex].size()))
    throw rtl::EInternalError("TRecordList FieldIndex out of range");
}

const std::string& TRecordList::GetValue(int record, int column) const {
  const auto& values = GetRecord(record);
  if (column < 0 || column >= static_cast<int>(values.size()))
    throw rtl::EInternalError("TRecordList FieldIndex out of range");
  return values[column];
}

const std::vector<std::string>& TRecordList::GetRecord(int record) const {
  CheckRecord(record);
  return FRecords[record];
}

void TRecordList::CheckRecord(int record) const {
  // A negative index (no Append since the last Clear) is refused as well: the pool may still
  // hold records, but none of them is current.
  if (record < 0 || record >= static_cast<int>(FRecords.size()))
    throw rtl::EInternalError("TRecordList RecordIndex out of range");
}
