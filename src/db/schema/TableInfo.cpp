#include "db/schema/TableInfo.h"

#include "base/ListText.h"
#include "platform/rtl/Convert.h"

bool ReadFlag(const rtl::StringList& flags, const std::string& name) {
  return rtl::StrToBoolDef(ValueOfName(flags, name), false);
}

rtl::StringList IndexColumnList(const TTableInfo& info, int index) {
  return SplitListText(ValueOfLine(info.IndexColumns[index]), ',');
}
