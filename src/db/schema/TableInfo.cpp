#include "db/schema/TableInfo.h"

#include "platform/rtl/Convert.h"

bool ReadFlag(const rtl::StringList& flags, const std::string& name) {
  return rtl::StrToBoolDef(flags.Values(name), false);
}
