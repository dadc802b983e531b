#pragma once

#include "convert/maps/ItemMapOptions.h"

/// N source items into one destination item.
class TNTo1ItemMapOptions : public TItemMapOptions {
public:
  /// Selects source item index and marks the one destination as an N-to-1 item, first for
  /// index 0 and last for the last index: its writer prepares the table only before the first
  /// item and finishes it only after the last.
  void ConfigOne(int index) override;
  void SaveToFile(const std::string&, const std::string&) const override {}
  void LoadFromFile(const std::string&, const std::string&) override {}
  bool IsSame(const TDataConvertModel& other) const override;
};
