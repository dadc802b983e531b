#pragma once

#include "convert/source/SourceSetOptions.h"

/// A source of exactly one item.
class T1ItemSourceSetOptions : public TSourceSetOptions {
public:
  using TSourceSetOptions::TSourceSetOptions;

  void SelectItem(int) override {}
  int GetItemCount() const override { return 1; }
  std::string GetCaption() const override;
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// Loads the source options and refreshes them at once.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsSame(const TDataConvertModel& other) const override;
};
