/*
 * Parses a "TableMaps" value into flag, source and destination triples, and raises a conversion
 * error naming the file and the entry when an entry is malformed.
 */
#include "convert/TableMapsText.h"

#include "base/StringUtils.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

namespace {

[[noreturn]] void RaiseMalformed(const std::string& fileName, const std::string& entry, const std::string& fault) {
  throw rtl::EConvertError("\"TableMaps\" in \"" + fileName + "\": entry \"" + entry + "\" " + fault);
}

} // namespace

std::vector<TTableMapEntry> ParseTableMaps(std::string_view text, const std::string& fileName) {
  std::string normalized(text);
  // The older "#" form is converted only when no ";" appears anywhere, so a text that mixes both
  // keeps its "#" characters as data.
  if (normalized.find(';') == std::string::npos) std::replace(normalized.begin(), normalized.end(), '#', ';');
  rtl::StringList entries;
  SplitString(normalized, '|', entries);
  std::vector<TTableMapEntry> pairs;
  for (const std::string& entry : entries) {
    rtl::StringList parts;
    SplitString(entry, ';', parts);
    // A missing first part becomes an empty string, so TryStrToBool reports the entry as malformed
    // instead of indexing past the list.
    const std::optional<bool> selected = rtl::TryStrToBool(parts.Count() > 0 ? parts[0] : std::string());
    if (!selected) RaiseMalformed(fileName, entry, "does not begin with a Boolean text");
    if (parts.Count() < 2) RaiseMalformed(fileName, entry, "has no source table");
    // The destination is optional and stays empty, and parts after the third are ignored; for
    // example, "True;A" gives {true, A, ""}.
    pairs.push_back({*selected, parts[1], parts.Count() > 2 ? parts[2] : std::string()});
  }
  return pairs;
}
