#pragma once

#include "platform/rtl/StringList.h"

#include <string>
#include <string_view>

// Lists of names and values stored as one text (session-file keys, "name=value" lines). An entry
// that holds its list's separator, or that begins with a double quote, is written in double
// quotes with inner quotes doubled and reads back whole; every other entry is written as it is,
// so texts written before this quoting existed read unchanged.

/// The entries joined by separator, each quoted where it must be.
std::string JoinListText(const rtl::StringList& entries, char separator);
/// The entries of a text JoinListText wrote, taken as given (nothing is trimmed); "" gives one
/// empty entry. A quoted part that is not closed right before a separator or the end is no
/// quoting: that entry is read as it stands up to the next separator.
rtl::StringList SplitListText(std::string_view text, char separator);

/// "name=value" with the name quoted where it holds "=" or begins with a double quote.
std::string NameValueLine(std::string_view name, std::string_view value);
/// The name part of a NameValueLine line (the whole line when it holds no "=").
std::string NameOfLine(std::string_view line);
/// The value part of a NameValueLine line (empty when it holds no "=").
std::string ValueOfLine(std::string_view line);
/// line with its value replaced by value, its name kept as written.
std::string LineWithValue(std::string_view line, std::string_view value);
/// Index of the first line whose name equals name ignoring ASCII case, or -1.
int IndexOfLineName(const rtl::StringList& lines, std::string_view name);
/// The value of the first line named name, or empty.
std::string ValueOfName(const rtl::StringList& lines, std::string_view name);
/// Replaces the value of the line named name, or appends a line; an empty value is kept as one.
void SetValueOfName(rtl::StringList& lines, std::string_view name, std::string_view value);
