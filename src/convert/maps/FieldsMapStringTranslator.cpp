/*
 * Converts a fields map between its text form and a source's selected columns plus the
 * destination's items. The text is a list of entries separated by "|", and each entry's parts are
 * separated by ";": include flag, source field, destination field, then an optional date format
 * and flag. ToMapString writes one entry per source column, included when its selected position
 * falls on a destination field. FromMapString rebuilds the selection and the destination items
 * from the included entries only. A malformed entry raises rtl::EConvertError, naming its 1-based
 * number.
 */
#include "convert/maps/FieldsMapStringTranslator.h"

#include "base/text/ListText.h"
#include "convert/dest/DestOptions.h"
#include "convert/source/SourceOptions.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"

#include <optional>

namespace {

constexpr char kEntrySeparator = '|';
constexpr char kPartSeparator = ';';
constexpr int kRequiredParts = 3;

[[noreturn]] void RaiseMalformed(int number, const std::string& entry, const std::string& fault) {
  throw rtl::EConvertError("entry " + std::to_string(number) + " \"" + entry + "\" " + fault);
}

bool BooleanPart(const std::string& part, int number, const std::string& entry) {
  const std::optional<bool> value = rtl::TryStrToBool(part);
  if (!value) RaiseMalformed(number, entry, "holds \"" + part + "\" where a Boolean text belongs");
  return *value;
}

} // namespace

std::vector<TFieldsMapItemInfo> ParseFieldsMapItemInfos(std::string_view text) {
  std::vector<TFieldsMapItemInfo> items;
  // Empty text gives no entries rather than one malformed entry.
  if (text.empty()) return items;
  const rtl::StringList entries = SplitListText(text, kEntrySeparator);
  for (int i = 0; i < entries.Count(); ++i) {
    const rtl::StringList parts = SplitListText(entries[i], kPartSeparator);
    // An entry needs at least the include flag, the source field and the destination field; parts
    // past the fifth are ignored.
    if (parts.Count() < kRequiredParts) RaiseMalformed(i + 1, entries[i], "has fewer than three parts");
    TFieldsMapItemInfo item;
    item.Include = BooleanPart(parts[0], i + 1, entries[i]);
    item.SourceField = parts[1];
    item.DestField = parts[2];
    // Missing optional parts keep the defaults of TFieldsMapItemInfo: "True;A;B" has no date
    // format and keeps the default flag.
    if (parts.Count() > 3) item.DateFormat = parts[3];
    if (parts.Count() > 4) item.Flag = BooleanPart(parts[4], i + 1, entries[i]);
    items.push_back(std::move(item));
  }
  return items;
}

std::string JoinFieldsMapItemInfos(const std::vector<TFieldsMapItemInfo>& items) {
  if (items.empty()) return {};
  rtl::StringList entries;
  for (const TFieldsMapItemInfo& item : items) {
    rtl::StringList parts;
    parts.Add(rtl::BoolToStr(item.Include, true));
    parts.Add(item.SourceField);
    parts.Add(item.DestField);
    // All five parts are always written, so a joined string parses back with its date format and
    // flag.
    parts.Add(item.DateFormat);
    parts.Add(rtl::BoolToStr(item.Flag, true));
    entries.Add(JoinListText(parts, kPartSeparator));
  }
  return JoinListText(entries, kEntrySeparator);
}

std::string TFieldsMapStringTranslator::ToMapString(const TSourceOptions& source, const TDestOptions& dest) const {
  std::vector<TFieldsMapItemInfo> items;
  for (int column = 0; column < source.ColumnNames.Count(); ++column) {
    // Reader column k (the k-th selected) is written to destination field k.
    const int field = source.IndexOfSelectedColumn(column);
    TFieldsMapItemInfo item;
    item.SourceField = source.ColumnNames[column];
    // A column whose position is negative or past the destination's fields stays excluded, with
    // empty destination parts.
    if (field >= 0 && field < dest.GetDestFieldCount()) {
      item.Include = true;
      item.DestField = dest.GetDestFieldName(field);
      item.DateFormat = dest.GetDateFormat(field);
      item.Flag = dest.IsFlagged(field);
    }
    items.push_back(std::move(item));
  }
  return JoinFieldsMapItemInfos(items);
}

void TFieldsMapStringTranslator::FromMapString(std::string_view text, TSourceOptions& source,
                                               TDestOptions& dest) const {
  // Parsing comes before clearing, so a malformed text raises and leaves both the source and the
  // destination unchanged.
  const std::vector<TFieldsMapItemInfo> items = ParseFieldsMapItemInfos(text);
  source.ClearSelectedColumns();
  dest.ClearDestItems();
  for (std::size_t column = 0; column < items.size(); ++column) {
    const TFieldsMapItemInfo& item = items[column];
    if (!item.Include) continue;
    // The column given is the entry's position in the text, excluded entries counted: entries
    // excluded, included, included select columns 1 and 2.
    source.AddSelectedColumn(static_cast<int>(column), item.SourceField);
    dest.AddDestItem({item.DestField, item.DateFormat, std::string(), item.Flag});
  }
}
