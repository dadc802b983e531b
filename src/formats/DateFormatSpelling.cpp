/*
 * Rewrites generic date format text into the spellings that single database kinds read, using
 * chains of all-occurrence, first-only and case-ignoring substring replacement. None of the
 * functions keeps state, so a kind's parser can compose them in any order and each later pass sees
 * the earlier one's output.
 */
#include "formats/DateFormatSpelling.h"

#include "formats/DateFormatDetector.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StringReplace.h"

namespace {

// Runs are looked for from this length down, so "ffff" is taken as one run of four before any
// shorter search could split it.
constexpr int kLongestFractionRun = 12;

} // namespace

std::string ReplaceFractionRuns(std::string format, const std::function<std::string(int)>& spelling) {
  // Only the first run of each length is replaced per pass. With a spelling giving "%f", "ss.fff"
  // is untouched by lengths 12 to 4, length 3 makes it "ss.%f", and length 1 then meets the "f"
  // inside "%f".
  for (int length = kLongestFractionRun; length >= 1; --length)
    format = rtl::StringReplace(format, std::string(static_cast<std::size_t>(length), 'f'), spelling(length),
                                rtl::ReplaceMode::First);
  return format;
}

std::string QuoteLiteralT(std::string format) {
  format = ReplaceEach(std::move(format), {{"TZ", "tz"}, {"Time", "time"}});
  // A detection setting name is returned with only the lower-casing, so its letters are never
  // quoted.
  if (rtl::UpperCase(format).find("DETECT") != std::string::npos) return format;
  // The first pass quotes every T, so an already quoted "\"T\"" becomes "\"\"T\"\""; the second
  // pass folds that back to one pair of quotes.
  return rtl::StringReplace(rtl::StringReplace(format, "T", "\"T\""), "\"\"T\"\"", "\"T\"");
}

std::string ReplaceEach(std::string format,
                        std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
  for (const auto& [from, to] : pairs) format = rtl::StringReplace(format, from, to);
  return format;
}

std::string ReplaceIgnoringCase(const std::string& format, std::string_view from, std::string_view to) {
  // An empty from would match at every position without advancing, so the format comes back
  // unchanged.
  if (from.empty()) return format;
  const std::string upperFrom = rtl::UpperCase(from);
  std::string result;
  std::size_t start = 0;
  const std::string upper = rtl::UpperCase(format);
  // Matches are found in the upper-cased copy, but text is copied from format, so the parts that
  // do not match keep their letter case.
  for (std::size_t pos; (pos = upper.find(upperFrom, start)) != std::string::npos; start = pos + from.size())
    result += format.substr(start, pos - start) + std::string(to);
  return result + format.substr(start);
}

std::string SpellExcelFormatsUpperCase(const std::string& format) {
  std::string result = ReplaceIgnoringCase(format, DateFormatText::ExcelDateTime, "YYYY-MM-DD HH24:MI:SS");
  result = ReplaceIgnoringCase(result, DateFormatText::ExcelDate, "YYYY-MM-DD");
  return ReplaceIgnoringCase(result, DateFormatText::ExcelTime, "HH24:MI:SS");
}

std::string SpellHourAsHhAndFractionAsN(const std::string& format) {
  return ReplaceEach(format, {{"hh24", "hh"}, {"f", "n"}});
}
