#pragma once

#include "platform/dac/FieldType.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

/// Field name -> field type. Names match ignoring ASCII letter case, as the structure's name
/// lists do, so a column named "ID" in one list and "id" in another is the same field.
class TFieldTypeDictionary {
public:
  void SetType(std::string_view name, dac::FieldType type);
  std::optional<dac::FieldType> TryGetType(std::string_view name) const;
  /// Raises rtl::EInternalError "Key not found: " + name for a name without a type.
  dac::FieldType GetType(std::string_view name) const;
  void Clear() noexcept { FTypes.clear(); }
  bool Empty() const noexcept { return FTypes.empty(); }
  int Count() const noexcept { return static_cast<int>(FTypes.size()); }

private:
  struct LessIgnoringCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  std::map<std::string, dac::FieldType, LessIgnoringCase> FTypes;
};
