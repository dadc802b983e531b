#pragma once

#include <string>
#include <string_view>

/// One entry of a recent list whose settings live in a file of its own.
class TStoreInfoDesc {
public:
  /// When the item was stored, as the caller formats it.
  std::string DateText;
  /// Full path of the item's own settings file.
  std::string FileName;
  /// The name shown to the user; the key of the entry.
  std::string ItemName;

  /// DateText "|" FileName "|" ItemName, without quoting.
  std::string ToString() const;
  /// The reverse of ToString: the text up to the first "|", up to the second, and all after it,
  /// so a name holding "|" reads back whole. A text with fewer than three parts (the empty text
  /// too) leaves the fields empty and gives false.
  bool FromString(std::string_view text);
};
