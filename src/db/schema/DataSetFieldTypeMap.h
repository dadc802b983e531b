#pragma once

#include "base/DBSettings.h"
#include "platform/rtl/StringList.h"

#include <string>
#include <string_view>

/// Turns the field types of a query's result ("ftString", "ftMemo", ...) into column type
/// texts of a destination kind.
class TDataSetFieldTypeMap {
public:
  /// Text fields get the settings' default field type when it is set.
  explicit TDataSetFieldTypeMap(const TDBImportSettings& settings = {});

  /// Selects the kind's list; a kind without one leaves the previous selection.
  void SelectDBType(std::string_view kind);
  /// The column type for a field type name; "" while no kind is selected. size is the field's
  /// size (characters of text, bytes of binary data), 0 when unknown: for MySQL a sized text or
  /// binary field gets a column of its own size.
  std::string GetType(std::string_view fieldTypeName, int size = 0) const;

private:
  std::string SizedMysqlType(const std::string& key, int size) const;

  rtl::StringList FLists[8];
  const rtl::StringList* FList = nullptr;
  std::string FDBType;
  std::string FDefaultFieldType;
};
