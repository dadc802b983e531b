/*
 * Formats durations, remaining-time estimates, date macros and fixed date and time patterns as
 * text. FormatElapsed rounds the whole duration, breaks it into hours, minutes and seconds with
 * SplitSeconds and prints them through FormatClock. ExpandDateMacros runs one case-blind
 * replacement pass per macro, each inserting rtl::FormatDateTime of the matching pattern. The
 * remaining formatters each pass one fixed pattern to rtl::FormatDateTime.
 */
#include "base/text/DateTimeTexts.h"

#include "base/log/Clock.h"
#include "platform/rtl/Convert.h"

#include <array>
#include <cstdio>
#include <utility>

namespace {

constexpr std::int64_t kMillisPerSecond = 1000;
constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerHour = 3600;

struct ClockParts {
  std::int64_t Hours, Minutes, Seconds;
};

// Hours are not capped at 24: 3725 seconds gives 1 hour (3725 / 3600), 2 minutes (125 / 60) and 5
// seconds (3725 % 60).
ClockParts SplitSeconds(std::int64_t totalSeconds) {
  return {totalSeconds / kSecondsPerHour, totalSeconds % kSecondsPerHour / kSecondsPerMinute,
          totalSeconds % kSecondsPerMinute};
}

std::string FormatClock(const char* pattern, const ClockParts& parts, std::int64_t millis) {
  std::array<char, 64> text{};
  // The pattern receives all four values; the pattern without milliseconds ignores the fourth,
  // which is why the caller passes 0.
  std::snprintf(text.data(), text.size(), pattern, static_cast<long long>(parts.Hours),
                static_cast<long long>(parts.Minutes), static_cast<long long>(parts.Seconds),
                static_cast<long long>(millis));
  return text.data();
}

bool SameTextAt(std::string_view text, std::size_t position, std::string_view part) {
  // position must not exceed text.size(), because the unsigned subtraction would wrap. The only
  // caller keeps it below the size.
  return text.size() - position >= part.size() && rtl::SameText(text.substr(position, part.size()), part);
}

std::string ReplaceAllIgnoringCase(std::string_view text, std::string_view macro, std::string_view value) {
  std::string result;
  result.reserve(text.size());
  std::size_t i = 0;
  // After a match, scanning resumes past the macro, so inserted value text is never matched again
  // in the same pass.
  while (i < text.size()) {
    if (SameTextAt(text, i, macro)) {
      result += value;
      i += macro.size();
    } else {
      result += text[i++];
    }
  }
  return result;
}

} // namespace

// Rounding the whole duration once, before it is split, lets a rounded-up last unit carry over
// ("00:01:00" rather than "00:00:60"); units of 1000, 60 and 3600 are even, so rounding half
// to even gives the same last digit as rounding the last unit alone. A negative duration (an
// estimate that overshot) shows as zero.
std::string FormatElapsed(double milliseconds, bool withMillis) {
  // The negated test also turns NaN into zero, which a plain milliseconds <= 0 check would let
  // through.
  if (!(milliseconds > 0)) milliseconds = 0;
  if (withMillis) {
    // For example, 59999.6 ms rounds to 60000, splitting into 60 seconds and 0 ms, which prints
    // "00:01:00.000".
    const std::int64_t total = rtl::BankersRound(milliseconds);
    return FormatClock("%.2lld:%.2lld:%.2lld.%.3lld", SplitSeconds(total / kMillisPerSecond), total % kMillisPerSecond);
  }
  return FormatClock("%.2lld:%.2lld:%.2lld", SplitSeconds(rtl::BankersRound(milliseconds / kMillisPerSecond)), 0);
}

double EstimateRemaining(double elapsed, std::int64_t done, std::int64_t total) {
  if (done == 0 || total <= 0) return 0;
  // Scales elapsed by total/done and subtracts what has passed. 25 of 100 done in 30 gives 30 /
  // 0.25 - 30 = 90.
  return elapsed / (static_cast<double>(done) / static_cast<double>(total)) - elapsed;
}

std::string ExpandDateMacros(std::string_view text, rtl::TDateTime now) {
  // Text without a '#' cannot hold a macro, so it is returned without the six passes.
  if (text.find('#') == std::string_view::npos) return std::string(text);
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kMacros{{
      {"#yyyy#", "yyyy"},
      {"#mm#", "mm"},
      {"#dd#", "dd"},
      {"#hh#", "hh"},
      {"#mi#", "nn"},
      {"#ss#", "ss"},
  }};
  std::string result(text);
  for (const auto& [macro, pattern] : kMacros)
    result = ReplaceAllIgnoringCase(result, macro, rtl::FormatDateTime(pattern, now));
  return result;
}

std::string ExpandDateMacros(std::string_view text, TClock& clock) {
  if (text.find('#') == std::string_view::npos) return std::string(text);
  // The check is repeated here so that the clock is queried only when a macro may be present.
  return ExpandDateMacros(text, clock.Now());
}

std::string FormatFileStamp(rtl::TDateTime value) { return rtl::FormatDateTime("yyyy_mm_dd_hh_nn_ss", value); }

std::string FormatDateText(rtl::TDateTime value) { return rtl::FormatDateTime("yyyy-mm-dd", value); }

std::string FormatTimeText(rtl::TDateTime value) { return rtl::FormatDateTime("hh:nn:ss", value); }

std::string FormatDateTimeText(rtl::TDateTime value) { return rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss", value); }
