#pragma once

#include "convert/options/DataConvertModel.h"

/// Whether a task exports its BLOB and CLOB values; stored and compared, the readers of this
/// system do not consult the flags.
class TLobConvertOptions : public TDataConvertModel {
public:
  bool ExportClob = false;
  bool ExportBlob = false;

  /// "ExportBlob", then "ExportClob".
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// Both flags; false where a key is missing.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsSame(const TDataConvertModel& other) const override;
  /// Copies both flags.
  virtual void Assign(const TLobConvertOptions& other);
};
