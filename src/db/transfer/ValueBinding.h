#pragma once

#include <cstddef>
#include <string_view>

namespace dac {
class Param;
} // namespace dac

class TSqlCreator;

// Both write strategies bind through these, so a value is stored the same whether its row went
// out in a batch or was replayed row by row after the batch failed.

/// A Boolean column's value: "" and "N/A" in any letter case leave the element NULL; an integer
/// text is bound as that integer; any other text is a Boolean text, false when it is none.
void BindBooleanValue(dac::Param& param, std::size_t element, std::string_view value);

/// A date column's value, already trimmed: a null date text ("", "-", "1900-01-01", ...) leaves
/// the element NULL; any other is converted to the form the column's statement reads.
void BindDateValue(TSqlCreator& sqlCreator, std::string_view name, dac::Param& param, std::size_t element,
                   std::string_view date);
