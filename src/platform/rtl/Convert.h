#pragma once

#include "platform/rtl/FormatSettings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rtl {

/// The line break the system puts into the texts it makes: messages, statements, files.
inline constexpr char CRLF[] = "\r\n";

/// Removes leading and trailing characters <= 32.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
/// Trim without a copy: the part of text that Trim would return.
std::string_view TrimmedView(std::string_view text);
/// ASCII letter case only; other bytes pass unchanged.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);

/// text between two quote characters, inner quote characters doubled.
std::string QuotedStr(std::string_view text, char quote);
/// Reads a quoted text at the start of text: the characters after the opening quote up to the
/// first quote that is not doubled, each doubled quote made one; without a closing quote the
/// rest of the text. consumed gets the bytes read, closing quote included. A text that does not
/// begin with quote gives "" and consumed 0.
std::string ExtractQuotedStr(std::string_view text, char quote, std::size_t& consumed);

/// Boolean texts: a decimal number (non-zero is true) or "True"/"False" in any case.
std::optional<bool> TryStrToBool(std::string_view text);
/// Raises EConvertError when text is not a Boolean text.
bool StrToBool(std::string_view text);
bool StrToBoolDef(std::string_view text, bool defaultValue);
/// "-1"/"0" when useMinusOne (the platform's own form), else "1"/"0".
std::string BoolToStr(bool value, bool useMinusOne);

/// Decimal integers only, with an optional sign; no blanks, no hex, no overflow.
std::optional<std::int64_t> TryStrToInt64(std::string_view text);
std::int64_t StrToInt64(std::string_view text);
std::int64_t StrToInt64Def(std::string_view text, std::int64_t defaultValue);
std::optional<int> TryStrToInt(std::string_view text);
int StrToInt(std::string_view text);
int StrToIntDef(std::string_view text, int defaultValue);
std::string IntToStr(std::int64_t value);

/// Floating-point text with settings' decimal separator (and an optional exponent).
std::optional<double> TryStrToFloat(std::string_view text, const FormatSettings& settings = DefaultFormatSettings());
double StrToFloat(std::string_view text, const FormatSettings& settings = DefaultFormatSettings());
/// Shortest text that reads back as the same double, with settings' decimal separator.
std::string FloatToStr(double value, const FormatSettings& settings = DefaultFormatSettings());

/// Rounds half to even ("banker's rounding").
std::int64_t BankersRound(double value);

enum class HexCase { Upper, Lower };
/// Two hexadecimal digits per byte, high nibble first, without separators.
std::string ToHex(std::string_view bytes, HexCase letters = HexCase::Upper);

} // namespace rtl
