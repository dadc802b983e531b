#pragma once

#include "formats/DateFormatDetector.h"
#include "formats/DateLocaleTranslator.h"
#include "formats/SampleRows.h"
#include "platform/dac/FieldType.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The date parts of a value as its format's expression captured them, as texts without added
/// leading zeros; empty when absent. Year holds four digits (a two-digit year pivoted, a split
/// century joined), Month a number (a month name turned into one), Hour the hour of the
/// 24-hour clock (an AM/PM designator applied), Fraction the digits of the second's fraction.
struct TDateTextParts {
  std::string Year, Month, Day, Hour, Minute, Second, Fraction;
};

/// In a SQL date form from GetSqlDateFormat, the place of the bound value: a form holding it is a
/// whole expression that the statement builder takes as it is, with the parameter put there.
inline constexpr std::string_view kSqlDateParamPlaceholder = "ParamName";

/// What a captured group of a format's expression stands for.
enum class TDatePiece {
  None,
  Century,
  Year4,
  Year2,
  Month,
  MonthName,
  Day,
  Hour,
  Minute,
  Second,
  Fraction,
  Designator
};

/// The date value engine of one database kind: detects generic formats, spells them the kind's
/// way (DB formats), turns a source value into text the destination's string-to-date
/// conversion accepts, and parses a value into a date-time. This base serves every kind whose
/// text needs no change; a kind overrides the virtual operations.
///
/// Building the maps calls virtual operations, so a parser is made only through Create, which
/// runs AfterConstruction once the object is complete. One parser serves one thread: the
/// current value and format fields hold the conversion in progress.
class TDateFormatParser {
protected:
  /// Lets Create, and the constructors of kinds, reach the constructors; nobody else can.
  struct ConstructionKey {
    explicit ConstructionKey() = default;
  };

public:
  /// A parser of class TParser with its maps built; settings give the locale's designators and
  /// month names to the translator.
  /// A kind's own constructor arguments follow the settings.
  template <class TParser = TDateFormatParser, class... TArgs>
  static std::unique_ptr<TParser> Create(const rtl::FormatSettings& settings = rtl::DefaultFormatSettings(),
                                         TArgs&... args) {
    auto parser = std::make_unique<TParser>(ConstructionKey{}, settings, args...);
    static_cast<TDateFormatParser&>(*parser).AfterConstruction();
    return parser;
  }

  TDateFormatParser(ConstructionKey, const rtl::FormatSettings& settings);
  virtual ~TDateFormatParser();
  TDateFormatParser(const TDateFormatParser&) = delete;
  TDateFormatParser& operator=(const TDateFormatParser&) = delete;

  /// The kind's spelling of a generic format; base: the format unchanged.
  virtual std::string ToDBFormat(const std::string& format);
  /// The format text for the destination's string-to-date expression of a column; base: Format.
  virtual std::string GetSqlDateFormat(const std::string& format, dac::FieldType fieldType);

  /// Clears the caches of formats seen with local month names and local AM/PM designators.
  void ClearLocaleCaches();
  /// ClearLocaleCaches, then the generic format of value, or "Cannot Detect".
  std::string DetectFormat(std::string_view value);
  /// ToDBFormat of "yyyy-mm-dd hh24:mi:ss".
  std::string GetDefaultDBFormat();
  /// The DB format of one value; the default DB format when it cannot be detected.
  std::string DetectDBFormat(std::string_view value);
  /// The DB format of column columnIndex of the sample rows: the last value that is not empty
  /// and not "N/A" decides; the default DB format when none decides.
  std::string DetectColumnDBFormat(const TSampleRows& samples, int columnIndex);
  /// The generic format of column columnIndex: the last non-empty value decides; "CANNOT
  /// DETECT" without samples.
  std::string DetectColumnFormat(const TSampleRows& samples, int columnIndex);
  /// ToDBFormat of format, where a format naming ISODate stands for "yyyy-mm-ddThh24:mi:ss.fffTZR".
  std::string ResolveDBFormat(const std::string& format);

  /// A column's format setting read once, for converting all of the column's values.
  struct TConversion {
    /// The setting as given.
    std::string Setting;
    /// The generic format the values are read in; empty for "detect per record".
    std::string Format;
    bool PerRecord = false;
    /// The values are read by Format here and written in the kind's one fixed form, the form
    /// "detect per record" writes, so a value of another format can be written beside them.
    bool OneForm = false;
    /// Under OneForm, the generic formats the setting stands for, in table order: a DB format
    /// may be spelled alike by several ("%Y" for "yy" and "yyyy"); a value is read by the
    /// first that reads it.
    std::vector<std::string> ReadFormats;
    bool Rewrite = false;
    bool Excel = false;
    /// Values are written as given, only trimmed: the kind reshapes nothing of this format.
    bool OnlyTrimmed = false;
  };
  /// How ConvertValue reads values under formatSetting: a generic format, a DB format of this
  /// kind (any letter case) or "detect per record". A format this side can read is written in
  /// one form where the kind writes one (see WritesOneForm).
  TConversion ResolveConversion(std::string_view formatSetting) const;

