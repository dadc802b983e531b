#pragma once

#include <string>
#include <string_view>

namespace rtl {

enum class ReplaceMode { First, All };

/// Replaces the first (or every) occurrence of from in text by to, case-sensitively, scanning
/// on after each replacement; an empty from changes nothing.
std::string StringReplace(std::string_view text, std::string_view from, std::string_view to,
                          ReplaceMode mode = ReplaceMode::All);

} // namespace rtl
