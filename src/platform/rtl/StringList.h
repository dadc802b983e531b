#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rtl {

/// An ordered list of texts with the look-ups the system's code expects of a string list:
/// entries and "name=value" names are found ignoring ASCII letter case, and the list
/// converts to and from line text and comma text.
class StringList {
public:
  StringList() = default;
  StringList(std::initializer_list<std::string> items);

  int Count() const noexcept { return static_cast<int>(items_.size()); }
  bool Empty() const noexcept { return items_.empty(); }
  const std::string& operator[](int index) const;
  std::string& operator[](int index);
  const std::vector<std::string>& Items() const noexcept { return items_; }
  auto begin() const noexcept { return items_.begin(); }
  auto end() const noexcept { return items_.end(); }

  /// Appends and returns the new entry's index.
  int Add(std::string item);
  void Insert(int index, std::string item);
  void Delete(int index);
  void Clear() noexcept { items_.clear(); }
  /// Makes room for count entries, so that adding up to them moves none.
  void Reserve(int count) { items_.reserve(static_cast<std::size_t>(count)); }

  /// Index of the first entry equal to item ignoring ASCII case, or -1.
  int IndexOf(std::string_view item) const;
  /// Index of the first "name=value" entry whose name equals name ignoring ASCII case, or -1.
  int IndexOfName(std::string_view name) const;
  /// The name part of entry index (the whole entry when it holds no "=").
  std::string Names(int index) const;
  /// The value part of entry index (empty when it holds no "=").
  std::string ValueFromIndex(int index) const;
  /// The value of the first entry named name, or empty.
  std::string Values(std::string_view name) const;
  /// Sets the value of the entry named name; an empty value deletes the entry, a missing name appends "name=value".
  void SetValues(std::string_view name, std::string_view value);

  /// Each entry followed by a line break ("\r\n" when crlf, else "\n").
  std::string Text(bool crlf = false) const;
  /// Replaces the entries with the lines of text, split at CR LF, LF or CR; a trailing break adds no empty line.
  void SetText(std::string_view text);

  /// Entries joined by ","; an entry holding a character <= 32, a comma or a double quote is
  /// double-quoted with inner quotes doubled; a single empty entry gives "\"\"".
  std::string CommaText() const;
  /// Replaces the entries from comma text: commas and, outside quotes, characters <= 32 separate
  /// entries; quoted entries lose their quotes and doubled inner quotes.
  void SetCommaText(std::string_view text);

  bool operator==(const StringList&) const = default;

private:
  std::vector<std::string> items_;
};

} // namespace rtl
