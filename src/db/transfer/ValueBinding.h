#pragma once

#include "platform/dac/FieldType.h"
#include "platform/dac/StoredNumber.h"

#include <string_view>

namespace dac {
struct Value;
} // namespace dac

class TValueConverter;

// Every write strategy converts through these, so a value is stored the same whether its row
// went out in a batch, row by row, through the bulk loader or as a literal in a statement.

/// How the values of a column are bound, by its field type; a strategy reads it once per column.
enum class TBindKind { Text, CharacterLob, BinaryLob, Boolean, Number, Date };

TBindKind BindKindOf(dac::FieldType type);

/// The texts "null" and "(null)" stand for NULL where they cannot be values: in number, date
/// and Boolean columns. In text and binary columns they are data, stored as they stand.
bool IsNullMarker(TBindKind kind, std::string_view value);

/// A Boolean column's value: "" and "N/A" in any letter case leave it NULL; an integer text is
/// bound as that integer; any other text is a Boolean text, false when it is none.
void BindBooleanValue(dac::Value& bound, std::string_view value);

/// A date column's value, already trimmed: a null date text ("", "-", "0000-00-00 00:00:00.0", ...) leaves
/// it NULL; any other is converted by the column's converter to the form the column's statement reads.
void BindDateValue(const TValueConverter& converter, dac::Value& bound, std::string_view date);

/// The source text of a column in the form it is stored: NULL for the column's NULLIF value and
/// for null markers where they cannot be data, bytes for binary columns, the number, Boolean or
/// date the column's converter reads, else the text as it stands. A value the column cannot hold
/// raises EConvertError naming column, value and reason. stored is what the source stored for
/// value, for number columns to bind without reading the text again (see BindNumberValue). With
/// refer, a text or bytes value bound as it stands refers to value's bytes instead of a copy: the
/// caller keeps them valid and unchanged while bound is used.
void BindColumnValue(TValueConverter& converter, TBindKind kind, dac::FieldType type, std::string_view value,
                     dac::Value& bound, const dac::StoredNumber& stored = {}, bool refer = false);
