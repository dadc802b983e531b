#pragma once

#include "platform/dac/FieldDef.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// What a grid cell shows of a value; the value itself stays byte-exact in the model.
/// - NULL: "NULL" (the model flags it, so it is drawn apart from the text "NULL");
/// - binary values and text that is no valid UTF-8: the size and the first bytes in upper-case hex;
/// - numbers and dates: the database's own text, never through a double or a date type; a
///   number's display format drops the trailing zeros of a fraction it covers, and never rounds;
/// - other text: line breaks and tabs as visible marks, cut after kCellChars characters.
std::string DataCellText(const std::optional<std::string>& value, const dac::FieldDef& field,
                         const std::string& displayFormat);

/// What a cell, list, tree or message shows of a text known only as bytes (a name read from a
/// database): the size and first bytes in hex when it holds
/// a NUL or is no valid UTF-8, else the text with line breaks and tabs as marks, uncut.
std::string PlainCellText(std::string_view text);

/// Characters of a text shown in a cell before it is cut with "…".
inline constexpr std::size_t kCellChars = 200;
/// Bytes of a binary value shown in hex in a cell.
inline constexpr std::size_t kCellHexBytes = 32;

/// Whether text is valid UTF-8 (no overlong forms, surrogates or code points beyond U+10FFFF).
bool IsValidUtf8(std::string_view text);
/// The number text with the display format ("#0", "#0.##"...) applied to its text: trailing
/// zeros of a fraction no longer than the format's places dropped; anything else unchanged.
std::string ApplyNumberFormat(const std::string& number, const std::string& displayFormat);
