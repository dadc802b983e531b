/*
 * Converts destination fields to and from the stored text of entries joined by "|". Writing always
 * puts ";" between parts, while reading also accepts the separators of older texts.
 */
#include "convert/dest/DestFieldsText.h"

#include "base/text/ListText.h"
#include "convert/dest/DestOptions.h"
#include "platform/rtl/Exception.h"

namespace {

constexpr char kEntrySeparator = '|';
constexpr char kPartSeparator = ';';

// The first separator found wins, in the order ";", ",", "#", "*"; a text with none of them falls
// back to ";".
char DetectFieldSeparator(std::string_view text) {
  if (text.find(kPartSeparator) != std::string_view::npos) return kPartSeparator;
  for (char separator : {',', '#', '*'})
    if (text.find(separator) != std::string_view::npos) return separator;
  return kPartSeparator;
}

} // namespace

std::string DestFieldsText(const TDestOptions& options, const rtl::StringList& fieldDBTypes) {
  rtl::StringList entries;
  for (int i = 0; i < options.GetDestFieldCount(); ++i) {
    rtl::StringList parts;
    parts.Add(options.GetDestFieldName(i));
    // The column type is looked up by field name in the name=type lines of fieldDBTypes.
    parts.Add(ValueOfName(fieldDBTypes, options.GetDestFieldName(i)));
    parts.Add(options.GetDateFormat(i));
    parts.Add(options.GetNullIf(i));
    entries.Add(JoinListText(parts, kPartSeparator));
  }
  return JoinListText(entries, kEntrySeparator);
}

void AddDestFieldsFromText(TDestOptions& options, std::string_view text) {
  if (text.empty()) return;
  const char separator = DetectFieldSeparator(text);
  for (const std::string& entry : SplitListText(text, kEntrySeparator)) {
    const rtl::StringList parts = SplitListText(entry, separator);
    if (parts.Count() < 3) throw rtl::EUserError("TTableDestOptions.LoadFromFile, Parse Fields Error.");
    TDestItemInfo item;
    item.Name = parts[0];
    // For example, "A;INT;X" gives NULLIF X and no date format, while "A;DATE;yyyy;N" gives format
    // yyyy and NULLIF N; the second part is never read.
    if (parts.Count() == 3) {
      item.NullIf = parts[2];
    } else {
      item.DateFormat = parts[2];
      item.NullIf = parts[3];
    }
    // The raw add keeps the stored date format without consulting the matcher.
    options.AddDestItemRaw(item);
  }
}
