#pragma once

#include <string>
#include <string_view>
#include <vector>

/// One pair of a "TableMaps" value: whether it is converted, the source table and its
/// destination table (a table name or "To Be Created").
struct TTableMapEntry {
  bool Selected = false;
  std::string SourceName;
  std::string DestName;
};

/// The pairs of a "TableMaps" value: entries joined by "|", each "flag;source;destination"; a
/// text without ";" takes every "#" as ";" (the older separator). An entry whose flag is no
/// Boolean text or that lacks its source name raises rtl::EConvertError naming the file, the
/// key and the offending entry; so does an empty text, which holds no pair at all.
std::vector<TTableMapEntry> ParseTableMaps(std::string_view text, const std::string& fileName);
