#pragma once

#include "rows/FilterDataReader.h"

#include <cstdint>

/// Exposes a window of the inner reader's rows: at most rowCount records starting at the
/// 1-based inner record firstRow. The window skips the rows before it and ends after its last
/// row by itself, so it holds even when the inner count is unknown (-1) or only an estimate.
/// Record indexes count from the window's start; position texts name the row in the whole source.
class TPartRowDataReader : public TFilterDataReader {
public:
  TPartRowDataReader(TDataReader& inner, std::int64_t firstRow, std::int64_t rowCount);

  /// The inner count minus the skipped rows, capped at the row count, never below 0;
  /// -1 when the inner count is not available.
  std::int64_t GetRecordCount() override;
  void GotoIndex(std::int64_t index) override;
  std::int64_t GetRecordIndex() const override;
  bool IsRecordCountEstimated() override;
  bool HasNext() override;
  void Next() override;

private:
  std::int64_t SkippedRows() const noexcept { return FFirstRow - 1; }
  /// Reads and drops inner records until the window starts (or the inner reader ends).
  void SkipToWindow();
  /// Reads and drops inner records until the inner record index reaches innerIndex or the inner reader ends.
  void AdvanceInnerTo(std::int64_t innerIndex);

  std::int64_t FFirstRow;
  std::int64_t FRowCount;
};
