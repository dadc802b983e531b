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
  /// The reverse of ToString; a non-empty line with fewer than three parts raises the string
  /// list's index error.
  void FromString(std::string_view text);
};
