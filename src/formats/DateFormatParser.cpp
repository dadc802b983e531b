#include "formats/DateFormatParser.h"

#include "base/text/StringUtils.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <array>

namespace {

struct TPieceEntry {
  std::string_view Expression;
  TDatePiece Piece;
};

// The sub-expressions the format expressions are built from and the date part each captures.
// Two-digit runs after the second are fractions, not years, and a zone's hour and minute after
// the time's own are ignored; ReadPieces applies that context.
constexpr std::array<TPieceEntry, 19> kPieces{{
    {R"((\d{4}))", TDatePiece::Year4},
    {R"((\d{2}))", TDatePiece::Year2},
    {R"((19|20))", TDatePiece::Century},
    {R"((1[0-2]|0?[0-9]))", TDatePiece::Month},
    {R"((1[0-2]|0[0-9]))", TDatePiece::Month},
    {R"(([^\d\s\-\\]*))", TDatePiece::MonthName},
    {R"(([1|2][0-9]|3[0-1]|0?[0-9]))", TDatePiece::Day},
    {R"(([1|2][0-9]|3[0-1]|0[0-9]))", TDatePiece::Day},
    {R"((2[0-4]|1[0-9]|0?[0-9]))", TDatePiece::Hour},
    {R"(([0-5]?[0-9]))", TDatePiece::Minute},
    {R"((0?[0-9]|[1-5][0-9]))", TDatePiece::Second},
    {R"((\d))", TDatePiece::Fraction},
    {R"((\d{3}))", TDatePiece::Fraction},
    // Spelled apart from the four-digit year.
    {R"(([0-9]{4}))", TDatePiece::Fraction},
    {R"(([0-9]{5}))", TDatePiece::Fraction},
    {R"((\d{6}))", TDatePiece::Fraction},
    {R"((\d{7}))", TDatePiece::Fraction},
    {R"((\d{9}))", TDatePiece::Fraction},
    {R"(([^\d\s]*))", TDatePiece::Designator},
}};

constexpr std::string_view kPiecePattern = R"(\([^\(]*\))";
// A fraction is only taken after a whole time, so the seconds of a value that has no fraction
// stay; an AM/PM designator after it stays as well.
constexpr std::string_view kFractionPattern = R"(\d:\d{1,2}:\d{1,2}([\:|\.]\d{1,9})\s?[A|a|P|p]?[M|m]?$)";
// An offset carries a sign; without one the last digits of a date, a time or a year would be
// taken for it.
constexpr std::string_view kTimeZonePattern = R"([+-](2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)";
constexpr std::string_view kDefaultFormat = "yyyy-mm-dd hh24:mi:ss";
constexpr std::string_view kISODateFormat = "yyyy-mm-ddThh24:mi:ss.fffTZR";
constexpr std::string_view kNotAvailable = "N/A";
constexpr std::string_view kISODateOpen = "ISODATE(\"";
constexpr std::string_view kISODateClose = "\")";
// Two-digit years below the pivot are in this century, the rest in the last, as MySQL reads %y.
constexpr int kTwoDigitYearPivot = 70;
constexpr std::size_t kMilliSecondDigits = 3;
constexpr int kHoursPerHalfDay = 12;
constexpr int kFirstMonth = 1;
constexpr int kLastMonth = 12;

bool IsExcelFormat(std::string_view format) {
  return rtl::SameText(format, DateFormatText::ExcelDate) || rtl::SameText(format, DateFormatText::ExcelTime) ||
         rtl::SameText(format, DateFormatText::ExcelDateTime);
}

TDatePiece PieceOf(std::string_view expression) {
  const auto entry = std::find_if(kPieces.begin(), kPieces.end(),
                                  [expression](const TPieceEntry& e) { return e.Expression == expression; });
  return entry == kPieces.end() ? TDatePiece::None : entry->Piece;
}

/// Spreadsheet numbers are written with "." whatever the locale, so they are read invariantly.
rtl::TDateTime ReadExcelNumber(std::string_view value) {
  const auto number = rtl::TryStrToFloat(rtl::Trim(value), rtl::FormatSettings::Invariant());
  if (!number) throw rtl::EConvertError("'" + std::string(value) + "' is not a spreadsheet date number");
  return *number;
}

std::string PivotTwoDigitYear(const std::string& year) {
  return (rtl::StrToInt(year) < kTwoDigitYearPivot ? "20" : "19") + year;
}

/// The 24-hour clock's hour for an hour and an AM/PM designator: 12 AM is 0, 1 PM to 11 PM
/// add 12; an hour with any other designator, or above 12, stays.
std::string ApplyDesignator(const std::string& hour, const std::string& designator) {
  const std::string upper = rtl::UpperCase(designator);
  const int value = rtl::StrToInt(hour);
  if (ContainsString(upper, "PM") && value < kHoursPerHalfDay) return rtl::IntToStr(value + kHoursPerHalfDay);
  if (ContainsString(upper, "AM") && value == kHoursPerHalfDay) return "0";
  return hour;
}

/// The first three digits of a fraction of a second, filled up to three, as milliseconds.
int FractionToMilliSeconds(const std::string& fraction) {
  std::string digits = fraction.substr(0, kMilliSecondDigits);
  digits.append(kMilliSecondDigits - digits.size(), '0');
  return rtl::StrToInt(digits);
}

bool IsMonthNumber(const std::string& text) {
  const auto month = rtl::TryStrToInt(text);
  return month && *month >= kFirstMonth && *month <= kLastMonth;
}

int PartOrDefault(const std::string& text, int defaultValue) {
  return text.empty() ? defaultValue : rtl::StrToInt(text);
}

} // namespace

