#pragma once

#include "platform/dac/FieldType.h"

#include <string_view>

/// Classes of field types that decide how a column's values are read, written and created.
bool IsBlobFieldType(dac::FieldType type);
bool IsClobFieldType(dac::FieldType type);
bool IsLobFieldType(dac::FieldType type);
/// Date, time and date-time without the timestamp type.
bool IsDateFieldType(dac::FieldType type);
bool IsDateTimeFieldType(dac::FieldType type);
bool IsNumberFieldType(dac::FieldType type);
bool IsStringFieldType(dac::FieldType type);

/// True for a type text holding "varchar", "(" and ")" (letter case counts).
bool IsVarcharWithSize(std::string_view typeText);
