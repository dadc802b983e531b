#pragma once

#include "platform/rtl/StringList.h"
#include "support/HostileSqliteTables.h"

#include <string>
#include <vector>

namespace converttest {

/// Table names a user may well have: every quote and bracket kind, commas, blanks at the start
/// and inside, non-ASCII, and one plain name. The first and the last need quotes in comma text.
inline const std::vector<std::string> kHostileTableNames = {" lead", "it's",        "say \"hi\"", "[br]",  "back`q",
                                                            "a,b",   "caf\xC3\xA9", "plain",      "in ner"};

inline rtl::StringList ListOf(const std::vector<std::string>& names) {
  rtl::StringList list;
  for (const std::string& name : names) list.Add(name);
  return list;
}

} // namespace converttest
