/*
 * Helpers for names and string lists: length-limited unique names, unquoting and lower-casing of
 * list items.
 */
#include "base/DataStructUtil.h"

#include "base/text/StringUtils.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Encoding.h"

#include <algorithm>
#include <utility>

namespace {

constexpr char kCounterSeparator = '_';

} // namespace

std::string MakeUniqueName(std::string_view name, int maxLength, int suffixLength) {
  // Lengths count characters: Utf8PrefixBytes turns the head length into a byte offset, so no
  // multi-byte character is split. For example, "orders_03" with maxLength 8 and suffixLength 3
  // gives head "order" and rest "s_03"; the rest does not start with "_", so the result is
  // "order_01".
  const auto headChars = static_cast<std::size_t>(std::max(maxLength - suffixLength, 0));
  const std::size_t headBytes = rtl::Utf8PrefixBytes(name, headChars);
  const std::string_view head = name.substr(0, headBytes);
  const std::string_view rest = name.substr(headBytes);

  std::int64_t counter = 1;
  if (!rest.empty() && rest.front() == kCounterSeparator) {
    if (const auto previous = rtl::TryStrToInt64(rest.substr(1))) counter = *previous + 1;
  }
  return std::string(head) + kCounterSeparator + PadLeft(rtl::IntToStr(counter), suffixLength - 1, '0');
}

void DequoteStrings(rtl::StringList& list, char quote) {
  for (int i = 0; i < list.Count(); ++i) list[i] = UnquoteString(list[i], quote);
}

void LowerCaseStrings(const rtl::StringList& source, rtl::StringList& destination) {
  rtl::StringList lowered;
  for (const std::string& item : source) lowered.Add(rtl::LowerCase(item));
  // The result is built in a separate list first, so source and destination may be the same
  // object.
  destination = std::move(lowered);
}
