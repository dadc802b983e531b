#pragma once

#include "convert/ItemMapOptions.h"

#include <memory>
#include <string>
#include <vector>

/// One pair of an N-to-N task.
class TItemMapItem {
public:
  /// The pair is converted.
  bool Selected = true;
  std::string SourceName;
  /// The destination table, or "To Be Created" for a table named after its source.
  std::string DestName;

  /// Same Selected and SourceName; DestName counts only when this pair has one.
  bool IsSameItem(const TItemMapItem& other) const;
};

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
