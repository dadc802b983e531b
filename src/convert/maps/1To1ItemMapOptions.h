#pragma once

#include "convert/maps/ItemMapOptions.h"

/// One source item into one destination item: nothing to store or configure.
class T1To1ItemMapOptions : public TItemMapOptions {
public:
  void ConfigOne(int) override {}
  void SaveToFile(const std::string&, const std::string&) const override {}
  void LoadFromFile(const std::string&, const std::string&) override {}
  bool IsSame(const TDataConvertModel& other) const override;
};
