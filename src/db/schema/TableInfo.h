#pragma once

#include "platform/rtl/StringList.h"

#include <string>

/// Everything needed to create one table. Column settings are "name=value" lines looked up
/// by column name ignoring letter case; flags are Boolean texts ("-1", "0", "True", ...),
/// anything else reading as false.
class TTableInfo {
public:
  std::string Schema;
  std::string TableName;
  /// The column names in table order.
  rtl::StringList ColumnNames;
  /// name=column type text, e.g. "varchar(255)".
  rtl::StringList ColumnTypes;
  rtl::StringList NotNulls;
  rtl::StringList PrimaryKeys;
  rtl::StringList AutoIncrements;
  /// name=default value text.
  rtl::StringList Defaults;
  /// index name=its columns joined by ",".
  rtl::StringList IndexColumns;
  /// index name="UNIQUE" or "NON_UNIQUE"; lines whose value is "no" name no index.
  rtl::StringList IndexKinds;
};

/// The Boolean flag of a "name=flag" list; false when missing or no Boolean text.
bool ReadFlag(const rtl::StringList& flags, const std::string& name);
