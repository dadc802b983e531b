/*
 * Builds a SQL parameter name from a column name, byte by byte.
 */
#include "base/ParamName.h"

namespace {

constexpr std::string_view kParamPrefix = "p_";
constexpr std::string_view kParamSuffix = "_0";
constexpr std::size_t kMaxPrefixedLength = 28;

bool IsAsciiWordChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

std::string MakeParamName(std::string_view columnName) {
  std::string name(kParamPrefix);
  for (const char ch : columnName) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '/') break;
    // UTF-8 continuation bytes are dropped, so each non-ASCII character adds one "_" from its lead
    // byte: "Größe" gives "p_Gr__e_0".
    if (c == '\r' || c == '\n' || IsUtf8Continuation(c)) continue;
    name += IsAsciiWordChar(c) ? ch : '_';
  }
  // 28 is the prefix plus 26 characters, which keeps the result at 30 with "_0".
  if (name.size() > kMaxPrefixedLength) name.resize(kMaxPrefixedLength);
  name += kParamSuffix;
  return name;
}
