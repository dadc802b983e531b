#pragma once

#include "platform/dac/FieldType.h"

#include <string>

namespace dac {

/// The description of one result column or in-memory table field.
struct FieldDef {
  std::string Name;
  FieldType DataType = FieldType::ftUnknown;
  int Size = 0;      ///< characters of a sized text column, bytes of a sized binary column
  int Precision = 0; ///< digits of a decimal column
  int Scale = 0;     ///< decimal places of a decimal column
  bool Required = false;
  /// Where a result column's values come from, as the driver tells before any row is read:
  /// the schema (database), table and column of the base table, all three empty for an
  /// expression, a constant or a column the driver cannot trace.
  std::string OriginSchema{};
  std::string OriginTable{};
  std::string OriginColumn{};
};

} // namespace dac
