#pragma once

#include "platform/rtl/Encoding.h"

#include <string>
#include <string_view>

/// Encoding names of text files.
inline constexpr std::string_view kEncodingUtf8 = "UTF-8";
inline constexpr std::string_view kEncodingUnicode = "Unicode";
inline constexpr std::string_view kEncodingUnicodeBigEndian = "Unicode Big Endian";
inline constexpr std::string_view kEncodingAutoDetect = "Auto Detect";

/// Byte-order-mark names.
inline constexpr std::string_view kUtf8Bom = "UTF8_BOM";
inline constexpr std::string_view kUnicodeBeBom = "UNICODE_BE_BOM";
inline constexpr std::string_view kUnicodeLeBom = "UNICODE_LE_BOM";
inline constexpr std::string_view kEmptyBom = "EMPTY_BOM";

/// The byte-order-mark name of a file. Raises EIOError when the file cannot be opened.
std::string DetectBOM(std::string_view fileName);
/// "UTF-8", "Unicode" or "Unicode Big Endian" for a byte-order-mark name ("UTF-8" when there is none).
std::string EncodingNameFromBOM(std::string_view bomName);
/// A guess from the first four bytes of a file without a mark: zeros at 0 and 2 mean UTF-16 BE,
/// zeros at 1 and 3 UTF-16 LE, anything else UTF-8. Raises EIOError when the file cannot be opened.
std::string SniffEncoding(std::string_view fileName);
/// The encoding by byte-order mark, else by sniffing.
std::string DetectFileEncoding(std::string_view fileName);

/// The decoder of an encoding name: UTF-16 LE for "Unicode", UTF-16 BE for "Unicode Big Endian",
/// UTF-8 for every other name.
rtl::TextEncoding TextEncodingFromName(std::string_view encodingName);

/// Text of a file without a byte-order mark: valid UTF-8 as it is, anything else as Windows-1252,
/// the ANSI code page of older files.
std::string DecodeUtf8OrAnsi(std::string_view bytes);
