/*
 * Writes and reads the "TableMaps" list of N-to-N pairs. Each pair becomes a
 * flag;source;destination entry, and entries are joined with |. Both levels go through the shared
 * list helpers, so ParseTableMaps reads back what TableMapsText writes.
 */
#include "convert/options/TableMapsText.h"

#include "base/text/ListText.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

namespace {

constexpr char kEntrySeparator = '|';
constexpr char kPartSeparator = ';';

[[noreturn]] void RaiseMalformed(const std::string& fileName, int number, const std::string& entry,
                                 const std::string& fault) {
  throw rtl::EConvertError("\"TableMaps\" in \"" + fileName + "\": entry " + std::to_string(number) + " \"" + entry +
                           "\" " + fault);
}

} // namespace

std::string TableMapsText(const TItemMapItems& items) {
  rtl::StringList entries;
  for (const auto& item : items) {
    rtl::StringList parts;
    parts.Add(rtl::BoolToStr(item->Selected, true));
    parts.Add(item->SourceName);
    parts.Add(item->DestName);
    entries.Add(JoinListText(parts, kPartSeparator));
  }
  return JoinListText(entries, kEntrySeparator);
}

std::vector<TItemMapItem> ParseTableMaps(std::string_view text, const std::string& fileName) {
  std::string normalized(text);
  // Only a text with no ";" anywhere is taken as the older form, so "-1#A#B" becomes "-1;A;B".
  if (normalized.find(kPartSeparator) == std::string::npos)
    std::replace(normalized.begin(), normalized.end(), '#', kPartSeparator);
  const rtl::StringList entries = SplitListText(normalized, kEntrySeparator);
  std::vector<TItemMapItem> pairs;
  for (int i = 0; i < entries.Count(); ++i) {
    const rtl::StringList parts = SplitListText(entries[i], kPartSeparator);
    const std::optional<bool> selected = rtl::TryStrToBool(parts[0]);
    if (!selected) RaiseMalformed(fileName, i + 1, entries[i], "does not begin with a Boolean text");
    if (parts.Count() < 2 || parts[1].empty()) RaiseMalformed(fileName, i + 1, entries[i], "has no source table");
    // Entry numbers in errors count from 1, and a missing third part gives an empty destination.
    pairs.push_back({*selected, parts[1], parts.Count() > 2 ? parts[2] : std::string()});
  }
  return pairs;
}