TDateFormatParser::TDateFormatParser(ConstructionKey, const rtl::FormatSettings& settings)
    : FDetector(std::make_unique<TDateFormatDetector>()),
      FTranslator(std::make_unique<TDateLocaleTranslator>(settings)), FPieceRegex(kPiecePattern),
      FFractionRegex(kFractionPattern), FTimeZoneRegex(kTimeZonePattern) {}

TDateFormatParser::~TDateFormatParser() = default;

void TDateFormatParser::AfterConstruction() {
  InitFormatRegexes();
  InitDBFormats();
  InitRewriteFormats();
  InitFormatList();
}

void TDateFormatParser::InitFormatRegexes() {
  for (int row = 0; row < FDetector->Count(); ++row) {
    const std::string& format = FDetector->FormatName(row);
    const std::string& expression = FDetector->Expression(row);
    FFormatExpressions.SetValues(format, expression);
    TFormatPattern pattern{&FDetector->Regex(row), ReadPieces(expression)};
    const auto index = static_cast<std::size_t>(FFormatExpressions.IndexOfName(format));
    if (index == FFormatPatterns.size())
      FFormatPatterns.push_back(std::move(pattern));
    else
      FFormatPatterns[index] = std::move(pattern);
  }
}

std::vector<TDatePiece> TDateFormatParser::ReadPieces(const std::string& expression) {
  std::vector<TDatePiece> pieces;
  bool hasHour = false, hasMinute = false, hasSecond = false;
  for (bool found = FPieceRegex.Exec(expression); found; found = FPieceRegex.ExecNext()) {
    TDatePiece piece = PieceOf(FPieceRegex.Match());
    if ((piece == TDatePiece::Hour && hasHour) || (piece == TDatePiece::Minute && hasMinute))
      piece = TDatePiece::None;
    else if (piece == TDatePiece::Year2 && hasSecond)
      piece = TDatePiece::Fraction;
    hasHour = hasHour || piece == TDatePiece::Hour;
    hasMinute = hasMinute || piece == TDatePiece::Minute;
    hasSecond = hasSecond || piece == TDatePiece::Second;
    pieces.push_back(piece);
  }
  return pieces;
}

void TDateFormatParser::InitDBFormats() {
  for (int row = 0; row < FDetector->Count(); ++row) {
    const std::string& format = FDetector->FormatName(row);
    const std::string dbFormat = ToDBFormat(format);
    auto exact = std::find_if(FGenericFormatsOfDBFormat.begin(), FGenericFormatsOfDBFormat.end(),
                              [&dbFormat](const auto& entry) { return entry.first == dbFormat; });
    if (exact == FGenericFormatsOfDBFormat.end())
      exact = FGenericFormatsOfDBFormat.insert(FGenericFormatsOfDBFormat.end(), {dbFormat, {}});
    exact->second.push_back(format);
    // DB formats equal apart from letter case share the first one's line and spelling.
    const int index = FDBFormats.IndexOfName(dbFormat);
    if (index < 0)
      FDBFormats.Add(dbFormat + "=" + format);
    else
      FDBFormats[index] = FDBFormats.Names(index) + "=" + format;
  }
}

