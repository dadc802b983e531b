#pragma once

#include "platform/rtl/FormatSettings.h"

#include <string>
#include <string_view>

/// How a source text writes a number.
enum class TNumberFormat {
  nfUndefined,
  nfDecimalComma,
  nfBoolean,
  nfHex,
  nfDollar,
  nfNumberInt,
  nfNumberLong,
  nfNormal,
};

/// The name a format is logged under ("nfNormal", ...); the decimal-comma format keeps the log
/// name "nfNethedland" that existing logs and readers of them know.
std::string_view NumberFormatName(TNumberFormat format);

/// Recognises how a source text writes a number (decimal comma, yes/no words, hexadecimal
/// digits, a dollar sign, the NumberInt and NumberLong wrappers of document databases, or a
/// plain number) and renders it as a plain number text for the destination.
class TNumberFormatParser {
public:
  /// Target name that selects the bound-parameter form in Render.
  static constexpr std::string_view kDbTarget = "DB";

  /// systemSeparator: the decimal separator that bound parameters are read with;
  /// configuredSeparator: the decimal separator configured for SQL number literals.
  TNumberFormatParser(char systemSeparator, char configuredSeparator);
  /// The system separator taken from settings.
  TNumberFormatParser(const rtl::FormatSettings& settings, char configuredSeparator);

  /// The class of a text: the first class whose test holds, else nfNormal.
  TNumberFormat Classify(std::string_view text) const;
  /// The plain number text of text under its column's class: target "DB" gives the form for a
  /// bound parameter, any other target the form for an SQL literal. A text that does not pass
  /// the class's own test is rendered as an nfNormal number, so one odd value in a column never
  /// turns into another number; a plain number that writes a decimal comma ("2,5", "12,5-") is
  /// rendered as nfDecimalComma. Raises EConvertError for an nfHex text beyond 64 bits.
  std::string Render(std::string_view text, TNumberFormat format, std::string_view target) const;

  /// Render gives text as it stands, whatever the column's class: a plain decimal number that
  /// needs no other decimal point for target.
  bool RendersUnchanged(std::string_view text, std::string_view target) const;

  /// True when format's own test holds for text; nfNormal and nfUndefined take every text.
  bool FitsFormat(std::string_view text, TNumberFormat format) const;

  bool IsDecimalCommaNumber(std::string_view text) const;
  static bool IsBooleanText(std::string_view text);
  static bool IsHexText(std::string_view text);
  static bool IsDollarText(std::string_view text);
  static bool IsNumberIntText(std::string_view text);
  static bool IsNumberLongText(std::string_view text);

  static std::string ConvertDecimalComma(std::string_view text);
  static std::string ConvertBoolean(std::string_view text);
  /// The decimal integer of a hexadecimal text; EConvertError when it is none or exceeds a
  /// signed 64-bit integer.
  static std::string ConvertHex(std::string_view text);
  /// The text after the first "$"; a text without "$" unchanged.
  static std::string ConvertDollar(std::string_view text);
  static std::string ConvertNumberInt(std::string_view text);
  static std::string ConvertNumberLong(std::string_view text);

private:
  std::string RenderForDB(std::string_view text, TNumberFormat format) const;
  std::string RenderForSQL(std::string_view text, TNumberFormat format) const;
  /// The converter of one of the classes nfBoolean to nfNumberLong.
  static std::string ConvertByClass(std::string_view text, TNumberFormat format);
  /// Commas as decimal point when the configured separator is ",", else as group marks.
  std::string NormalizeCommas(std::string_view text) const;

  char FSystemSeparator;
  char FConfiguredSeparator;
};
