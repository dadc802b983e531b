/*
 * Joins, splits and edits separator-delimited entries and "name=value" lines, quoting an entry
 * with double quotes when needed. StoredEntry quotes on the way out. FirstEntry reads one entry
 * back: it tries QuotedEntry and otherwise takes the text up to the separator. Splitting and every
 * name or value accessor build on FirstEntry, and the name lookups go through IndexOfLineName.
 */
#include "base/text/ListText.h"

#include "platform/rtl/Convert.h"

#include <algorithm>

#include <optional>

namespace {

constexpr char kQuote = '"';
constexpr char kNameValueSeparator = '=';

bool NeedsQuotes(std::string_view entry, char separator) {
  return entry.find(separator) != std::string_view::npos || (!entry.empty() && entry.front() == kQuote);
}

std::string StoredEntry(std::string_view entry, char separator) {
  return NeedsQuotes(entry, separator) ? rtl::QuotedStr(entry, kQuote) : std::string(entry);
}

/// An entry in quotes at the start of text, closed right before a separator or the end; consumed
/// gets its length with the quotes.
std::optional<std::string> QuotedEntry(std::string_view text, char separator, std::size_t& consumed) {
  // For example, with ',' as separator, "\"a\"\"b\",c" yields a"b with consumed 6. An unclosed
  // quote yields nullopt, and FirstEntry then reads the text plainly.
  if (text.empty() || text.front() != kQuote) return std::nullopt;
  std::string entry;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] != kQuote) {
      entry += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == kQuote) {
      entry += kQuote;
      ++i;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] != separator) return std::nullopt;
    consumed = i + 1;
    return entry;
  }
  return std::nullopt;
}

/// The first entry of text and the length it takes, its separator not included.
std::string FirstEntry(std::string_view text, char separator, std::size_t& consumed) {
  if (auto quoted = QuotedEntry(text, separator, consumed)) return std::move(*quoted);
  // find returns npos when there is no separator, and min clamps that to the whole text.
  consumed = std::min(text.find(separator), text.size());
  return std::string(text.substr(0, consumed));
}

} // namespace

std::string JoinListText(const rtl::StringList& entries, char separator) {
  std::string text;
  for (int i = 0; i < entries.Count(); ++i) {
    if (i > 0) text += separator;
    text += StoredEntry(entries[i], separator);
  }
  return text;
}

rtl::StringList SplitListText(std::string_view text, char separator) {
  rtl::StringList entries;
  for (;;) {
    std::size_t consumed = 0;
    entries.Add(FirstEntry(text, separator, consumed));
    // A trailing separator leaves an empty remainder, which becomes one more empty entry: "a,"
    // splits into "a" and "".
    if (consumed >= text.size()) return entries;
    text.remove_prefix(consumed + 1);
  }
}

std::string NameValueLine(std::string_view name, std::string_view value) {
  // Only the name is quoted, because the value is everything after the name's separator and may
  // hold "=" freely.
  return StoredEntry(name, kNameValueSeparator) + kNameValueSeparator + std::string(value);
}

std::string NameOfLine(std::string_view line) {
  std::size_t consumed = 0;
  return FirstEntry(line, kNameValueSeparator, consumed);
}

std::string ValueOfLine(std::string_view line) {
  std::size_t consumed = 0;
  FirstEntry(line, kNameValueSeparator, consumed);
  // When the name runs to the end of the line, there is no separator and the value is empty.
  return consumed < line.size() ? std::string(line.substr(consumed + 1)) : std::string();
}

std::string LineWithValue(std::string_view line, std::string_view value) {
  std::size_t consumed = 0;
  FirstEntry(line, kNameValueSeparator, consumed);
  return std::string(line.substr(0, consumed)) + kNameValueSeparator + std::string(value);
}

int IndexOfLineName(const rtl::StringList& lines, std::string_view name) {
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string_view line = lines[i];
    // A name not in quotes is the text before the separator, compared where it stands.
    const bool quoted = !line.empty() && line.front() == kQuote;
    // A quoted name is compared unquoted, so the line "\"a=b\"=1" matches the name a=b.
    if (quoted ? rtl::SameText(NameOfLine(line), name)
               : rtl::SameText(line.substr(0, std::min(line.find(kNameValueSeparator), line.size())), name))
      return i;
  }
  return -1;
}

std::string ValueOfName(const rtl::StringList& lines, std::string_view name) {
  const int index = IndexOfLineName(lines, name);
  return index < 0 ? std::string() : ValueOfLine(lines[index]);
}

void SetValueOfName(rtl::StringList& lines, std::string_view name, std::string_view value) {
  const int index = IndexOfLineName(lines, name);
  if (index >= 0)
    lines[index] = NameValueLine(name, value);
  else
    lines.Add(NameValueLine(name, value));
}
