/*
 * Checks and orders dotted version numbers without converting parts to integers. Text is split at
 * every dot into views; parts are compared pairwise as digit strings with leading zeros stripped,
 * first by length, then byte by byte. The shorter list is padded with "0" parts.
 */
#include "base/VersionNumber.h"

#include <cstddef>
#include <vector>

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

std::vector<std::string_view> SplitParts(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    // A leading, trailing or doubled dot gives an empty part, e.g. "4..2" splits into "4", "" and
    // "2", which IsVersionNumber rejects.
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  // An all-zero part such as "000" becomes empty, the same result as "0", so the two compare
  // equal.
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

/// Compares digit strings by value without converting them, so no length overflows.
int CompareDigits(std::string_view a, std::string_view b) {
  a = WithoutLeadingZeros(a);
  b = WithoutLeadingZeros(b);
  // Without leading zeros, a longer digit string is the larger number, e.g. "10" above "9"; equal
  // lengths then compare as text.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

bool IsVersionNumber(std::string_view text) {
  for (const std::string_view part : SplitParts(text)) {
    if (part.empty()) return false;
    for (const char ch : part) {
      if (!IsDigit(ch)) return false;
    }
  }
  return true;
}

int CompareVersionNumbers(std::string_view a, std::string_view b) {
  const std::vector<std::string_view> left = SplitParts(a);
  const std::vector<std::string_view> right = SplitParts(b);
  for (std::size_t i = 0; i < left.size() || i < right.size(); ++i) {
    const std::string_view l = i < left.size() ? left[i] : std::string_view("0");
    const std::string_view r = i < right.size() ? right[i] : std::string_view("0");
    if (const int order = CompareDigits(l, r); order != 0) return order;
  }
  return 0;
}