  /// The text of value that the destination's string-to-date conversion accepts under the
  /// column's format setting (see ResolveConversion).
  std::string ConvertValue(std::string_view value, std::string_view formatSetting);
  /// ConvertValue under a setting resolved before. The text stays valid until the parser's next
  /// conversion.
  const std::string& ConvertValue(std::string_view value, const TConversion& conversion);
  /// Value read as a date-time by the expression of a generic format. Raises EConvertError for
  /// a format that has no expression, a value that does not match it, or parts that form no
  /// valid date-time.
  rtl::TDateTime ParseDateTime(std::string_view value, std::string_view format);

  /// "Auto Detect" and then every DB format of the kind once, in table order.
  const rtl::StringList& FormatList() const { return FFormatList; }
  /// Lines "DB format=generic format"; DB formats equal apart from letter case share a line.
  const rtl::StringList& DBFormats() const { return FDBFormats; }
  /// Lines "generic format=expression", in table order.
  const rtl::StringList& FormatExpressions() const { return FFormatExpressions; }

protected:
  /// The kind writes every value whose format this side reads in one fixed form, under one
  /// string-to-date format text; base: no, values go as they are written.
  virtual bool WritesOneForm() const { return false; }
  /// Fills the rewrite list with the generic formats whose values RewriteValue reshapes.
  virtual void InitRewriteFormats();
  /// Reshapes the current value of a format in the rewrite list; base: nothing.
  virtual void RewriteValue();
  /// Under the one form, puts value into the current value when format reads it as it stands
  /// and it is written in the one form already, with no reading; base: no such value.
  virtual bool WriteOneFormAsGiven(std::string_view value, std::string_view format);
  /// NormalizeValue, given a value that needs no rewriting, only trims it under format; base: no.
  virtual bool OnlyTrimsValuesOf(std::string_view format) const;
  /// The kind's chain of value helpers, run on every non-empty value; base: nothing.
  virtual void NormalizeValue();

  /// Parts of value captured by the expression of a generic format; false when it does not
  /// match or its month name reads as no month. Raises EConvertError for a format without an
  /// expression.
  bool CaptureDateParts(std::string_view value, std::string_view format, TDateTextParts& parts);
  /// ParseDateTime, also giving the parts it read.
  rtl::TDateTime ReadDateTime(std::string_view value, std::string_view format, TDateTextParts& parts);

  // Value helpers: each reads and rewrites FCurrentValue under FCurrentFormat.
  void ConvertExcelValue();
  bool NeedsRewrite(std::string_view format) const;
  bool HasFraction() const;
  void RemoveFraction();
  bool HasTimeZone() const;
  void RemoveTimeZone();
  bool IsISODate() const;
  void RemoveISODateWrapper();
  void ReplaceT();
  void RemoveTrailingZ();
  /// Trims the current value in place.
  void TrimCurrentValue();
  bool HasDayName() const;
  void RemoveDayName();
  bool HasLocalAMPM();
  void TranslateAMPM();
  bool HasLocalMonthNames();
  void TranslateMonthNames();
  void MonthNamesToNumbers();

  rtl::StringList FRewriteFormats;
  std::string FFormatSetting;
  /// The conversion in progress writes the one fixed form: per record, or a format read here.
  bool FWriteOneForm = false;
  /// The value as given to ConvertValue, before any helper reshaped it.
  std::string FGivenValue;
  std::string FCurrentFormat;
  std::string FCurrentValue;

private:
  /// How the expression of one generic format is read: its compiled form (the detector's) and
  /// the meaning of each captured group.
  struct TFormatPattern {
    rtl::RegExpr* Regex = nullptr;
    std::vector<TDatePiece> Pieces;
  };

  void AfterConstruction();
  /// The current format holds a month name ("mon" in any letter case).
  bool HasMonthName() const;
  void InitFormatRegexes();
  void InitDBFormats();
  void InitFormatList();
  std::vector<TDatePiece> ReadPieces(const std::string& expression);
  const TFormatPattern& PatternOf(std::string_view format) const;
  /// The generic formats a format setting stands for (see TConversion::ReadFormats).
  std::vector<std::string> GenericFormatsOf(std::string_view formatSetting) const;
  /// The first of the conversion's read formats that reads value; the first when none does.
  const std::string& ReadingFormat(std::string_view value, const TConversion& conversion);
  static rtl::TDateTime EncodeParts(const TDateTextParts& parts);

  rtl::StringList FFormatExpressions;
  std::vector<TFormatPattern> FFormatPatterns;
  rtl::StringList FDBFormats;
  /// Every DB format as spelled exactly, with the generic formats that spell it so.
  std::vector<std::pair<std::string, std::vector<std::string>>> FGenericFormatsOfDBFormat;
  rtl::StringList FLocalMonthCache;
  rtl::StringList FLocalAMPMCache;
  std::unique_ptr<TDateFormatDetector> FDetector;
  std::unique_ptr<TDateLocaleTranslator> FTranslator;
  rtl::StringList FFormatList;
  rtl::RegExpr FPieceRegex;
  rtl::RegExpr FFractionRegex;
  rtl::RegExpr FTimeZoneRegex;
};
