#pragma once

#include "platform/rtl/FormatSettings.h"

#include <array>
#include <string>
#include <string_view>

/// Maps the AM/PM designators and short month names of a locale to the English ones and to
/// month numbers, so values written in that locale reach a destination that reads English.
class TDateLocaleTranslator {
public:
  /// Takes the designators and short month names of settings (the process-wide ones by default).
  explicit TDateLocaleTranslator(const rtl::FormatSettings& settings = rtl::DefaultFormatSettings());

  /// The value holds the local AM or PM designator (case-sensitive; an empty one never counts).
  bool HasLocalAMPM(std::string_view value) const;
  /// The first local AM designator becomes "AM", then the first local PM designator "PM".
  std::string TranslateAMPM(std::string_view value) const;
  /// The value holds one of the 12 local short month names (case-sensitive).
  bool HasLocalMonthName(std::string_view value) const;
  /// Month by month, the first occurrence of its local short name becomes "jan" ... "dec".
  std::string TranslateMonthNames(std::string_view value) const;
  /// TranslateMonthNames, then, lower-cased, the first "jan" ... "dec" becomes "1" ... "12".
  std::string MonthNamesToNumbers(std::string_view value) const;

private:
  static constexpr int kMonthCount = 12;

  void InitLocalAMPM(const rtl::FormatSettings& settings);
  void InitLocalMonthNames(const rtl::FormatSettings& settings);

  std::array<std::string, 2> FLocalAMPM;
  std::array<std::string, kMonthCount> FLocalMonthNames;
};
