#pragma once

#include "platform/rtl/StringList.h"

#include <string>

/// Everything needed to create one table: its columns in order with their settings, and its
/// indexes. The per-column lists hold "name=value" lines looked up by name ignoring case;
/// flags are Boolean texts ("-1"/"0"; SQLite key columns carry their position in the key).
struct TTableInfo {
  std::string Schema;
  std::string TableName;
  rtl::StringList ColumnNames;
  /// name=type text, such as "varchar(255)".
  rtl::StringList ColumnTypes;
  rtl::StringList NotNulls;
  rtl::StringList PrimaryKeys;
  rtl::StringList AutoIncrements;
  /// name=default text.
  rtl::StringList Defaults;
  /// index name=its columns joined by ",", in key order.
  rtl::StringList IndexColumns;
  /// index name="UNIQUE" or "NON_UNIQUE".
  rtl::StringList IndexKinds;
};
