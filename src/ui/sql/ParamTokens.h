#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Splits a line into blank-separated tokens. A double-quoted part belongs to its token with
/// its blanks and without its quotes; multi-byte UTF-8 characters are stepped over whole.

/// Reads the token that starts at or after position; returns the position after it.
std::size_t GetParamToken(std::string_view text, std::size_t position, std::string& token);
/// The number of tokens after the first one.
int CountParamTokens(std::string_view text);
/// Token number index, the first being 0; empty past the end.
std::string ParamToken(std::string_view text, int index);
