#include "formats/DateFormatSpelling.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/StringReplace.h"

namespace {

constexpr int LongestFractionRun = 12;

} // namespace

std::string ReplaceFractionRuns(std::string format, const std::function<std::string(int)>& spelling) {
  for (int length = LongestFractionRun; length >= 1; --length)
    format = rtl::StringReplace(format, std::string(static_cast<std::size_t>(length), 'f'), spelling(length),
                                rtl::ReplaceMode::First);
  return format;
}

std::string QuoteLiteralT(std::string format) {
  format = ReplaceEach(std::move(format), {{"TZ", "tz"}, {"Time", "time"}});
  if (rtl::UpperCase(format).find("DETECT") != std::string::npos) return format;
  return rtl::StringReplace(rtl::StringReplace(format, "T", "\"T\""), "\"\"T\"\"", "\"T\"");
}

std::string ReplaceEach(std::string format, std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
  for (const auto& [from, to] : pairs) format = rtl::StringReplace(format, from, to);
  return format;
}
