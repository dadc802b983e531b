#pragma once

#include "convert/options/DataConvertModel.h"

#include <string>

/// The file a file destination writes and its encoding name ("ANSI", "UTF-8", "Unicode"...).
class TDestFileOptions : public TDataConvertModel {
public:
  std::string DestFile;
  std::string Encoding;

  /// "DestFile", then "Encoding".
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// "DestFile" (from "DataFile" when that is empty) and "Encoding"; an empty encoding is
  /// "Unicode" when the Boolean text of "UseUnicode" is true, else "ANSI". A "UseUnicode" that
  /// is no Boolean text raises rtl::EConvertError.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// The same file and encoding, exactly.
  bool IsSame(const TDataConvertModel& other) const override;
};
