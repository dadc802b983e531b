#pragma once

#include "convert/options/ItemMapItem.h"

#include <string>
#include <string_view>
#include <vector>

/// The pairs of a "TableMaps" value: entries joined by "|", each "flag;source;destination" with
/// the flag "-1" or "0". Entries and parts go through the shared list helper, so a name holding
/// "|" or ";" or beginning with a double quote reads back whole.
std::string TableMapsText(const TItemMapItems& items);

/// The pairs of a "TableMaps" value; a text without ";" takes every "#" as ";" (the older
/// separator) and a missing destination reads as empty. An entry whose flag is no Boolean text
/// or whose source name is missing or empty raises rtl::EConvertError naming the file, the key, the entry's
/// number and the entry; so does an empty text, which holds no pair at all.
std::vector<TItemMapItem> ParseTableMaps(std::string_view text, const std::string& fileName);
