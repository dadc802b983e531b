#pragma once

#include "formats/DateFormatParser.h"

#include <memory>
#include <string_view>

class TClock;

/// The date format parser of a database kind, compared exactly; any other kind, the empty
/// one included, gets the base parser. A kind that writes the time of conversion reads it from
/// clock (not owned), which outlives the parser.
std::unique_ptr<TDateFormatParser> CreateDateFormatParser(std::string_view kind, TClock& clock);
