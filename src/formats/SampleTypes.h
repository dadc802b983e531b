#pragma once

#include "formats/SampleRows.h"
#include "platform/rtl/FormatSettings.h"

#include <string_view>

// Tests over one column of sample rows. Each is false without rows or when the first row has no
// such column. Except SamplesHaveLongText, empty and "N/A" values are skipped, and a test holds
// only when some value was tested and every tested value passed. A later row without the column
// raises the string list's index error.

/// The text reads as a double written with "." (optional sign and exponent, nothing else).
bool IsFloatText(std::string_view text);
bool SamplesAreFloat(const TSampleRows& samples, int column);
/// Every value is a 32-bit integer written the way it prints (no leading zeros, "+" or blanks).
bool SamplesAreInteger(const TSampleRows& samples, int column);
/// Every value is a 64-bit integer written the way it prints.
bool SamplesAreInt64(const TSampleRows& samples, int column);
/// Every value reads as a double with settings' decimal separator, or as a 64-bit integer.
bool SamplesAreNumber(const TSampleRows& samples, int column,
                      const rtl::FormatSettings& settings = rtl::DefaultFormatSettings());
/// Some value in the column is longer than 255 characters (code points); no value is skipped.
bool SamplesHaveLongText(const TSampleRows& samples, int column);
