#include "rows/PartRowDataReader.h"

#include <algorithm>

TPartRowDataReader::TPartRowDataReader(TDataReader& inner, std::int64_t firstRow, std::int64_t rowCount)
    : TFilterDataReader(inner), FFirstRow(firstRow), FRowCount(rowCount) {}

std::int64_t TPartRowDataReader::GetRecordCount() {
  const std::int64_t innerCount = Inner().GetRecordCount();
  if (innerCount < 0) return -1;
  return std::clamp<std::int64_t>(innerCount - SkippedRows(), 0, std::max<std::int64_t>(FRowCount, 0));
}

void TPartRowDataReader::GotoIndex(std::int64_t index) {
  const std::int64_t innerIndex = SkippedRows() + index;
  if (innerIndex == 0) {
    Inner().GotoIndex(0);
    return;
  }
  // The window's count may rest on an estimate, so the source can end before the window
  // starts; the window is then empty rather than a failure to skip rows that do not exist.
  AdvanceInnerTo(innerIndex);
}

std::int64_t TPartRowDataReader::GetRecordIndex() const { return Inner().GetRecordIndex() - SkippedRows(); }

bool TPartRowDataReader::IsRecordCountEstimated() { return Inner().IsRecordCountEstimated(); }

bool TPartRowDataReader::HasNext() {
  SkipToWindow();
  return GetRecordIndex() < FRowCount && Inner().HasNext();
}

void TPartRowDataReader::Next() {
  SkipToWindow();
  Inner().Next();
}

void TPartRowDataReader::SkipToWindow() { AdvanceInnerTo(SkippedRows()); }

void TPartRowDataReader::AdvanceInnerTo(std::int64_t innerIndex) {
  while (Inner().GetRecordIndex() < innerIndex && Inner().HasNext()) Inner().Next();
}
