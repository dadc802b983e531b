#pragma once

#include "platform/dac/FieldType.h"

#include <string_view>

/// Whether a key value bound for a MySQL column of columnType reaches the table as it was bound,
/// or fails, so that two bound keys name the same row exactly when they are equal. Whole numbers
/// do. A text does not always: trailing blanks beyond the column's length are cut with a note
/// only, so under a collation that does not pad, the stored key would find a row the bound one
/// does not; a decimal, a floating-point number or a date may be rounded on the way; a year of
/// two digits and the number of an enum or set member are read by rules of their own.
bool KeyStoredAsBound(dac::FieldType type, std::string_view columnType);
