#pragma once

#include "platform/dac/FieldType.h"

#include <string>
#include <string_view>

/// The text of a field value in the standard forms: ftDate "yyyy-mm-dd", ftTime "hh:nn:ss",
/// ftDateTime "yyyy-mm-dd hh:nn:ss" (a fraction of the second is dropped); every other type,
/// ftTimeStamp included, the value as given. value is the engine's text of the field; a date
/// or time that does not read as a valid one raises EConvertError.
std::string FieldValueToText(dac::FieldType type, std::string_view value);
