#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The largest session, workspace or SQL file the program reads.
inline constexpr std::uintmax_t kMaxInputFileBytes = 64ULL << 20;

/// Raises rtl::EIOError naming the file when it is a folder or larger than kMaxInputFileBytes,
/// before anything of it is read; kind names the file's role ("SQL file"). A missing file passes:
/// the caller says so in its own words.
void CheckInputFile(std::string_view kind, const std::string& fileName);
/// The text of a session, workspace or SQL file after CheckInputFile, decoded as
/// LoadTextFileUnchanged does. Raises rtl::EIOError naming the file when it cannot be read or
/// holds no text (a zero byte).
std::string LoadInputTextFile(std::string_view kind, const std::string& fileName);
