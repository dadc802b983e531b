/*
 * Pass-through decorator: each reader operation is sent to the wrapped reader, so a subclass
 * overrides only the calls it filters and forwards the rest. GetInnermostReader walks through
 * stacked decorators to the underlying source.
 */
#include "rows/FilterDataReader.h"

#include "base/ClassName.h"
#include "platform/rtl/Convert.h"

TFilterDataReader::TFilterDataReader(TDataReader& inner) : FInner(&inner) {}

// This class never sets the base's FRecordIndex or FHasHeader, so the record index and the header
// flag are read from the inner reader.
std::int64_t TFilterDataReader::GetRecordIndex() const { return FInner->GetRecordIndex(); }

std::string TFilterDataReader::GetPositionText() const { return FInner->GetPositionText(); }

bool TFilterDataReader::HasHeader() const { return FInner->HasHeader(); }

std::string TFilterDataReader::GetClassDescription() const {
  return "FilterDataReader class " + ClassNameOf(*this) + rtl::CRLF + " " + FInner->GetClassDescription();
}

void TFilterDataReader::Open() { FInner->Open(); }

void TFilterDataReader::Close() { FInner->Close(); }

void TFilterDataReader::GotoIndex(std::int64_t index) { FInner->GotoIndex(index); }

bool TFilterDataReader::HasNext() { return FInner->HasNext(); }

void TFilterDataReader::Next() { FInner->Next(); }

std::string TFilterDataReader::GetFieldName(int column) const { return FInner->GetFieldName(column); }

std::string_view TFilterDataReader::GetValue(int column) { return FInner->GetValue(column); }

std::string_view TFilterDataReader::FilteredValue(int column) { return FInner->FilteredValue(column); }

dac::StoredNumber TFilterDataReader::FilteredNumber(int column) { return FInner->FilteredNumber(column); }

bool TFilterDataReader::IsNullValue(int column) { return FInner->IsNullValue(column); }

// The combined read is forwarded whole, so it uses the inner reader's FilteredValue and
// IsNullValue; a subclass that overrides only those is bypassed here unless it also overrides
// ReadFiltered.
bool TFilterDataReader::ReadFiltered(int column, std::string_view& value, dac::StoredNumber& number) {
  return FInner->ReadFiltered(column, value, number);
}

std::int64_t TFilterDataReader::GetRecordCount() { return FInner->GetRecordCount(); }

int TFilterDataReader::GetColumnCount() const { return FInner->GetColumnCount(); }

std::string TFilterDataReader::GetDescription() const { return FInner->GetDescription(); }

std::string TFilterDataReader::GetBadFileName() const { return FInner->GetBadFileName(); }

TDataReader& TFilterDataReader::GetInnermostReader() {
  // For example, filter A wrapping filter B wrapping a file reader yields the file reader; a
  // decorator over a plain reader yields that reader.
  TDataReader* reader = FInner;
  while (auto* filter = dynamic_cast<TFilterDataReader*>(reader)) reader = filter->FInner;
  return *reader;
}
