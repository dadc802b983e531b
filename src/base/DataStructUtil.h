#pragma once

#include "platform/rtl/StringList.h"

#include <string>
#include <string_view>

/// A variant of name that fits maxLength: its first (maxLength - suffixLength) characters,
/// "_" and a counter padded with "0" to (suffixLength - 1) digits. The counter continues a
/// counter that name already carries after its head ("x_007" -> "x_008"), else starts at 1.
std::string MakeUniqueName(std::string_view name, int maxLength, int suffixLength);

/// Replaces every item by UnquoteString of it with quote.
void DequoteStrings(rtl::StringList& list, char quote);

/// destination := the items of source, ASCII lower-cased, in the same order.
void LowerCaseStrings(const rtl::StringList& source, rtl::StringList& destination);
