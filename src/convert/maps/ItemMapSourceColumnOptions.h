#pragma once

#include "convert/options/DataConvertModel.h"
#include "convert/options/ItemMapItem.h"

#include "platform/rtl/StringList.h"

#include <string>

/// The source side of an N-to-N item map: the pairs as the source names them, and whether every
/// source item belongs in the map.
class TItemMapSourceColumnOptions : public TDataConvertModel {
public:
  /// Writes "IncludeAllSourceItems" as "1" or "0".
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// Reads "IncludeAllSourceItems": true when missing, else true only for a text beginning with "1".
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsSame(const TDataConvertModel& other) const override;
  /// The name a destination name is proposed from; the source name itself.
  virtual std::string GetItemBaseName(const std::string& sourceName) const;

  /// The pairs become one selected pair without destination per name, in order.
  void SetItemsFromNames(const rtl::StringList& names);

  /// The item map's pairs; not owned.
  TItemMapItems* Items = nullptr;
  bool IncludeAllSourceItems = false;
};
