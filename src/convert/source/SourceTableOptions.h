#pragma once

#include "convert/options/DataConvertModel.h"

#include <string>

/// The source table of a table source, with copies of its schema options' schema and views
/// switch.
class TSourceTableOptions : public TDataConvertModel {
public:
  std::string SourceTable;
  std::string Schema;
  bool ShowViews = false;

  /// Writes "SourceTable".
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// Reads "SourceTable", or the older "Table" when it is empty.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// Same table, letter case counting.
  bool IsSame(const TDataConvertModel& other) const override;
};
