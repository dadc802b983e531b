#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rtl {

/// The text encodings the system reads and writes. "ANSI" is Windows-1252; its five unassigned
/// bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D read as U+0081, U+008D, U+008F, U+0090 and U+009D and
/// are written back as the same bytes, so no byte of an ANSI file is lost or refused.
enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

/// True when text is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsValidUtf8(std::string_view text);
/// The byte position where the first ill-formed sequence of text starts; npos when there is none.
std::size_t FirstInvalidUtf8(std::string_view text);

/// Converts bytes in encoding to UTF-8. Strict: invalid input raises EConvertError.
std::string ToUtf8(std::string_view bytes, TextEncoding encoding);
/// Converts UTF-8 text to encoding; a character the encoding cannot hold raises EConvertError.
std::string FromUtf8(std::string_view utf8, TextEncoding encoding);

/// The byte-order mark of an encoding ("" for Ansi).
std::string_view ByteOrderMark(TextEncoding encoding);
/// The encoding whose byte-order mark starts bytes; bomLength gets its length (0 when none).
bool DetectByteOrderMark(std::string_view bytes, TextEncoding& encoding, std::size_t& bomLength);

/// Number of UTF-8 code points in text (each byte that does not continue a sequence counts).
std::size_t Utf8Length(std::string_view text);
/// Byte length of the first count code points of text, never splitting a sequence.
std::size_t Utf8PrefixBytes(std::string_view text, std::size_t count);

} // namespace rtl
