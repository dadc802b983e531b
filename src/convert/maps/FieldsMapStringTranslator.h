#pragma once

#include <string>
#include <string_view>
#include <vector>

class TDestOptions;
class TSourceOptions;

// The fields-map string: how one source table's columns map onto destination fields. One entry
// per source column in source column order (an entry's position is its column's index), entries
// joined by "|", each "include;source column;destination field;date format;flag" with the two
// Boolean texts "-1" or "0". Entries and parts go through the shared list helper, so a name or
// format holding "|" or ";" or beginning with a double quote reads back whole.

/// One entry of a fields-map string.
struct TFieldsMapItemInfo {
  bool Include = false;
  std::string SourceField;
  std::string DestField;
  std::string DateFormat;
  bool Flag = false;

  bool operator==(const TFieldsMapItemInfo&) const = default;
};

/// The entries of a fields-map string; an empty text has none. The date format and the flag may
/// be left off (empty and false). An entry of fewer than three parts, or whose include or flag is
/// no Boolean text, raises rtl::EConvertError naming the entry's number and the entry.
std::vector<TFieldsMapItemInfo> ParseFieldsMapItemInfos(std::string_view text);
/// The fields-map string of the entries, in order; no entries give the empty text.
std::string JoinFieldsMapItemInfos(const std::vector<TFieldsMapItemInfo>& items);

/// Converts between a fields-map string and the column selection and destination fields of a
/// source and destination options pair.
class TFieldsMapStringTranslator {
public:
  /// Every source column, included when selected: the destination field is the one the column
  /// is written to (the field at the column's place in the selection), with its date format and
  /// flag.
  std::string ToMapString(const TSourceOptions& source, const TDestOptions& dest) const;
  /// Empties the selection and the destination fields, then selects every included column at its
  /// entry's position and adds its destination field. A malformed text changes neither.
  void FromMapString(std::string_view text, TSourceOptions& source, TDestOptions& dest) const;
};