void TDateFormatParser::InitFormatList() {
  FFormatList.Clear();
  FFormatList.Add(std::string(DateFormatText::kAutoDetectEntry));
  for (int index = 0; index < FDBFormats.Count(); ++index) FFormatList.Add(FDBFormats.Names(index));
}

void TDateFormatParser::InitRewriteFormats() {}

void TDateFormatParser::RewriteValue() {}

void TDateFormatParser::NormalizeValue() {}

bool TDateFormatParser::WriteOneFormAsGiven(std::string_view, std::string_view) { return false; }

bool TDateFormatParser::OnlyTrimsValuesOf(std::string_view) const { return false; }

std::string TDateFormatParser::ToDBFormat(const std::string& format) { return format; }

std::string TDateFormatParser::GetSqlDateFormat(const std::string& format, dac::FieldType) { return format; }

void TDateFormatParser::ClearLocaleCaches() {
  FLocalMonthCache.Clear();
  FLocalAMPMCache.Clear();
}

std::string TDateFormatParser::DetectFormat(std::string_view value) {
  ClearLocaleCaches();
  return FDetector->Detect(value);
}

std::string TDateFormatParser::GetDefaultDBFormat() { return ToDBFormat(std::string(kDefaultFormat)); }

std::string TDateFormatParser::DetectDBFormat(std::string_view value) {
  const std::string dbFormat = ToDBFormat(DetectFormat(value));
  return rtl::SameText(dbFormat, DateFormatText::CannotDetect) ? GetDefaultDBFormat() : dbFormat;
}

std::string TDateFormatParser::DetectColumnDBFormat(const TSampleRows& samples, int columnIndex) {
  const std::string defaultFormat = GetDefaultDBFormat();
  std::string result = defaultFormat;
  if (samples.empty() || columnIndex < 0 || columnIndex >= samples.front().Count()) return result;
  // The last value that holds a date decides, so only it is detected. A short row is read as
  // an empty value rather than failing the whole detection.
  for (auto row = samples.rbegin(); row != samples.rend(); ++row) {
    if (columnIndex >= row->Count()) continue;
    const std::string& value = (*row)[columnIndex];
    if (value.empty() || rtl::SameText(value, kNotAvailable)) continue;
    result = DetectFormat(value);
    break;
  }
  if (rtl::SameText(result, DateFormatText::CannotDetect)) return defaultFormat;
  return result == defaultFormat ? result : ToDBFormat(result);
}

std::string TDateFormatParser::DetectColumnFormat(const TSampleRows& samples, int columnIndex) {
  std::string result = rtl::UpperCase(DateFormatText::CannotDetect);
  if (samples.empty() || columnIndex < 0 || columnIndex >= samples.front().Count()) return result;
  // As above, the last value decides.
  for (auto row = samples.rbegin(); row != samples.rend(); ++row) {
    if (columnIndex >= row->Count() || (*row)[columnIndex].empty()) continue;
    return DetectFormat((*row)[columnIndex]);
  }
  return result;
}

std::string TDateFormatParser::ResolveDBFormat(const std::string& format) {
  if (ContainsString(rtl::UpperCase(format), rtl::UpperCase(DateFormatText::ISODate)))
    return ToDBFormat(std::string(kISODateFormat));
  return ToDBFormat(format);
}

TDateFormatParser::TConversion TDateFormatParser::ResolveConversion(std::string_view formatSetting) const {
  TConversion conversion;
  conversion.Setting = std::string(formatSetting);
  conversion.PerRecord = rtl::LowerCase(formatSetting) == DateFormatText::DetectPerRecord;
  if (!conversion.PerRecord) {
    const int index = FDBFormats.IndexOfName(formatSetting);
    conversion.Format = index >= 0 ? FDBFormats.ValueFromIndex(index) : conversion.Setting;
    if (WritesOneForm()) {
      conversion.ReadFormats = GenericFormatsOf(formatSetting);
      conversion.OneForm = !conversion.ReadFormats.empty();
    }
    conversion.Rewrite = NeedsRewrite(conversion.Format);
    conversion.Excel = IsExcelFormat(conversion.Format);
    conversion.OnlyTrimmed =
        !conversion.OneForm && !conversion.Rewrite && !conversion.Excel && OnlyTrimsValuesOf(conversion.Format);
  }
  return conversion;
}

