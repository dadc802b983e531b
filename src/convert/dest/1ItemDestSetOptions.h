#pragma once

#include "convert/dest/DestSetOptions.h"

/// A destination of exactly one item.
class T1ItemDestSetOptions : public TDestSetOptions {
public:
  using TDestSetOptions::TDestSetOptions;

  void SelectItem(const TReferableItems&) override {}
  std::string GetCaption() const override;
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// Loads the destination options and refreshes them at once.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsSame(const TDataConvertModel& other) const override;
};
