#pragma once

#include "platform/dac/FieldDef.h"

#include <cstddef>
#include <string>
#include <vector>

namespace dac {
class Query;
} // namespace dac

/// The current value of a query's field as text. Date, time and date-time fields read in the
/// standard forms "yyyy-mm-dd", "hh:nn:ss" and "yyyy-mm-dd hh:nn:ss"; every other field, the
/// timestamp type included, as the field's own text. NULL reads "". A date value that is no
/// valid date raises EConvertError, so the caller can fall back to the field's own text.
std::string FieldValueToText(const dac::Query& query, std::size_t field);

/// The display formats that grids show number fields with, one per field: "#0" for whole
/// numbers, "#0." and one "#" per digit of precision (float) or per decimal place (BCD);
/// "" (no format) for every other field, large integers included.
void SetNumberDisplayFormats(const std::vector<dac::FieldDef>& fields, std::vector<std::string>& displayFormats);
