#pragma once

#include "formats/DateFormatParser.h"

#include <memory>
#include <string_view>

/// The date format parser of a database kind, compared exactly; any other kind, the empty
/// one included, gets the base parser.
std::unique_ptr<TDateFormatParser> CreateDateFormatParser(std::string_view kind);
