#pragma once

#include "convert/options/DataConvertModel.h"
#include "convert/options/RowsWindow.h"

#include <string>

/// Which rows of each source item are copied: every row, or with "Part" (any letter case) the
/// window of LoadRows rows after the first SkipRows.
class TConvertRowsSelectOptions : public TDataConvertModel {
public:
  /// "All" or "Part" in any letter case, kept as spelled; empty copies every row.
  TRowsWindowChoice LoadRowsType;
  int LoadRows = 0;
  int SkipRows = 0;

  /// Writes "LoadRowsType", "LoadRows" and "SkipRows" in this order.
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// Reads the three keys; a missing key, or a number that is not a 32-bit integer, reads as
  /// empty or 0.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// Every field equal, letter case counting.
  bool IsSame(const TDataConvertModel& other) const override;
};
