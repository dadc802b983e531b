#pragma once

#include "platform/rtl/RegExpr.h"

#include <string>
#include <string_view>
#include <vector>

/// Fixed texts of the date format language that several units compare against.
namespace DateFormatText {
/// What detection gives when no expression matches; users compare it upper-cased.
inline constexpr std::string_view CannotDetect = "Cannot Detect";
/// A column setting that asks for detection from the sample rows; compared lower-cased.
inline constexpr std::string_view AutoDetect = "auto detect";
/// The first entry of every pick list of date formats.
inline constexpr std::string_view kAutoDetectEntry = "Auto Detect";
/// A setting that makes every value be detected by itself; compared lower-cased.
inline constexpr std::string_view DetectPerRecord = "detect per record";
inline constexpr std::string_view ISODate = "ISODate";
inline constexpr std::string_view ExcelDate = "Excel Date";
inline constexpr std::string_view ExcelTime = "Excel Time";
inline constexpr std::string_view ExcelDateTime = "Excel DateTime";
} // namespace DateFormatText

/// Names the generic date or time format of a text value: an ordered table of anchored
/// expressions, each paired with a format name; the first expression that matches the
/// normalised value decides. Parsers build their maps from this table, so its order and texts
/// are shared by every database kind.
class TDateFormatDetector {
public:
  TDateFormatDetector();
  TDateFormatDetector(const TDateFormatDetector&) = delete;
  TDateFormatDetector& operator=(const TDateFormatDetector&) = delete;

  /// The format name of the first row that matches the normalised value, or "Cannot Detect".
  std::string Detect(std::string_view value);

  /// The value as rows see it: trimmed, ASCII upper-cased, then one layer of enclosing double
  /// quotes and one of single quotes removed.
  static std::string NormalizeValue(std::string_view value);

  int Count() const { return static_cast<int>(FRows.size()); }
  const std::string& Expression(int index) const;
  const std::string& FormatName(int index) const;
  /// The compiled expression of row index; it keeps the state of its last match.
  rtl::RegExpr& Regex(int index);

private:
  struct TRow {
    std::string Expression;
    std::string Format;
    rtl::RegExpr Regex;
  };

  void InitFormats();

  std::vector<TRow> FRows;
};
