/*
 * Turns a recent-list entry into one "|"-separated line and back; reading splits the line at the
 * separator and takes its first three parts as date, file and name.
 */
#include "base/StoreInfoDesc.h"

#include "base/StringUtils.h"
#include "platform/rtl/StringList.h"

namespace {
constexpr char kFieldSeparator = '|';
} // namespace

std::string TStoreInfoDesc::ToString() const {
  return DateText + kFieldSeparator + FileName + kFieldSeparator + ItemName;
}

void TStoreInfoDesc::FromString(std::string_view text) {
  DateText.clear();
  FileName.clear();
  ItemName.clear();
  // An empty line leaves all three fields empty.
  if (text.empty()) return;
  rtl::StringList parts;
  SplitString(text, kFieldSeparator, parts);
  DateText = parts[0];
  FileName = parts[1];
  ItemName = parts[2];
}
