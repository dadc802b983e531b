#pragma once

#include "platform/dac/FieldType.h"

#include <cstddef>
#include <string_view>

namespace dac {
class Param;
} // namespace dac

class TValueConverter;

// Both write strategies bind through these, so a value is stored the same whether its row went
// out in a batch or was replayed row by row after the batch failed.

/// How the values of a column are bound, by its field type; a strategy reads it once per column.
enum class TBindKind { Text, CharacterLob, BinaryLob, Boolean, Number, Date };

TBindKind BindKindOf(dac::FieldType type);

/// The texts "null" and "(null)" stand for NULL where they cannot be values: in number, date
/// and Boolean columns. In text and binary columns they are data, stored as they stand.
bool IsNullMarker(TBindKind kind, std::string_view value);

/// A Boolean column's value: "" and "N/A" in any letter case leave the element NULL; an integer
/// text is bound as that integer; any other text is a Boolean text, false when it is none.
void BindBooleanValue(dac::Param& param, std::size_t element, std::string_view value);

/// A date column's value, already trimmed: a null date text ("", "-", "0000-00-00 00:00:00.0", ...) leaves
/// the element NULL; any other is converted by the column's converter to the form the column's
/// statement reads.
void BindDateValue(const TValueConverter& converter, dac::Param& param, std::size_t element, std::string_view date);

/// One value of a column as every writer reads it, into one element of param: the column's
/// NULLIF value and, where they cannot be values, the null markers leave the element NULL;
/// binary data goes as bytes, Boolean, number and date texts as their column reads them, any
/// other text as it is. A value its column cannot read raises EConvertError, which rejects its row.
void BindColumnValue(TValueConverter& converter, TBindKind kind, dac::FieldType type, dac::Param& param,
                     std::size_t element, std::string_view value);
