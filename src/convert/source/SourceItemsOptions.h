#pragma once

#include "convert/options/DataConvertModel.h"

#include "platform/rtl/StringList.h"

#include <initializer_list>
#include <string>

/// The list of the first key, in order, whose value as comma text holds any name: the raw value
/// is read (such keys carry their own quoting), trimmed only. None gives an empty list.
rtl::StringList FirstCommaTextList(const rtl::IniFile& ini, const std::string& section,
                                   std::initializer_list<const char*> keys);

/// The chosen source items of a set task, by name (letter case ignored in look-ups).
class TSourceItemsOptions : public TDataConvertModel {
public:
  rtl::StringList SelectedItems;

  /// Writes "SelectedItems" exactly as comma text: a name holding a blank, a control character,
  /// a comma or a double quote goes between double quotes.
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// The first non-empty list of "SelectedItems", "Tables", "Collections" (each the raw value
  /// as comma text) and the selected source names of "TableMaps"; none of them gives no items.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// The same names in the same order, letter case counting.
  bool IsSame(const TDataConvertModel& other) const override;
};
