#pragma once

#include "convert/ItemMapItem.h"
#include "convert/ItemMapOptions.h"

#include <memory>
#include <string>
#include <vector>

/// Each chosen source table into its own destination table of the destination schema.
class TNToNItemMapOptions : public TItemMapOptions {
public:
  /// The number of selected pairs.
  int GetItemCount() const override;
  /// Points both sets at the index-th selected pair. A destination to be created (named
  /// "To Be Created" in any letter case, or not named) takes the source name; a new table's
  /// name is made valid, an existing table keeps its own; the name is written back into the pair.
  void ConfigOne(int index) override;
  void SaveToFile(const std::string&, const std::string&) const override {}
  void LoadFromFile(const std::string&, const std::string&) override {}
  /// Same pairs, position by position (TItemMapItem::IsSameItem).
  bool IsSame(const TDataConvertModel& other) const override;

  /// List position of the (index+1)-th selected pair; raises
  /// "TNToNItemMapOptions.GetOriginIndex(" + index + ")" when there are not that many.
  int GetOriginIndex(int index) const;

  std::vector<std::unique_ptr<TItemMapItem>> Items;
};
