#pragma once

#include "convert/options/DataConvertModel.h"

#include <string>

class TDBObjectFactory;

/// The target schema of a destination.
class TDestSchemaOptions : public TDataConvertModel {
public:
  /// Starts on the default schema of the target side (not kept).
  explicit TDestSchemaOptions(const TDBObjectFactory& factory);

  std::string DestSchema;

  /// Writes "DestSchema".
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// Reads "DestSchema", or the older "Schema" when it is empty.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// Same schema, letter case counting.
  bool IsSame(const TDataConvertModel& other) const override;
};
