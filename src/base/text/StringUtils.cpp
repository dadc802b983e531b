/*
 * Implements the header's stateless text routines with byte-level string_view operations and rtl
 * helpers for trimming, quoted-string extraction, UTF-8 code-point counting and hex conversion.
 * ClampToZero turns negative widths and counts into zero before they are used as sizes.
 */
#include "base/text/StringUtils.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Encoding.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::string_view kAbbreviationMarker = "   ......   ";

std::size_t ClampToZero(int value) { return value > 0 ? static_cast<std::size_t>(value) : 0; }

} // namespace

void SplitString(std::string_view text, char delimiter, rtl::StringList& list) {
  list.Clear();
  const std::string work = rtl::Trim(text);
  std::size_t start = 0;
  // Each delimiter ends a piece, so "a,,b" gives "a", "" and "b", and a trailing delimiter leaves
  // an empty last piece.
  for (std::size_t pos; (pos = work.find(delimiter, start)) != std::string::npos; start = pos + 1)
    list.Add(work.substr(start, pos - start));
  // The text after the last delimiter, or the whole text when there is none.
  list.Add(work.substr(start));
}

std::string UnquoteString(std::string_view text, char quote) {
  std::string result(text);
  if (!result.empty() && result.front() == quote) {
    std::size_t consumed = 0;
    // Replaces the text with the content of the quoted part that starts it.
    result = rtl::ExtractQuotedStr(text, quote, consumed);
  }
  // Only a quote at one end is removed: a result quoted at both ends, such as "'a'" with quote ',
  // keeps both.
  if (!result.empty() && result.front() == quote && result.back() != quote) result.erase(0, 1);
  if (!result.empty() && result.back() == quote && result.front() != quote) result.pop_back();
  // A leftover pair of quotes stands for an empty value, but only for the two usual quote
  // characters.
  if ((quote == '"' || quote == '\'') && result == std::string(2, quote)) result.clear();
  return result;
}

int CountSubString(std::string_view partToCount, std::string_view textToSearch) {
  if (partToCount.empty()) return 0;
  int count = 0;
  // The search restarts after the match, so counts do not overlap: "aa" in "aaaa" gives 2, not 3.
  for (std::size_t pos = textToSearch.find(partToCount); pos != std::string_view::npos;
       pos = textToSearch.find(partToCount, pos + partToCount.size()))
    ++count;
  return count;
}

bool ContainsString(std::string_view textToSearch, std::string_view partToFind) {
  return !partToFind.empty() && textToSearch.find(partToFind) != std::string_view::npos;
}

std::string TextAfter(std::string_view text, std::string_view marker) {
  const std::size_t pos = marker.empty() ? std::string_view::npos : text.find(marker);
  return pos == std::string_view::npos ? std::string() : std::string(text.substr(pos + marker.size()));
}

std::string TextBefore(std::string_view text, std::string_view marker) {
  const std::size_t pos = marker.empty() ? std::string_view::npos : text.find(marker);
  return pos == std::string_view::npos ? std::string() : std::string(text.substr(0, pos));
}

std::string TextBetween(std::string_view text, std::string_view startMarker, std::string_view stopMarker) {
  // The stop marker is searched only after the start marker, so "x]a[b]c" with "[" and "]" gives
  // "b".
  return TextBefore(TextAfter(text, startMarker), stopMarker);
}

std::string PadLeft(std::string_view text, int width, char fill) {
  const std::size_t length = rtl::Utf8Length(text);
  const std::size_t target = ClampToZero(width);
  // Width counts code points: padding "é" (two bytes) to width 3 adds two fill bytes.
  std::string result(target > length ? target - length : 0, fill);
  result += text;
  return result;
}

std::string ReplaceLineBreaks(std::string_view text) {
  std::string result(text);
  std::replace_if(
      result.begin(), result.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return result;
}

std::string TakeRight(std::string_view text, int count) {
  const std::size_t length = rtl::Utf8Length(text);
  const std::size_t keep = std::min(ClampToZero(count), length);
  // Utf8PrefixBytes turns the number of characters to skip into a byte offset: "abcé" with count 2
  // skips two characters and gives "cé".
  return std::string(text.substr(rtl::Utf8PrefixBytes(text, length - keep)));
}

std::string DropRight(std::string_view text, int count) {
  const std::size_t length = rtl::Utf8Length(text);
  const std::size_t drop = std::min(ClampToZero(count), length);
  return std::string(text.substr(0, rtl::Utf8PrefixBytes(text, length - drop)));
}

std::string QuotedPart(std::string_view text) {
  const std::size_t kept = rtl::Utf8PrefixBytes(text, kMaxQuotedChars);
  // A text within the limit comes back without "...".
  if (kept >= text.size()) return std::string(text);
  return std::string(text.substr(0, kept)) + "...";
}

std::string RemoveTrailingChar(std::string_view text, char ch) {
  if (!text.empty() && text.back() == ch) text.remove_suffix(1);
  return std::string(text);
}

std::string AbbreviateText(std::string_view text, int maxLength, int headLength, int tailLength) {
  const std::size_t length = rtl::Utf8Length(text);
  const std::size_t head = ClampToZero(headLength);
  const std::size_t tail = ClampToZero(tailLength);
  // Overlapping head and tail would repeat text and make the result longer than the original.
  if (static_cast<long long>(length) <= maxLength || head + kAbbreviationMarker.size() + tail >= length)
    return std::string(text);
  // For 100 characters, maxLength 50, head 20 and tail 20, the total is 20 + 12 + 20 = 52 < 100,
  // so the result has 52 characters.
  std::string result(text.substr(0, rtl::Utf8PrefixBytes(text, head)));
  result += kAbbreviationMarker;
  result += text.substr(rtl::Utf8PrefixBytes(text, length - tail));
  return result;
}

std::string ByteToHex(std::uint8_t value) {
  const char byte = static_cast<char>(value);
  // The byte goes through as a one-byte view, so both hex routines share one conversion.
  return rtl::ToHex(std::string_view(&byte, 1));
}

std::string BytesToHex(std::string_view bytes) { return rtl::ToHex(bytes); }
