/*
 * Implements StringList over a vector of strings. Look-ups compare entries with SameText, and
 * name=value entries split at the first "=", so a value may itself hold "=". SetText splits line
 * text at CR LF, LF or a lone CR, while SetCommaText reads the form CommaText writes, quoted
 * entries going through QuotedStr and ExtractQuotedStr. Indexed access is checked and raises
 * Exception when out of bounds.
 */
#include "platform/rtl/StringList.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <utility>

namespace rtl {

namespace {

constexpr char kNameValueSeparator = '=';
constexpr char kCommaQuote = '"';

// Every byte up to space, tab, CR and LF included, counts as blank; the unsigned cast makes bytes
// of 128 and above text.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool NeedsCommaQuotes(std::string_view item) {
  for (char c : item)
    if (IsBlankOrControl(c) || c == ',' || c == kCommaQuote) return true;
  return false;
}

// upperBound is inclusive: Count() - 1 for existing entries, Count() for Insert, where the end is
// a valid place.
void CheckIndex(int index, int upperBound) {
  if (index < 0 || index > upperBound) throw Exception("List index out of bounds (" + std::to_string(index) + ")");
}

// With no "=", find gives npos and substr keeps the whole entry.
std::string_view NamePart(std::string_view entry) { return entry.substr(0, entry.find(kNameValueSeparator)); }

} // namespace

StringList::StringList(std::initializer_list<std::string> items) : items_(items) {}

const std::string& StringList::operator[](int index) const {
  CheckIndex(index, Count() - 1);
  return items_[static_cast<std::size_t>(index)];
}

// Shares the bounds check of the const version; the const_cast removes only the const that
// as_const added.
std::string& StringList::operator[](int index) { return const_cast<std::string&>(std::as_const(*this)[index]); }

int StringList::Add(std::string item) {
  items_.push_back(std::move(item));
  return Count() - 1;
}

void StringList::Insert(int index, std::string item) {
  CheckIndex(index, Count());
  items_.insert(items_.begin() + index, std::move(item));
}

void StringList::Delete(int index) {
  CheckIndex(index, Count() - 1);
  items_.erase(items_.begin() + index);
}

int StringList::IndexOf(std::string_view item) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(items_[static_cast<std::size_t>(i)], item)) return i;
  return -1;
}

int StringList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& entry = items_[static_cast<std::size_t>(i)];
    // Entries without "=" are skipped, so a plain entry never matches a name, even one equal to
    // it.
    if (entry.find(kNameValueSeparator) != std::string::npos && SameText(NamePart(entry), name)) return i;
  }
  return -1;
}

std::string StringList::Names(int index) const { return std::string(NamePart((*this)[index])); }

std::string StringList::ValueFromIndex(int index) const {
  const std::string& entry = (*this)[index];
  // Splits at the first "=": for "a=b=c" the value is "b=c".
  const auto pos = entry.find(kNameValueSeparator);
  return pos == std::string::npos ? std::string() : entry.substr(pos + 1);
}

std::string StringList::Values(std::string_view name) const {
  const int index = IndexOfName(name);
  return index < 0 ? std::string() : ValueFromIndex(index);
}

void StringList::SetValues(std::string_view name, std::string_view value) {
  const int index = IndexOfName(name);
  // An empty value removes the entry instead of storing "name="; with no such entry nothing
  // changes.
  if (value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  // The name is stored as passed, so a replaced entry takes the caller's letter case.
  std::string entry = std::string(name) + kNameValueSeparator + std::string(value);
  if (index >= 0)
    items_[static_cast<std::size_t>(index)] = std::move(entry);
  else
    Add(std::move(entry));
}

std::string StringList::Text(bool crlf) const {
  const std::string_view lineBreak = crlf ? CRLF : "\n";
  std::string text;
  for (const std::string& item : items_) {
    text += item;
    text += lineBreak;
  }
  return text;
}

void StringList::SetText(std::string_view text) {
  items_.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    // "a\r\nb\rc\n" gives a, b and c; the last break leaves start at the end, so no empty line
    // follows, while "a\n\nb" keeps the empty line between.
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      items_.emplace_back(text.substr(start));
      return;
    }
    items_.emplace_back(text.substr(start, end - start));
    // CR followed by LF is one break, and a CR or LF alone is one as well.
    start = end + (text.compare(end, 2, CRLF) == 0 ? 2 : 1);
  }
}

std::string StringList::CommaText() const {
  // Without the quotes a lone empty entry would give empty text, which reads back as no entries at
  // all.
  if (items_.size() == 1 && items_.front().empty()) return std::string(2, kCommaQuote);
  std::string text;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (i > 0) text += ',';
    // The entries [a b] and [c] give "a b",c.
    text += NeedsCommaQuotes(items_[i]) ? QuotedStr(items_[i], kCommaQuote) : items_[i];
  }
  return text;
}

// Blanks outside quotes end an unquoted entry, so a b reads as two entries, a and b, with no comma
// between them.
void StringList::SetCommaText(std::string_view text) {
  items_.clear();
  std::size_t pos = 0;
  const auto skipBlanks = [&] {
    while (pos < text.size() && IsBlankOrControl(text[pos])) ++pos;
  };
  skipBlanks();
  while (pos < text.size()) {
    if (text[pos] == kCommaQuote) {
      // ExtractQuotedStr sets consumed, so scanning goes on after the closing quote.
      std::size_t consumed = 0;
      items_.push_back(ExtractQuotedStr(text.substr(pos), kCommaQuote, consumed));
      pos += consumed;
    } else {
      const std::size_t start = pos;
      while (pos < text.size() && !IsBlankOrControl(text[pos]) && text[pos] != ',') ++pos;
      items_.emplace_back(text.substr(start, pos - start));
    }
    skipBlanks();
    // Two commas in a row leave an empty unquoted entry between them: "a,,b" gives a, "" and b.
    if (pos < text.size() && text[pos] == ',') {
      ++pos;
      // A comma at the very end still separates an empty last item.
      if (pos == text.size()) items_.emplace_back();
      skipBlanks();
    }
  }
}

} // namespace rtl
