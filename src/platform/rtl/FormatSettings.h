#pragma once

#include <array>
#include <string>

namespace rtl {

/// Locale texts that formatting and parsing use. Invariant by default; tests and callers
/// that need another locale pass their own object or replace the process-wide default.
struct FormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '-';
  char TimeSeparator = ':';
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

  static FormatSettings Invariant() { return {}; }
};

/// The process-wide settings that routines use when no settings are passed.
FormatSettings& DefaultFormatSettings();

/// Replaces the process-wide settings for its lifetime (tests that switch locale).
class ScopedFormatSettings {
public:
  explicit ScopedFormatSettings(FormatSettings settings);
  ~ScopedFormatSettings();
  ScopedFormatSettings(const ScopedFormatSettings&) = delete;
  ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
  FormatSettings saved_;
};

} // namespace rtl