std::string TDateFormatParser::ConvertValue(std::string_view value, std::string_view formatSetting) {
  return ConvertValue(value, ResolveConversion(formatSetting));
}

std::vector<std::string> TDateFormatParser::GenericFormatsOf(std::string_view formatSetting) const {
  const int generic = FFormatExpressions.IndexOfName(formatSetting);
  if (generic >= 0) return {FFormatExpressions.Names(generic)};
  std::vector<std::string> formats;
  // An exact spelling names its own formats; another letter case those of every spelling alike.
  for (const auto& [dbFormat, generics] : FGenericFormatsOfDBFormat)
    if (dbFormat == formatSetting) return generics;
  for (const auto& [dbFormat, generics] : FGenericFormatsOfDBFormat)
    if (rtl::SameText(dbFormat, formatSetting)) formats.insert(formats.end(), generics.begin(), generics.end());
  return formats;
}

const std::string& TDateFormatParser::ReadingFormat(std::string_view value, const TConversion& conversion) {
  // A single format needs no trial: reading by it tells whether it fits.
  if (conversion.ReadFormats.size() == 1) return conversion.ReadFormats.front();
  TDateTextParts parts;
  for (const std::string& format : conversion.ReadFormats)
    if (CaptureDateParts(value, format, parts)) return format;
  return conversion.ReadFormats.front();
}

const std::string& TDateFormatParser::ConvertValue(std::string_view value, const TConversion& conversion) {
  // Most values need no reading: their format's values go as written, or, read by one format,
  // they are written in the one form already.
  if (conversion.OnlyTrimmed) {
    FCurrentValue.assign(rtl::TrimmedView(value));
    return FCurrentValue;
  }
  if (conversion.OneForm && conversion.ReadFormats.size() == 1 &&
      WriteOneFormAsGiven(value, conversion.ReadFormats.front()))
    return FCurrentValue;
  FCurrentValue.assign(value);
  FGivenValue.assign(value);
  if (FCurrentValue.empty()) return FCurrentValue;
  FFormatSetting.assign(conversion.Setting);
  FWriteOneForm = conversion.PerRecord || conversion.OneForm;
  if (conversion.PerRecord) {
    FCurrentFormat = FDetector->Detect(value);
    // The format of one value decides how that value is reshaped.
    if (NeedsRewrite(FCurrentFormat))
      RewriteValue();
    else if (IsExcelFormat(FCurrentFormat))
      ConvertExcelValue();
  } else if (conversion.OneForm) {
    // The value is read from the text as given, in NormalizeValue; no reshaping is needed.
    FCurrentFormat.assign(ReadingFormat(value, conversion));
  } else {
    FCurrentFormat.assign(conversion.Format);
    if (conversion.Rewrite)
      RewriteValue();
    else if (conversion.Excel)
      ConvertExcelValue();
  }
  NormalizeValue();
  return FCurrentValue;
}

const TDateFormatParser::TFormatPattern& TDateFormatParser::PatternOf(std::string_view format) const {
  const int index = FFormatExpressions.IndexOfName(format);
  if (index < 0) throw rtl::EConvertError("'" + std::string(format) + "' is not a known date format");
  return FFormatPatterns[static_cast<std::size_t>(index)];
}

