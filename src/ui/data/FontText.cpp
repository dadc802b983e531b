/*
 * Converts a memo font setting to and from its text form `charset, "name", size, [styles]`,
 * optionally followed by `, [colour]`. StringToFont reads the whole text with a Cursor that raises
 * EConvertError at the first mismatch. It reads into a local copy, so the caller's font stays
 * unchanged on failure. FontToString writes the same layout, always with charset 1. ColorToRgb
 * checks colour words and "$00BBGGRR" texts and converts them to 0xRRGGBB.
 */
#include "ui/data/FontText.h"

#include "platform/rtl/Exception.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace {

struct NamedColor {
  const char* name;
  int bgr;
};

/// The colour words, with their values written as $00BBGGRR.
constexpr NamedColor kColors[] = {
    {"clBlack", 0x000000},  {"clMaroon", 0x000080},  {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},   {"clPurple", 0x800080},  {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},     {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
};
constexpr std::string_view kDefaultColor = "clDefault";

[[noreturn]] void Unreadable(const std::string& text) {
  throw rtl::EConvertError("'" + text + "' is not a valid font");
}

/// Reads the text front to back; any step that does not match makes the whole text unreadable.
class Cursor {
public:
  explicit Cursor(const std::string& text) : text_(text), rest_(text) {}

  void Expect(std::string_view part) {
    if (rest_.substr(0, part.size()) != part) Unreadable(text_);
    rest_.remove_prefix(part.size());
  }
  int Integer() {
    int value = 0;
    // from_chars takes an optional '-' and digits, and no spaces or '+'; an empty or non-numeric
    // rest raises.
    const auto [end, ec] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
    if (ec != std::errc()) Unreadable(text_);
    rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
    return value;
  }
  /// A double-quoted text with doubled quotes inside.
  std::string Quoted() {
    Expect("\"");
    std::string value;
    for (;;) {
      const auto quote = rest_.find('"');
      if (quote == std::string_view::npos) Unreadable(text_);
      value.append(rest_.substr(0, quote));
      rest_.remove_prefix(quote + 1);
      // A quote that is not doubled ends the text; for example `"A""B", ...` gives A"B and leaves
      // `, ...`.
      if (rest_.empty() || rest_.front() != '"') return value;
      value.push_back('"');
      rest_.remove_prefix(1);
    }
  }
  /// A bracketed text without brackets inside.
  std::string Bracketed() {
    Expect("[");
    const auto close = rest_.find(']');
    if (close == std::string_view::npos) Unreadable(text_);
    std::string value(rest_.substr(0, close));
    rest_.remove_prefix(close + 1);
    return value;
  }
  bool AtEnd() const { return rest_.empty(); }

private:
  // Refers to the caller's string, so the Cursor must not outlive it.
  const std::string& text_;
  std::string_view rest_;
};

void ReadStyles(const std::string& list, TFontSetting& font, const std::string& text) {
  // All four flags are cleared first, so an empty list `[]` means no style.
  font.Bold = font.Italic = font.Underline = font.Strikeout = false;
  std::string_view rest = list;
  while (!rest.empty()) {
    const auto bar = rest.find('|');
    const std::string_view word = rest.substr(0, bar);
    if (word == "Bold")
      font.Bold = true;
    else if (word == "Italic")
      font.Italic = true;
    else if (word == "Underline")
      font.Underline = true;
    else if (word == "Strikeout")
      font.Strikeout = true;
    else
      Unreadable(text);
    // A trailing bar such as "Bold|" is accepted, but an empty word between bars, as in
    // "Bold||Italic", is unreadable.
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
}

} // namespace

int ColorToRgb(const std::string& color) {
  if (color == kDefaultColor) return -1;
  for (const auto& named : kColors) {
    if (color != named.name) continue;
    // Swaps the byte order: clRed is 0x0000FF, which becomes 0xFF0000.
    return ((named.bgr & 0xFF) << 16) | (named.bgr & 0xFF00) | ((named.bgr >> 16) & 0xFF);
  }
  std::uint32_t value = 0;
  // Only exactly "$" followed by eight hex digits is accepted here; every other text ends in the
  // throw below.
  const bool hex = color.size() == 9 && color[0] == '$';
  const auto [end, ec] = hex ? std::from_chars(color.data() + 1, color.data() + color.size(), value, 16)
                             : std::from_chars(color.data(), color.data(), value);
  // The top byte must be zero; for example "$000000FF" gives 0xFF0000, while "$01000000" raises.
  if (!hex || ec != std::errc() || end != color.data() + color.size() || (value >> 24) != 0)
    throw rtl::EConvertError("'" + color + "' is not a valid colour");
  return static_cast<int>(((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF));
}

void StringToFont(const std::string& text, TFontSetting& font, bool withColor) {
  TFontSetting read;
  Cursor cursor(text);
  read.Charset = cursor.Integer();
  cursor.Expect(", ");
  read.Name = cursor.Quoted();
  cursor.Expect(", ");
  read.Size = cursor.Integer();
  cursor.Expect(", ");
  ReadStyles(cursor.Bracketed(), read, text);
  if (withColor) {
    cursor.Expect(", ");
    read.Color = cursor.Bracketed();
    // Called only to check the colour; it raises for a text that is no colour, and the text is
    // kept as written.
    ColorToRgb(read.Color);
  }
  // Trailing text, a size of 0 or less, or an empty name makes the whole text unreadable.
  if (!cursor.AtEnd() || read.Size <= 0 || read.Name.empty()) Unreadable(text);
  font = read;
}

std::string FontToString(const TFontSetting& font, bool withColor) {
  std::string styles;
  if (font.Bold) styles += "|Bold";
  if (font.Italic) styles += "|Italic";
  if (font.Underline) styles += "|Underline";
  if (font.Strikeout) styles += "|Strikeout";
  // Drops the leading bar, so Bold and Italic give "Bold|Italic".
  if (!styles.empty()) styles.erase(0, 1);
  std::string name;
  for (const char c : font.Name) name += c == '"' ? std::string("\"\"") : std::string(1, c);
  std::string text = "1, \"" + name + "\", " + std::to_string(font.Size) + ", [" + styles + "]";
  // The colour is written as stored, without a check.
  if (withColor) text += ", [" + font.Color + "]";
  return text;
}
