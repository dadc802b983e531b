#pragma once

#include "platform/dac/FieldType.h"
#include "platform/rtl/DateTime.h"

#include <string>
#include <string_view>

namespace dac {

/// A date-time value as the engines read it for a column of this type: "yyyy-mm-dd" for
/// ftDate, "hh:nn:ss" for ftTime, both for the others; milliseconds only when not zero.
std::string DateTimeText(rtl::TDateTime value, FieldType type);

/// Reads "yyyy-mm-dd", "hh:nn:ss" and "yyyy-mm-dd hh:nn:ss" (or with "T"), each time with
/// optional fractions of a second (digits past milliseconds are cut). Raises EConvertError otherwise.
rtl::TDateTime ParseDateTimeText(std::string_view text);

} // namespace dac
