/*
 * Type tests over one column of sample rows. All of them except SamplesHaveLongText go through
 * EveryTestedValue, which skips empty and "N/A" values and needs at least one tested value to
 * hold.
 */
#include "formats/SampleTypes.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Encoding.h"

#include <functional>
#include <string>

namespace {

constexpr std::string_view kNotAvailable = "N/A";
constexpr std::size_t kLongTextLength = 255;

bool HasColumn(const TSampleRows& samples, int column) {
  // Only the first row's width is checked; later rows are indexed without a check.
  return !samples.empty() && column >= 0 && column < samples.front().Count();
}

/// Every tested value of the column passes test, and at least one was tested.
bool EveryTestedValue(const TSampleRows& samples, int column, const std::function<bool(const std::string&)>& test) {
  if (!HasColumn(samples, column)) return false;
  bool tested = false;
  for (const auto& row : samples) {
    const std::string& value = row[column];
    // The comparison is on the upper-cased value, so "n/a" is skipped too.
    if (value.empty() || rtl::UpperCase(value) == kNotAvailable) continue;
    if (!test(value)) return false;
    tested = true;
  }
  // A column holding only empty or "N/A" values gives false.
  return tested;
}

} // namespace

bool IsFloatText(std::string_view text) {
  return rtl::TryStrToFloat(text, rtl::FormatSettings::Invariant()).has_value();
}

bool SamplesAreFloat(const TSampleRows& samples, int column) {
  return EveryTestedValue(samples, column, [](const std::string& value) { return IsFloatText(value); });
}

bool SamplesAreInteger(const TSampleRows& samples, int column) {
  return EveryTestedValue(samples, column, [](const std::string& value) {
    const auto number = rtl::TryStrToInt(value);
    // The value must print back to itself, so "007", "+5" and " 5" fail even where they parse.
    return number && rtl::IntToStr(*number) == value;
  });
}

bool SamplesAreInt64(const TSampleRows& samples, int column) {
  return EveryTestedValue(samples, column, [](const std::string& value) {
    const auto number = rtl::TryStrToInt64(value);
    return number && rtl::IntToStr(*number) == value;
  });
}

bool SamplesAreNumber(const TSampleRows& samples, int column, const rtl::FormatSettings& settings) {
  return EveryTestedValue(samples, column, [&settings](const std::string& value) {
    // Either reading suffices, so "1,5" passes when settings use a comma separator.
    return rtl::TryStrToFloat(value, settings).has_value() || rtl::TryStrToInt64(value).has_value();
  });
}

bool SamplesHaveLongText(const TSampleRows& samples, int column) {
  if (!HasColumn(samples, column)) return false;
  // Length counts UTF-8 code points, so 255 multibyte characters are not long.
  for (const auto& row : samples)
    if (rtl::Utf8Length(row[column]) > kLongTextLength) return true;
  return false;
}
