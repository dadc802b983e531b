/*
 * Reads per-column settings out of a TTableInfo's name=value lists. Exact names come first and
 * letter case decides only as a fallback, so columns whose names differ only in case keep separate
 * lines. ReadFlag and IndexColumnList decode single values.
 */
#include "db/schema/TableInfo.h"

#include "base/text/ListText.h"
#include "platform/rtl/Convert.h"

namespace {

bool ContainsExactly(const rtl::StringList& names, const std::string& name) {
  for (const auto& item : names)
    if (item == name) return true;
  return false;
}

} // namespace

bool ReadFlag(const rtl::StringList& flags, const std::string& name) {
  return rtl::StrToBoolDef(ValueOfName(flags, name), false);
}

rtl::StringList IndexColumnList(const TTableInfo& info, int index) {
  return SplitListText(ValueOfLine(info.IndexColumns[index]), ',');
}

int ColumnSettingLine(const TTableInfo& info, const rtl::StringList& list, int column) {
  const std::string& name = info.ColumnNames[column];
  int occurrence = 0;
  // The rank of this column among earlier columns of exactly the same name. For example, with
  // columns A, a, A, column 2 gets occurrence 1 and so takes the second line named exactly A.
  for (int i = 0; i < column; ++i) occurrence += info.ColumnNames[i] == name ? 1 : 0;
  for (int i = 0; i < list.Count(); ++i) {
    // Post-decrement: each exact match counts occurrence down, and a line is taken only when
    // occurrence was 0.
    if (NameOfLine(list[i]) == name && occurrence-- == 0) return i;
  }
  // A line spelt otherwise than every column belongs to the column of its name in other case.
  for (int i = 0; i < list.Count(); ++i) {
    const std::string lineName = NameOfLine(list[i]);
    if (rtl::SameText(lineName, name) && !ContainsExactly(info.ColumnNames, lineName)) return i;
  }
  return -1;
}

std::string ColumnSetting(const TTableInfo& info, const rtl::StringList& list, int column) {
  const int line = ColumnSettingLine(info, list, column);
  return line < 0 ? std::string() : ValueOfLine(list[line]);
}

int ColumnPosition(const TTableInfo& info, const std::string& name) {
  const auto& names = info.ColumnNames;
  for (int i = 0; i < names.Count(); ++i) {
    if (names[i] == name) return i;
  }
  return names.IndexOf(name);
}
