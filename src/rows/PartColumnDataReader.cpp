/*
 * Maps each exposed column to an inner column by parsing that column's decimal entry in the index
 * list on every call, then forwards the read to the inner reader. The entry -1 short-circuits to
 * an empty or zero result without touching the inner reader. Navigation and counts come from the
 * filter base, except the estimate flag, which is forwarded.
 */
#include "rows/PartColumnDataReader.h"

#include "platform/rtl/Convert.h"

namespace {

// Entry meaning the exposed column has no inner column; any other value is handed to the inner
// reader as its column index.
constexpr int kNoSourceColumn = -1;

} // namespace

TPartColumnDataReader::TPartColumnDataReader(TDataReader& inner, const rtl::StringList& columnIndexes)
    : TFilterDataReader(inner), FColumnIndexes(&columnIndexes) {}

// Parses on each call, so every read of a column costs one string-to-integer conversion; an entry
// "3" maps to inner column 3.
int TPartColumnDataReader::InnerColumn(int column) const { return rtl::StrToInt((*FColumnIndexes)[column]); }

std::string TPartColumnDataReader::GetFieldName(int column) const {
  const int inner = InnerColumn(column);
  return inner == kNoSourceColumn ? std::string() : Inner().GetFieldName(inner);
}

std::string_view TPartColumnDataReader::GetValue(int column) {
  const int inner = InnerColumn(column);
  return inner == kNoSourceColumn ? std::string_view() : Inner().GetValue(inner);
}

std::string_view TPartColumnDataReader::FilteredValue(int column) {
  const int inner = InnerColumn(column);
  return inner == kNoSourceColumn ? std::string_view() : Inner().FilteredValue(inner);
}

dac::StoredNumber TPartColumnDataReader::FilteredNumber(int column) {
  const int inner = InnerColumn(column);
  return inner == kNoSourceColumn ? dac::StoredNumber() : Inner().FilteredNumber(inner);
}

bool TPartColumnDataReader::IsNullValue(int column) {
  const int inner = InnerColumn(column);
  // A sourceless column reports not NULL without asking the inner reader, which matches the empty
  // text GetValue returns for it.
  return inner != kNoSourceColumn && Inner().IsNullValue(inner);
}

bool TPartColumnDataReader::ReadFiltered(int column, std::string_view& value, dac::StoredNumber& number) {
  const int inner = InnerColumn(column);
  if (inner != kNoSourceColumn) return Inner().ReadFiltered(inner, value, number);
  // Both outputs are cleared so the caller never keeps values from a previous column; false means
  // not NULL.
  value = {};
  number = {};
  return false;
}

// The width comes from the list, not the inner reader, so every entry counts, -1 entries included.
int TPartColumnDataReader::GetColumnCount() const { return FColumnIndexes->Count(); }

bool TPartColumnDataReader::IsRecordCountEstimated() { return Inner().IsRecordCountEstimated(); }
