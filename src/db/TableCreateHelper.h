#pragma once

#include "db/schema/DataSetFieldTypeMap.h"
#include "platform/rtl/StringList.h"

#include <string>
#include <string_view>

/// Builds the column list of a new destination table for a query or file source from the field
/// types of its result.
class TTableCreateHelper {
public:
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
};
