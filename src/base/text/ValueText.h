#pragma once

#include <string_view>

/// True for exactly "null" or "(null)".
bool IsNullText(std::string_view value);
/// True for "", "-", "--" and, in any letter case, "N/A" and "NA": a value that stands for none.
bool IsNotAvailableText(std::string_view value);
/// The value writers' name for IsNotAvailableText.
bool IsNotAvailableValue(std::string_view value);
