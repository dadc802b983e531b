/*
 * Turns raw value bytes into the text a grid cell or label shows, without changing the value. A
 * hand-written UTF-8 check decides whether bytes can be shown as text; bytes that cannot, and
 * binary field types, show as their size and leading bytes in hex. Text shows with line breaks and
 * tabs replaced by marks and is cut after a character count, and numbers with a display format
 * lose trailing fraction zeros.
 */
#include "ui/data/DataCellText.h"

#include "base/FieldTypeClasses.h"

#include <algorithm>

namespace {

constexpr const char* kNullText = "NULL";
constexpr const char* kCut = "\u2026";
constexpr const char* kLineBreakMark = "\u21B5";
constexpr const char* kCarriageReturnMark = "\u240D";
constexpr const char* kTabMark = "\u2192";

bool IsBinaryField(dac::FieldType type) {
  return IsBlobFieldType(type) || type == dac::FieldType::ftBytes || type == dac::FieldType::ftVarBytes;
}

std::string HexText(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Example: bytes 0x01 0xAB give "(2 bytes) 01AB"; 40 bytes show the first 32 as 64 digits
  // followed by the cut mark.
  std::string text = "(" + std::to_string(bytes.size()) + " bytes)";
  if (!bytes.empty()) text += " ";
  for (std::size_t i = 0; i < std::min(bytes.size(), kCellHexBytes); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
  }
  if (bytes.size() > kCellHexBytes) text += kCut;
  return text;
}

/// Length of the UTF-8 sequence starting at text[i]; 0 when it is not a valid one.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return 1;
  std::size_t length = 0;
  unsigned min = 0;
  unsigned code = 0;
  // The lead byte gives the length, the smallest code point that length may carry, and the lead's
  // payload bits.
  if ((c & 0xE0) == 0xC0) {
    length = 2, min = 0x80, code = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3, min = 0x800, code = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, code = c & 0x07;
  } else {
    return 0;
  }
  // A sequence running past the end is invalid.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // Rejects overlong forms, surrogates and values beyond U+10FFFF: C0 80 decodes to 0, below 0x80,
  // and ED A0 80 to 0xD800, so both give 0.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

/// The text with line breaks and tabs as visible marks, cut with "…" after maxChars characters.
/// A byte that begins no valid UTF-8 sequence is kept as it is.
std::string MarkedText(std::string_view text, std::size_t maxChars) {
  std::string shown;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++chars) {
    // The cut check runs before a character is read, so text of exactly maxChars characters is not
    // cut; with maxChars 3, "abcd" gives "abc" plus the cut mark.
    if (chars == maxChars) return shown + kCut;
    const char c = text[i];
    // CRLF becomes one mark and counts as one character.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      shown += kLineBreakMark;
      i += 2;
    } else if (c == '\n') {
      shown += kLineBreakMark;
      ++i;
    } else if (c == '\r') {
      shown += kCarriageReturnMark;
      ++i;
    } else if (c == '\t') {
      shown += kTabMark;
      ++i;
    } else {
      // An invalid byte is copied alone and counts as one character.
      const std::size_t length = std::max<std::size_t>(SequenceLength(text, i), 1);
      shown.append(text, i, length);
      i += length;
    }
  }
  return shown;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string ApplyNumberFormat(const std::string& number, const std::string& displayFormat) {
  const auto formatPoint = displayFormat.find('.');
  const auto point = number.find('.');
  // Without a point in both strings the number is returned as it is.
  if (formatPoint == std::string::npos || point == std::string::npos) return number;
  // Example: "#0.##" gives 2 places.
  const std::size_t places = displayFormat.size() - formatPoint - 1;
  const bool plain = std::all_of(number.begin() + static_cast<std::ptrdiff_t>(point) + 1, number.end(),
                                 [](char c) { return c >= '0' && c <= '9'; });
  // Non-digits after the point or more digits than places keep the text, so nothing is rounded:
  // with "#0.##", "12.50" gives "12.5", "12.00" gives "12" and "12.345" stays.
  if (!plain || number.size() - point - 1 > places) return number;
  std::string text = number;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string DataCellText(const std::optional<std::string>& value, const dac::FieldDef& field,
                         const std::string& displayFormat) {
  // Order matters: NULL first, then bytes that cannot be text, then the format, so a formatted
  // number is neither marked nor cut.
  if (!value) return kNullText;
  if (IsBinaryField(field.DataType) || !IsValidUtf8(*value)) return HexText(*value);
  if (!displayFormat.empty()) return ApplyNumberFormat(*value, displayFormat);
  return MarkedText(*value, kCellChars);
}

std::string PlainCellText(std::string_view text) {
  // A NUL forces hex even in valid UTF-8.
  if (text.find('\0') != std::string_view::npos || !IsValidUtf8(text)) return HexText(text);
  return MarkedText(text, std::string_view::npos);
}