bool TDateFormatParser::CaptureDateParts(std::string_view value, std::string_view format, TDateTextParts& parts) {
  const TFormatPattern& pattern = PatternOf(format);
  parts = {};
  if (!pattern.Regex->Exec(value)) return false;
  std::string century, twoDigitYear, designator;
  const auto groups = static_cast<std::size_t>(pattern.Regex->SubExprMatchCount());
  for (std::size_t i = 0; i < pattern.Pieces.size() && i < groups; ++i) {
    std::string text = rtl::Trim(pattern.Regex->Match(static_cast<int>(i + 1)));
    switch (pattern.Pieces[i]) {
    case TDatePiece::Century:
      century = std::move(text);
      break;
    case TDatePiece::Year4:
      parts.Year = std::move(text);
      break;
    case TDatePiece::Year2:
      twoDigitYear = std::move(text);
      break;
    case TDatePiece::Month:
      parts.Month = std::move(text);
      break;
    case TDatePiece::MonthName:
      // An empty or unknown name ("02  2014", "January") is no month: it must not become
      // January, nor a month text such as "1uary".
      parts.Month = FTranslator->MonthNamesToNumbers(text);
      if (!IsMonthNumber(parts.Month)) return false;
      break;
    case TDatePiece::Day:
      parts.Day = std::move(text);
      break;
    case TDatePiece::Hour:
      parts.Hour = std::move(text);
      break;
    case TDatePiece::Minute:
      parts.Minute = std::move(text);
      break;
    case TDatePiece::Second:
      parts.Second = std::move(text);
      break;
    case TDatePiece::Fraction:
      parts.Fraction = std::move(text);
      break;
    case TDatePiece::Designator:
      designator = std::move(text);
      break;
    case TDatePiece::None:
      break;
    }
  }
  if (parts.Year.empty() && !twoDigitYear.empty())
    parts.Year = century.empty() ? PivotTwoDigitYear(twoDigitYear) : century + twoDigitYear;
  if (!parts.Hour.empty() && !designator.empty())
    parts.Hour = ApplyDesignator(parts.Hour, FTranslator->TranslateAMPM(designator));
  return true;
}

rtl::TDateTime TDateFormatParser::EncodeParts(const TDateTextParts& parts) {
  const rtl::DateParts date{PartOrDefault(parts.Year, 1900), PartOrDefault(parts.Month, 1),
                            PartOrDefault(parts.Day, 1)};
  const rtl::TimeParts time{PartOrDefault(parts.Hour, 0), PartOrDefault(parts.Minute, 0),
                            PartOrDefault(parts.Second, 0),
                            parts.Fraction.empty() ? 0 : FractionToMilliSeconds(parts.Fraction)};
  return rtl::EncodeDateTime(date, time);
}

rtl::TDateTime TDateFormatParser::ParseDateTime(std::string_view value, std::string_view format) {
  TDateTextParts parts;
  return ReadDateTime(value, format, parts);
}

rtl::TDateTime TDateFormatParser::ReadDateTime(std::string_view value, std::string_view format, TDateTextParts& parts) {
  const std::string context = "'" + std::string(value) + "' as " + std::string(format);
  if (!CaptureDateParts(value, format, parts))
    throw rtl::EConvertError("Cannot read " + context + ": the value does not match the format");
  if (IsExcelFormat(format)) return ReadExcelNumber(value);
  if (parts.Year.empty() && parts.Month.empty() && parts.Day.empty() && parts.Hour.empty())
    throw rtl::EConvertError("Cannot read " + context + ": the format captures no date or time");
  try {
    return EncodeParts(parts);
  } catch (rtl::EConvertError& error) {
    error.SetMessage("Cannot read " + context + ": " + error.Message());
    throw;
  }
}

void TDateFormatParser::ConvertExcelValue() {
  const rtl::TDateTime value = ReadExcelNumber(FCurrentValue);
  // The destination reads these with "-" and ":", whatever the machine's locale writes.
  const rtl::FormatSettings invariant = rtl::FormatSettings::Invariant();
  std::string_view pattern = "yyyy-mm-dd";
  if (value < 1)
    pattern = "hh:nn:ss";
  else if (ContainsString(FCurrentValue, "."))
    pattern = "yyyy-mm-dd hh:nn:ss";
  FCurrentValue = rtl::FormatDateTime(pattern, value, invariant);
}

bool TDateFormatParser::NeedsRewrite(std::string_view format) const { return FRewriteFormats.IndexOf(format) >= 0; }

bool TDateFormatParser::HasFraction() const {
  return ContainsString(FCurrentFormat, "f") || ContainsString(FCurrentFormat, DateFormatText::ISODate);
}

void TDateFormatParser::RemoveFraction() {
  if (!HasFraction() || !FFractionRegex.Exec(FCurrentValue)) return;
  const auto start = static_cast<std::size_t>(FFractionRegex.MatchPos(1) - 1);
  const auto length = static_cast<std::size_t>(FFractionRegex.MatchLen(1));
  // Blanks after the fraction go with it unless a designator follows.
  const bool designatorFollows = !rtl::Trim(std::string_view(FCurrentValue).substr(start + length)).empty();
  FCurrentValue.erase(start, designatorFollows ? length : std::string::npos);
}

bool TDateFormatParser::HasTimeZone() const {
  return ContainsString(FCurrentFormat, "TZR") || ContainsString(FCurrentFormat, DateFormatText::ISODate);
}

