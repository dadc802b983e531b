#pragma once

#include <string_view>

/// Whether two names lead to one file: for two existing files, the same device and inode (so
/// links and different spellings count); otherwise the same path once resolved, so that a file
/// about to be created is recognised as well. Empty names lead to no file.
bool IsSameFile(std::string_view first, std::string_view second);
