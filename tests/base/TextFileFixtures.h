/*
 * Byte-exact file helpers for the text tests. WriteBytes replaces a file with the given bytes,
 * ReadBytes returns a whole file, and Utf16Bytes lays out UTF-16 code units in the requested byte
 * order.
 */
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace textfixtures {

inline void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// UTF-16 code units as bytes in file order.
inline std::string Utf16Bytes(std::u16string_view units, bool bigEndian) {
  std::string bytes;
  for (const char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    // For example, unit 00FC gives FC 00 little-endian and 00 FC big-endian.
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

} // namespace textfixtures
