#pragma once

#include "platform/rtl/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

class TClock;

/// A duration as "hh:nn:ss" (seconds rounded half to even) or "hh:nn:ss.zzz"; hours take more
/// digits when they pass 99. A rounded-up 60 seconds or 1000 ms carries into the next unit.
std::string FormatElapsed(double milliseconds, bool withMillis);

/// The time still needed, in the unit of elapsed, when done of total items took elapsed.
/// 0 when nothing is done yet or the total is not known (-1) or not positive.
double EstimateRemaining(double elapsed, std::int64_t done, std::int64_t total);

/// Replaces "#yyyy#", "#mm#", "#dd#", "#hh#", "#mi#" and "#ss#" (any letter case) by the parts of
/// now: year, month, day, hour (00-23), minutes and seconds.
std::string ExpandDateMacros(std::string_view text, rtl::TDateTime now);
/// The same with the local time of clock, read only when text holds a '#'.
std::string ExpandDateMacros(std::string_view text, TClock& clock);

/// "yyyy_mm_dd_hh_nn_ss": a time stamp for file names.
std::string FormatFileStamp(rtl::TDateTime value);
/// "yyyy-mm-dd"
std::string FormatDateText(rtl::TDateTime value);
/// "hh:nn:ss" with the default settings' time separator.
std::string FormatTimeText(rtl::TDateTime value);
/// "yyyy-mm-dd hh:nn:ss" with the default settings' time separator.
std::string FormatDateTimeText(rtl::TDateTime value);
