#pragma once

#include "platform/rtl/Encoding.h"

#include <optional>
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

/// An encoding that the file writers write: its name as the system spells it, the byte-order
/// mark that starts the file, and the encoding of the text (none: the bytes as held, UTF-8).
struct TWriteEncoding {
  std::string_view Name;
  std::string_view Bom;
  std::optional<rtl::TextEncoding> Text;
};
/// The write encoding of "ANSI", "UTF-8", "UTF-8 + BOM", "Unicode" or "Unicode Big Endian",
/// matched ignoring letter case. Any other name, the empty one included, raises
/// rtl::EConvertError naming it, so that no file is written in an encoding nobody chose.
const TWriteEncoding& WriteEncodingOfName(std::string_view encodingName);
