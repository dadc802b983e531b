#pragma once

#include <cstddef>
#include <string>

namespace dac {

/// Room the text of any double takes, with ".0" added: its shortest form has at most 24 characters.
inline constexpr std::size_t kFloatTextCapacity = 32;

/// Writes AssignFloatText's text of value into out, which has room for kFloatTextCapacity
/// characters, and gives its end.
char* WriteFloatText(char* out, double value);

/// Puts into text the shortest text that reads back as value, as std::to_chars writes it (fixed
/// or scientific, whichever is shorter), with ".0" added where that text has neither a point
/// nor an exponent ("1.0"), in the storage text already has. Values of a few decimal digits,
/// most values of a table, are written without the general shortest-digits search.
void AssignFloatText(std::string& text, double value);

} // namespace dac
