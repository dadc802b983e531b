/*
 * Builds the automatic fields map of a source and destination pair, and checks a stored one.
 * AutoMap pairs columns with free destination fields in two passes, exact spelling first and then
 * letter case ignored, then turns the pairing into entries and joins them into one string.
 * ValidateFieldsMapString parses a map and reports the first rule it breaks, numbering entries
 * from 1.
 */
#include "convert/maps/FieldsMapper.h"

#include "convert/dest/DestOptions.h"
#include "convert/maps/FieldsMapStringTranslator.h"
#include "convert/source/SourceOptions.h"
#include "platform/rtl/Convert.h"

#include <vector>

namespace {

/// Index of the first field that match accepts and no column took yet, or -1.
template <typename Match>
int FreeField(const rtl::StringList& fields, const std::vector<bool>& taken, Match match) {
  // Fields are scanned in order, so among several free matches the lowest index wins.
  for (int k = 0; k < fields.Count(); ++k)
    if (!taken[static_cast<std::size_t>(k)] && match(fields[k])) return k;
  return -1;
}

// Entries are shown 1-based: index 0 gives "1".
std::string Number(std::size_t index) { return std::to_string(index + 1); }

} // namespace

void TFieldsMapper::AutoMap() {
  const rtl::StringList& columns = SourceOptions->ColumnNames;
  const rtl::StringList fields = DestOptions->GetDestFieldNames();
  // Each column's field index, -1 while the column is unmatched.
  std::vector<int> fieldOf(static_cast<std::size_t>(columns.Count()), -1);
  // Marks fields already given out, so each field goes to one column at most.
  std::vector<bool> taken(static_cast<std::size_t>(fields.Count()), false);
  const auto assign = [&](auto sameName) {
    for (int i = 0; i < columns.Count(); ++i) {
      int& field = fieldOf[static_cast<std::size_t>(i)];
      // A column matched in the exact pass keeps its field through the case-ignoring pass.
      // Example: columns "ID" and "id" with one field "id": the exact pass gives it to column 1,
      // and column 0 then finds no free field and stays excluded.
      if (field >= 0) continue;
      field = FreeField(fields, taken, [&](const std::string& name) { return sameName(columns[i], name); });
      if (field >= 0) taken[static_cast<std::size_t>(field)] = true;
    }
  };
  // Exact spellings first, so a field never goes to a column that only matches it ignoring case
  // while another column has its very name.
  assign([](const std::string& a, const std::string& b) { return a == b; });
  assign([](const std::string& a, const std::string& b) { return rtl::SameText(a, b); });

  TDateFormatMatcher* matcher = DestOptions->GetDateFormatMatcher();
  std::vector<TFieldsMapItemInfo> items;
  for (int i = 0; i < columns.Count(); ++i) {
    TFieldsMapItemInfo item;
    item.SourceField = columns[i];
    const int field = fieldOf[static_cast<std::size_t>(i)];
    if (field >= 0) {
      item.Include = true;
      item.DestField = fields[field];
      // The date format is asked for only for matched columns, and only when the destination has a
      // matcher; the column's index and the source samples are passed along.
      if (matcher) item.DateFormat = matcher->GetColumnDateFormat(fields[field], i, SourceOptions->Samples);
    }
    items.push_back(std::move(item));
  }
  FieldsMap = JoinFieldsMapItemInfos(items);
}

std::string ValidateFieldsMapString(std::string_view fieldsMap) {
  const std::vector<TFieldsMapItemInfo> items = ParseFieldsMapItemInfos(fieldsMap);
  bool anyIncluded = false;
  for (std::size_t e = 0; e < items.size(); ++e) {
    if (!items[e].Include) continue;
    anyIncluded = true;
    // Missing fields are checked before the any-included rule, so a map with nothing included
    // passes this loop and fails below with "please select fields".
    if (items[e].DestField.empty()) return "please config field #" + Number(e);
  }
  if (!anyIncluded) return "please select fields";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i].Include) continue;
    for (std::size_t j = 0; j < items.size(); ++j) {
      // Empty fields were already rejected, so only real names clash here. Example: 0-based
      // entries 0 and 2 share a field, so i=0 finds j=2 and the message names #3 against #1.
      if (j == i || !items[j].Include || items[j].DestField != items[i].DestField) continue;
      return "Destination field #" + Number(j) + " should not same as destination field #" + Number(i) +
             " please change it";
    }
  }
  // The empty text means the map can be run.
  return {};
}
