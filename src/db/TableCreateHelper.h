#pragma once

#include "db/schema/DataSetFieldTypeMap.h"
#include "platform/rtl/StringList.h"

#include <string>
#include <string_view>

namespace dac {
class Connection;
} // namespace dac

class TTableStruct;

/// Builds the column list of a new destination table for a query or file source from the field
/// types of its result.
class TTableCreateHelper {
public:
  /// Text fields get the settings' default field type when it is set.
  explicit TTableCreateHelper(const TDBImportSettings& settings) : TypeMap(settings) {}

  /// The schema and the name proposed for the new table.
  std::string Schema;
  std::string TableName;
  /// NameValueLine lines name=column type, the result of BuildFieldTypes.
  rtl::StringList FieldTypes;
  rtl::StringList SourceFieldNames;
  TDataSetFieldTypeMap TypeMap;

  /// Fills FieldTypes from NameValueLine lines name=field type name ("ftString", ...).
  /// fieldSizes holds name=size lines for the fields whose size is known (characters of text,
  /// bytes of binary data): such a field gets a column of its own size.
  void BuildFieldTypes(const rtl::StringList& fieldTypeList, std::string_view destKind,
                       const rtl::StringList& fieldSizes = {});
  /// Fills FieldTypes for the result of the query sql on the source side's connection, described by source,
  /// whose columns are declared with declaredTypes (name=type, empty for an expression).
  /// A SQLite query into MySQL maps like a SQLite table: a column declared with a type goes
  /// through the SQLite type map, widened to what the result holds; an expression column gets
  /// its type from the values of the result (keeping its field type's column when the result
  /// holds none). Other kinds go by the field types.
  void BuildQueryFieldTypes(dac::Connection& connection, const TTableStruct& source,
                            const rtl::StringList& declaredTypes, const std::string& sql, std::string_view sourceKind,
                            std::string_view destKind);
};
