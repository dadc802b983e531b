#pragma once

#include <string>
#include <string_view>

namespace ssh {

/// The bytes of base64 text, with or without padding; empty when the text is not base64.
std::string DecodeBase64(std::string_view text);

} // namespace ssh
