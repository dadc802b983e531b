#pragma once

#include "platform/rtl/StringList.h"

#include <string>

/// Everything needed to create one table. Column settings are NameValueLine lines looked up
/// by column name ignoring letter case, so a name holding "=" keeps its own line; flags are
/// Boolean texts ("-1", "0", "True", ...), anything else reading as false.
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
  /// name=default value; a column without a line has no default, one with an empty value has
  /// the empty text as default.
  rtl::StringList Defaults;
  /// name=flag: the column's line in Defaults is an expression the server computes (such as
  /// CURRENT_TIMESTAMP(6)), written as it stands; only the description mapping sets it, from a
  /// fixed list of forms, never from a text read from a database.
  rtl::StringList ExpressionDefaults;
  /// index name=its columns as comma text (JoinListText), so a column name holding "," stays whole.
  rtl::StringList IndexColumns;
  /// index name="UNIQUE" or "NON_UNIQUE"; lines whose value is "no" name no index.
  rtl::StringList IndexKinds;
  /// What the created table leaves different from its source (generated columns made plain,
  /// defaults left out), one line each, for the run to tell.
  rtl::StringList Notices;
  /// Whether the names were read from a database: they are then quoted as raw names, exactly as
  /// they are, never taken as already quoted.
  bool RawNames = false;
  /// Whether NotNulls says which columns are NOT NULL (a key column always is). Otherwise the
  /// creator makes exactly the key columns NOT NULL, whatever NotNulls holds.
  bool NotNullsAsGiven = false;
};

/// The columns of the index at position index of IndexColumns.
rtl::StringList IndexColumnList(const TTableInfo& info, int index);

/// The position in list (a name=value list of info) of the setting of the column at position
/// column of ColumnNames: the line of exactly its name whose rank among such lines is the column's
/// rank among the columns of that name; else a line naming it in other letter case that names no
/// column exactly. So columns whose names differ only in case each find their own line; -1 when
/// there is none.
int ColumnSettingLine(const TTableInfo& info, const rtl::StringList& list, int column);
/// The value of that line; empty when there is none.
std::string ColumnSetting(const TTableInfo& info, const rtl::StringList& list, int column);
/// The position in ColumnNames of the column of exactly that name, else of the first whose name
/// differs only in case; -1 when there is none.
int ColumnPosition(const TTableInfo& info, const std::string& name);

/// The Boolean flag of a "name=flag" list; false when missing or no Boolean text.
bool ReadFlag(const rtl::StringList& flags, const std::string& name);
