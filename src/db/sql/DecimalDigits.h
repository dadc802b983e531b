#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The digits a fixed-point column holds: Precision in all, Scale of them after the point.
struct TDecimalDigits {
  int Precision = 0;
  int Scale = 0;
};

/// The digits of a column type "decimal(p,s)", "numeric(p)" and their kin ("dec", "fixed"), in
/// any letter case and with blanks; nothing for other types and for a type without digits.
std::optional<TDecimalDigits> DecimalDigitsOfType(std::string_view columnType);

/// Why the number text (an optional sign, digits with one "." or "," and an optional exponent)
/// does not fit digits: too many digits before or after the point. Leading zeros and zeros
/// ending the fraction do not count. Empty when it fits, and for a text that is no such number
/// (that is refused where it is bound).
std::string DecimalExcess(std::string_view number, const TDecimalDigits& digits);
