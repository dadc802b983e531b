#pragma once

#include "platform/rtl/StringList.h"

#include <string>
#include <string_view>

class TDestOptions;

/// The stored form of the destination fields: one entry per field, joined by "|", each entry
/// name;column type;date format;NULLIF value. Entries and parts are written through the shared
/// list helper, so a name, type, format or value holding "|" or ";" or beginning with a double
/// quote reads back whole. fieldDBTypes holds NameValueLine lines name=column type.
std::string DestFieldsText(const TDestOptions& options, const rtl::StringList& fieldDBTypes);

/// Adds the fields of a stored text to options (nothing for an empty text; the lists are not
/// emptied first). The part separator is ";" when the text holds one, else the first of ",", "#"
/// and "*" that it holds. With three parts the third is the NULLIF value; with four or more the
/// third is the date format and the fourth the NULLIF value; the column type is not read. An
/// entry of fewer than three parts raises rtl::EUserError after the entries before it were added.
void AddDestFieldsFromText(TDestOptions& options, std::string_view text);
