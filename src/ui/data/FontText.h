#pragma once

#include <string>

/// A memo font as the settings file keeps it under "Font".
struct TFontSetting {
  /// Written 1 (the default character set); read as any integer. Qt has no character sets.
  int Charset = 1;
  std::string Name;
  int Size = 10;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikeout = false;
  /// A colour word (clBlack ... clWhite, clDefault) or "$00BBGGRR", kept as it was read.
  std::string Color = "clDefault";
};

/// Reads a font written by FontToString: `1, "Courier New", 10, [Bold|Italic]` and, with colour,
/// `, [clBlack]`. A face name holding quotes is written with them doubled. Raises EConvertError
/// unless the whole text reads.
void StringToFont(const std::string& text, TFontSetting& font, bool withColor);
std::string FontToString(const TFontSetting& font, bool withColor);
/// The colour's red, green and blue (0xRRGGBB), or -1 for clDefault; raises EConvertError for a
/// text that is no colour.
int ColorToRgb(const std::string& color);
