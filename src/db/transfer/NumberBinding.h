#pragma once

#include "platform/dac/FieldType.h"
#include "platform/dac/StoredNumber.h"

#include <string_view>

namespace dac {
struct Value;
} // namespace dac

class TValueConverter;

/// Integer kinds, 64-bit integers included: bound as 64-bit integers.
bool IsIntegerKind(dac::FieldType type);
/// Binary floating point: the only kind that travels through a double.
bool IsFloatKind(dac::FieldType type);
/// Exact decimals (BCD, FMTBcd, currency): bound as their number text.
bool IsDecimalKind(dac::FieldType type);
bool IsNumericKind(dac::FieldType type);

/// Stores the rendered number text of a numeric column in value at full
/// precision: a 64-bit integer for integer kinds ("1e3" and "12.0" are whole numbers; a number
/// with a fraction raises EConvertError naming column and value; a whole number beyond 64 bits
/// goes as its digits, for the server to judge), a double for float kinds, exact text with "." as
/// decimal point for decimal kinds. A text that is no number (Inf and NaN among them) raises
/// EConvertError naming the column, its table when given and the original value, so the row is
/// rejected instead of losing the value.
void BindNumber(dac::Value& value, dac::FieldType type, std::string_view number, std::string_view column,
                std::string_view original, std::string_view table = {});

/// Stores the value of a numeric column the way every write strategy reads numbers: trimmed of
/// blanks and control characters; a not-available text ("", "-", "N/A", ...) leaves it NULL; "(12)" or a wrapper such
/// as NumberLong(12) gives the number inside the first parentheses; the column's converter renders it; BindNumber binds
/// it, naming the converter's table in its refusals. stored is what the source stored for value:
/// where the rendered text would be value itself and the column takes that number as it is (an
/// integer for integer kinds, any for float kinds), it is bound without reading the text again,
/// to the same value the text gives.
void BindNumberValue(TValueConverter& converter, dac::Value& bound, dac::FieldType type, std::string_view value,
                     const dac::StoredNumber& stored = {});