void TDateFormatParser::RemoveTimeZone() {
  if (!HasTimeZone()) return;
  if (FTimeZoneRegex.Exec(FCurrentValue)) {
    const auto start = static_cast<std::size_t>(FTimeZoneRegex.MatchPos() - 1);
    // Only a time carries an offset: the "-02" that ends a bare date is no zone.
    if (ContainsString(std::string_view(FCurrentValue).substr(0, start), ":"))
      FCurrentValue.erase(start, static_cast<std::size_t>(FTimeZoneRegex.MatchLen()));
  }
  for (std::string_view zoneWord : {"GMT", "UTC"})
    if (std::string_view(FCurrentValue).ends_with(zoneWord)) FCurrentValue = TextBefore(FCurrentValue, zoneWord);
}

bool TDateFormatParser::IsISODate() const { return ContainsString(FCurrentFormat, DateFormatText::ISODate); }

void TDateFormatParser::RemoveISODateWrapper() {
  if (!IsISODate()) return;
  // Detection took the wrapper in any letter case, so it is found that way too; a value
  // without a whole wrapper is left for the destination to refuse rather than emptied.
  const std::size_t open = rtl::UpperCase(FCurrentValue).find(kISODateOpen);
  if (open == std::string::npos) return;
  const std::size_t start = open + kISODateOpen.size();
  const std::size_t close = FCurrentValue.find(kISODateClose, start);
  if (close == std::string::npos) return;
  FCurrentValue = FCurrentValue.substr(start, close - start);
}

void TDateFormatParser::ReplaceT() {
  const std::size_t pos = FCurrentValue.find('T');
  if (pos != std::string::npos) FCurrentValue[pos] = ' ';
}

void TDateFormatParser::TrimCurrentValue() {
  const std::string_view trimmed = rtl::TrimmedView(FCurrentValue);
  const auto start = static_cast<std::size_t>(trimmed.data() - FCurrentValue.data());
  FCurrentValue.erase(start + trimmed.size());
  FCurrentValue.erase(0, start);
}

void TDateFormatParser::RemoveTrailingZ() { FCurrentValue = RemoveTrailingChar(FCurrentValue, 'Z'); }

bool TDateFormatParser::HasDayName() const { return ContainsString(FCurrentFormat, "dy"); }

void TDateFormatParser::RemoveDayName() {
  if (!HasDayName()) return;
  const std::string_view marker = ContainsString(FCurrentFormat, "dy,") ? "," : " ";
  // A value without the marker has no day name to remove; emptying it would lose the date.
  if (ContainsString(FCurrentValue, marker)) FCurrentValue = rtl::Trim(TextAfter(FCurrentValue, marker));
}

bool TDateFormatParser::HasLocalAMPM() {
  if (FLocalAMPMCache.IndexOf(FCurrentFormat) >= 0) return true;
  if (!ContainsString(FCurrentFormat, "AM") || !FTranslator->HasLocalAMPM(FCurrentValue)) return false;
  FLocalAMPMCache.Add(FCurrentFormat);
  return true;
}

void TDateFormatParser::TranslateAMPM() {
  if (HasLocalAMPM()) FCurrentValue = FTranslator->TranslateAMPM(FCurrentValue);
}

bool TDateFormatParser::HasMonthName() const {
  // Asked for every value, so the format is searched as it stands rather than upper-cased first.
  constexpr std::string_view kMonthName = "mon";
  const auto found = std::search(FCurrentFormat.begin(), FCurrentFormat.end(), kMonthName.begin(), kMonthName.end(),
                                 [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
  return found != FCurrentFormat.end();
}

bool TDateFormatParser::HasLocalMonthNames() {
  if (FLocalMonthCache.IndexOf(FCurrentFormat) >= 0) return true;
  if (!HasMonthName() || !FTranslator->HasLocalMonthName(FCurrentValue)) return false;
  FLocalMonthCache.Add(FCurrentFormat);
  return true;
}

void TDateFormatParser::TranslateMonthNames() {
  if (HasLocalMonthNames()) FCurrentValue = FTranslator->TranslateMonthNames(FCurrentValue);
}

void TDateFormatParser::MonthNamesToNumbers() {
  if (HasMonthName()) FCurrentValue = FTranslator->MonthNamesToNumbers(FCurrentValue);
}
