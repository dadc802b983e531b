#pragma once

#include "convert/options/DataConvertModel.h"

#include <string>

/// The number of rejected rows a run of an item tolerates and the run's log file.
class TConvertMiscOptions : public TDataConvertModel {
public:
  /// The run of an item stops once more rows than this are rejected; 0 or less: no limit. A new
  /// model holds 0; a session file without the key reads 50.
  int ErrorsToAllow = 0;
  std::string LogFile;

  /// Writes "ErrorsToAllow" and "LogFile" in this order.
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// Reads both keys; "ErrorsToAllow" missing or not a 32-bit integer reads 50.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// Both fields equal, letter case counting.
  bool IsSame(const TDataConvertModel& other) const override;
};
