/*
 * Keeps one locale's AM/PM designators and twelve short month names, copied from the settings at
 * construction. It answers whether a value holds them and rewrites them into English. The
 * translations replace only the first occurrence of each name. MonthNamesToNumbers builds on
 * TranslateMonthNames, so a local name reaches its number through the English one.
 */
#include "formats/DateLocaleTranslator.h"

#include "base/text/StringUtils.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StringReplace.h"

#include <algorithm>

namespace {

// Listed in calendar order: index i pairs with FLocalMonthNames[i] and with month number i + 1.
constexpr std::array<std::string_view, 12> kEnglishMonthNames{"jan", "feb", "mar", "apr", "may", "jun",
                                                              "jul", "aug", "sep", "oct", "nov", "dec"};
// Indices into FLocalAMPM, in the order InitLocalAMPM stores the designators.
constexpr std::size_t kAM = 0;
constexpr std::size_t kPM = 1;

} // namespace

TDateLocaleTranslator::TDateLocaleTranslator(const rtl::FormatSettings& settings) {
  InitLocalAMPM(settings);
  InitLocalMonthNames(settings);
}

void TDateLocaleTranslator::InitLocalAMPM(const rtl::FormatSettings& settings) {
  FLocalAMPM = {settings.TimeAMString, settings.TimePMString};
}

void TDateLocaleTranslator::InitLocalMonthNames(const rtl::FormatSettings& settings) {
  FLocalMonthNames = settings.ShortMonthNames;
}

bool TDateLocaleTranslator::HasLocalAMPM(std::string_view value) const {
  return ContainsString(value, FLocalAMPM[kAM]) || ContainsString(value, FLocalAMPM[kPM]);
}

std::string TDateLocaleTranslator::TranslateAMPM(std::string_view value) const {
  // When a value holds both designators, both are replaced; a second occurrence of the same
  // designator stays.
  const std::string result = rtl::StringReplace(value, FLocalAMPM[kAM], "AM", rtl::ReplaceMode::First);
  return rtl::StringReplace(result, FLocalAMPM[kPM], "PM", rtl::ReplaceMode::First);
}

bool TDateLocaleTranslator::HasLocalMonthName(std::string_view value) const {
  return std::any_of(FLocalMonthNames.begin(), FLocalMonthNames.end(),
                     [value](const std::string& name) { return ContainsString(value, name); });
}

std::string TDateLocaleTranslator::TranslateMonthNames(std::string_view value) const {
  std::string result(value);
  for (int month = 0; month < kMonthCount; ++month)
    result = rtl::StringReplace(result, FLocalMonthNames[month], kEnglishMonthNames[month], rtl::ReplaceMode::First);
  return result;
}

std::string TDateLocaleTranslator::MonthNamesToNumbers(std::string_view value) const {
  std::string result = TranslateMonthNames(value);
  for (int month = 0; month < kMonthCount; ++month)
    result = rtl::StringReplace(rtl::LowerCase(result), kEnglishMonthNames[month], std::to_string(month + 1),
                                rtl::ReplaceMode::First);
  return result;
}
