/*
 * Copies text between matches into one result; scanning resumes after each replaced match, so a to
 * that contains from is not replaced again.
 */
#include "platform/rtl/StringReplace.h"

namespace rtl {

std::string StringReplace(std::string_view text, std::string_view from, std::string_view to, ReplaceMode mode) {
  if (from.empty()) return std::string(text);
  std::string result;
  result.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, pos)) {
    result.append(text.substr(pos, hit - pos)).append(to);
    // Matches do not overlap: "aaa" with from "aa" gives one hit.
    pos = hit + from.size();
    if (mode == ReplaceMode::First) break;
  }
  result.append(text.substr(pos));
  return result;
}

} // namespace rtl
