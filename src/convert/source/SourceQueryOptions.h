#pragma once

#include "convert/options/DataConvertModel.h"

#include <string>

/// The query text of a query source.
class TSourceQueryOptions : public TDataConvertModel {
public:
  /// May hold line breaks of any kind.
  std::string Sql;

  /// Writes "Sql" on one line: CR LF as "{<br>}", a lone LF as "{<lf>}", a lone CR as "{<cr>}".
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// Reads "Sql" and turns the three marks back into their line breaks.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// Same text, letter case counting.
  bool IsSame(const TDataConvertModel& other) const override;
};
