#pragma once

#include <string>
#include <string_view>

/// The product's name and version, kept here only: version 4.2, release 2, build "220321".
inline constexpr std::string_view kProductName = "Lithomere";
inline constexpr std::string_view kVersionMajor = "4";
inline constexpr std::string_view kVersionMinor = "2";
inline constexpr std::string_view kVersionRelease = "2";
inline constexpr std::string_view kVersionBuild = "220321";

/// "4.2": the major and minor version.
std::string GetAppVersion();
/// "4.2.2.220321": the version as sent to the maker's web server.
std::string GetFullAppVersion();
