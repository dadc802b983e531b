/*
 * Splits parameter text into tokens at blanks, meaning bytes up to 32. Quoted parts are joined
 * without their quotes, and UTF-8 characters are copied whole. GetParamToken reads one token from
 * a position, ForEachToken walks the tokens in order, and the count and index helpers build on it.
 */
#include "ui/sql/ParamTokens.h"

#include <algorithm>

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

/// The byte length of the UTF-8 character that starts with lead; 1 for a byte that starts none.
std::size_t CharLength(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  // Lead bytes F0–F4 start 4-byte characters, E0–EF 3, and C2–DF 2; continuation bytes and bytes
  // above F4 count as 1.
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  if (byte >= 0xE0) return byte <= 0xEF ? 3 : 1;
  if (byte >= 0xC2) return 2;
  return 1;
}

} // namespace

std::size_t GetParamToken(std::string_view text, std::size_t position, std::string& token) {
  token.clear();
  while (position < text.size()) {
    if (IsBlank(text[position])) {
      ++position;
    } else if (text.substr(position, 2) == "\"\"") {
      position += 2;
    } else {
      break;
    }
  }
  while (position < text.size() && !IsBlank(text[position])) {
    if (text[position] == '"') {
      const std::size_t close = text.find('"', position + 1);
      // An unclosed quote runs to the end of the text.
      const std::size_t end = close == std::string_view::npos ? text.size() : close;
      token.append(text.substr(position + 1, end - position - 1));
      position = close == std::string_view::npos ? end : close + 1;
      continue;
    }
    // The length is capped at what remains, so a truncated character at the end cannot read past
    // the text.
    const std::size_t length = std::min(CharLength(text[position]), text.size() - position);
    token.append(text.substr(position, length));
    position += length;
  }
  return position;
}

namespace {

/// Calls visit with each token in order until it answers false.
template <typename Visit>
void ForEachToken(std::string_view text, Visit visit) {
  std::string token;
  std::size_t position = 0;
  while (true) {
    position = GetParamToken(text, position, token);
    if (token.empty() && position >= text.size()) return;
    if (!visit(token)) return;
  }
}

} // namespace

int CountParamTokens(std::string_view text) {
  int count = 0;
  ForEachToken(text, [&](const std::string&) {
    ++count;
    return true;
  });
  // The first token is not counted: "cmd a b" gives 2, and empty text gives 0.
  return count > 0 ? count - 1 : 0;
}

std::string ParamToken(std::string_view text, int index) {
  std::string found;
  int current = 0;
  ForEachToken(text, [&](const std::string& token) {
    // An index past the last token never reaches this assignment, so found stays empty.
    if (current++ < index) return true;
    found = token;
    return false;
  });
  return found;
}
