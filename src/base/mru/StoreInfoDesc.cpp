/*
 * Converts a recent-list entry to one "|"-separated line and back, splitting only at the first two
 * separators.
 */
#include "base/mru/StoreInfoDesc.h"

namespace {
constexpr char kFieldSeparator = '|';
} // namespace

std::string TStoreInfoDesc::ToString() const {
  return DateText + kFieldSeparator + FileName + kFieldSeparator + ItemName;
}

bool TStoreInfoDesc::FromString(std::string_view text) {
  DateText.clear();
  FileName.clear();
  ItemName.clear();
  const auto first = text.find(kFieldSeparator);
  if (first == std::string_view::npos) return false;
  const auto second = text.find(kFieldSeparator, first + 1);
  if (second == std::string_view::npos) return false;
  DateText = text.substr(0, first);
  FileName = text.substr(first + 1, second - first - 1);
  // Everything after the second separator is the name, e.g. "d|f|a|b" reads as date "d", file "f"
  // and name "a|b".
  ItemName = text.substr(second + 1);
  return true;
}
