#include "ui/sql/StatementAtCursor.h"

#include <algorithm>

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

/// Where the statement that starts at begin ends: after its ";", or at the end of the script.
std::size_t StatementEnd(const std::string& masked, std::size_t begin) {
  const std::size_t semicolon = masked.find(';', begin);
  return semicolon == std::string::npos ? masked.size() : semicolon + 1;
}

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

} // namespace

std::string StatementAtCursor(std::string_view script, std::size_t position, dac::SqlSyntax syntax) {
  const std::string masked = dac::MaskSql(script, syntax);
  position = std::min(position, script.size());
  std::string_view found;
  for (std::size_t begin = 0; begin < script.size();) {
    const std::size_t end = StatementEnd(masked, begin);
    const std::string_view statement = script.substr(begin, end - begin);
    const bool blank = dac::IsBlankSql(statement, syntax);
    if (position >= end && end < script.size()) {
      if (!blank) found = statement;
      begin = end;
      continue;
    }
    // Blanks after a ";" on its own line still belong to the statement that ";" ends.
    const std::string_view before = script.substr(begin, position - begin);
    const bool atBlank = position == script.size() || kBlanks.find(script[position]) != std::string_view::npos;
    const bool afterEnd = !found.empty() && atBlank && before.find_first_not_of(" \t") == std::string_view::npos;
    if (!blank && !afterEnd) found = statement;
    break;
  }
  return Trimmed(found);
}
