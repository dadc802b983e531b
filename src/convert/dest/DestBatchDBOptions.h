#pragma once

#include "convert/options/DataConvertModel.h"

#include <string>

/// The load type of a set-to-set destination: "Replace", "Append" or "Struct Only".
class TDestBatchDBOptions : public TDataConvertModel {
public:
  std::string LoadType;

  /// Writes "LoadType" as text.
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// Reads "LoadType"; the stored codes "0" and "1" mean "Replace" and "Append".
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsSame(const TDataConvertModel& other) const override;
};
