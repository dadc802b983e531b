#pragma once

#include "convert/options/DataConvertModel.h"
#include "formats/LoadType.h"

#include <optional>

/// The load type of a set-to-set destination: Replace, Append or Struct Only.
class TDestBatchDBOptions : public TDataConvertModel {
public:
  /// Nothing while none is chosen.
  std::optional<TLoadType> LoadType;

  /// Writes "LoadType" as text; empty while none is chosen.
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// Reads "LoadType"; the stored codes "0" and "1" mean Replace and Append, an empty or missing
  /// key chooses none.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsSame(const TDataConvertModel& other) const override;
};
