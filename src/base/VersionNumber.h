#pragma once

#include <string_view>

/// Whether text is one or more digit strings separated by single dots ("4.2.2.220321"), and
/// nothing else: no blanks, signs, letters or empty parts.
bool IsVersionNumber(std::string_view text);

/// Compares two version numbers part by part as whole numbers of any length: missing parts count
/// 0 and leading zeros do not count, so "4.2" equals "04.02.0" and "4.10" is above "4.9".
/// Below zero, zero or above zero as a is below, equal to or above b. Both must be version numbers.
int CompareVersionNumbers(std::string_view a, std::string_view b);
