#include "db/transfer/RecordList.h"

#include "platform/rtl/Exception.h"

void TRecordList::Append() {
  ++FIndex;
  if (static_cast<int>(FRecords.size()) < FIndex + 1) FRecords.emplace_back();
  ResetRecord();
}

void TRecordList::ResetRecord() {
  CheckRecord(FIndex);
  auto& record = FRecords[FIndex];
  record.resize(FColumnCount);
  for (auto& value : record) value.clear();
}

void TRecordList::StartRecordAfter(int finished) {
  if (GetCount() > finished)
    ResetRecord();
  else
    Append();
}

const std::string& TRecordList::SetValue(int column, std::string value) {
  CheckRecord(FIndex);
  auto& record = FRecords[FIndex];
  if (column < 0 || column >= static_cast<int>(record.size()))
    throw rtl::Exception("TRecordList FieldIndex out of range");
  return record[column] = std::move(value);
}

const std::string& TRecordList::GetValue(int record, int column) const {
  const auto& values = GetRecord(record);
  if (column < 0 || column >= static_cast<int>(values.size()))
    throw rtl::Exception("TRecordList FieldIndex out of range");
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
    throw rtl::Exception("TRecordList RecordIndex out of range");
}
