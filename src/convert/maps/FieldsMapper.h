#pragma once

#include <string>
#include <string_view>

class TDestOptions;
class TSourceOptions;

/// Builds the automatic fields map of one pair: each source column goes to the destination
/// field of its name, a field spelled exactly the same winning over one that differs only in
/// ASCII letter case, and each field taken by one column at most. A matched date field gets the
/// format its samples suggest.
class TFieldsMapper {
public:
  /// Not owned; both set before AutoMap.
  TSourceOptions* SourceOptions = nullptr;
  TDestOptions* DestOptions = nullptr;
  /// The result of AutoMap; empty when the source has no columns.
  std::string FieldsMap;

  void AutoMap();
};

/// Why a stored fields map cannot be run, or the empty text: every included entry needs a
/// destination field, one entry at least is included, and no two included entries share a field.
/// A malformed text raises rtl::EConvertError.
std::string ValidateFieldsMapString(std::string_view fieldsMap);
