/*
 * Tests TDateFormatParser, which keeps generic date formats with their expressions and database
 * spellings. The parser detects a format for a single value or for a column of samples, parses
 * values into date-times and rewrites values before loading. Two local subclasses drive its
 * virtual hooks. One collapses formats into MySQL-style % codes through ToDBFormat. The other
 * names rewrite formats, marks rewritten values visibly and chains every value helper in
 * NormalizeValue. Month names and AM/PM strings are either passed to Create or taken from
 * process-wide settings set by a scoped guard.
 */
#include "formats/DateFormatParser.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/StringReplace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

/// A kind that spells formats with MySQL's % codes, so that twins which differ only in
/// "%Y"/"%y" or "%m"/"%M", and all fraction lengths, fall onto one DB format.
class TPercentSpellingParser : public TDateFormatParser {
public:
  using TDateFormatParser::TDateFormatParser;

  // Longer tokens come before their prefixes ("yyyy" before "yy", "hh24" before "hh", "dy" before
  // "dd"), so "dd mon yyyy" becomes "%d %M %Y".
  std::string ToDBFormat(const std::string& format) override {
    const std::pair<const char*, const char*> tokens[] = {{"yyyy", "%Y"}, {"yy", "%y"}, {"mm", "%m"},   {"mon", "%M"},
                                                          {"dy", "%w"},   {"dd", "%d"}, {"hh24", "%H"}, {"hh", "%h"},
                                                          {"mi", "%i"},   {"ss", "%s"}, {"AM", "%p"}};
    std::string result = format;
    for (const auto& [token, code] : tokens) result = rtl::StringReplace(result, token, code);
    // Longest runs go first, so "ffffff" becomes a single "%f". The one-f pass then hits the "f"
    // inside that "%f" and turns it into "%%f", which the final replace turns back.
    for (std::size_t run = 12; run >= 1; --run)
      result = rtl::StringReplace(result, std::string(run, 'f'), "%f", rtl::ReplaceMode::First);
    return rtl::StringReplace(result, "%%f", "%f");
  }
};

/// A kind that runs every value helper and rewrites the values of two formats in a visible way.
class THelperChainParser : public TDateFormatParser {
public:
  using TDateFormatParser::TDateFormatParser;

protected:
  // Only values whose chosen format is one of these names go through RewriteValue. The conversion
  // test shows that the setting "yyyymmdd" matches "YYYYMMDD" regardless of case.
  void InitRewriteFormats() override {
    FRewriteFormats.Add("YYYYMMDD");
    FRewriteFormats.Add("Excel Date");
  }
  // Wraps the value in angle brackets, so a test can tell that the rewrite ran instead of the
  // helpers.
  void RewriteValue() override { FCurrentValue = "<" + FCurrentValue + ">"; }
  // The expected conversions depend on this order. For example, "Wed, 31 Dec 2014 23:59:59 +0100"
  // turns into "31 dec 2014 23:59:59" after the month is translated and the zone and day name are
  // removed.
  void NormalizeValue() override {
    TranslateMonthNames();
    TranslateAMPM();
    RemoveISODateWrapper();
    RemoveTimeZone();
    RemoveDayName();
    RemoveTrailingZ();
    RemoveFraction();
    ReplaceT();
  }
};

// Settings for a locale with a comma decimal separator, dots as date and time separators, its own
// AM/PM strings and its own short month names.
rtl::FormatSettings GermanSettings() {
  rtl::FormatSettings settings;
  settings.DecimalSeparator = ',';
  settings.DateSeparator = '.';
  settings.TimeSeparator = '.';
  settings.TimeAMString = "vorm.";
  settings.TimePMString = "nachm.";
  settings.ShortMonthNames = {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun",
                              "Jul", "Aug", "Sep",        "Okt", "Nov", "Dez"};
  return settings;
}

// Builds rows of two fields each, with a filler at index 0 and the value at index 1, so tests read
// column 1.
std::vector<rtl::StringList> Column(std::initializer_list<std::string> values) {
  std::vector<rtl::StringList> rows;
  for (const auto& value : values) rows.push_back(rtl::StringList{"x", value});
  return rows;
}

// FormatList puts "Auto Detect" before the 90 generic formats, so each format's index in the list
// is one above its index in the expression table.
TEST(DateFormatParser, BaseParserOffersEveryGenericFormatOnceAfterAutoDetect) {
  const auto parser = TDateFormatParser::Create();
  EXPECT_EQ(parser->FormatExpressions().Count(), 90);
  EXPECT_EQ(parser->DBFormats().Count(), 90);
  const rtl::StringList& list = parser->FormatList();
  ASSERT_EQ(list.Count(), 91);
  EXPECT_EQ(list[0], "Auto Detect");
  EXPECT_EQ(list[1], "ISODate");
  EXPECT_EQ(list[2], "mm/dd/yyyy");
  EXPECT_EQ(list[3], "yyyy.mm.dd");
  EXPECT_EQ(list[90], "Excel DateTime");
}

// With the percent spelling, "mm/dd/yyyy" and the later "mm/dd/yy" become "%m/%d/%Y" and
// "%m/%d/%y", which count as one DB format. The entry keeps the first spelling as its name and the
// later generic format as its value, leaving 69 entries.
TEST(DateFormatParser, DBFormatsEqualApartFromCaseShareTheFirstPlaceAndTheLastGenericFormat) {
  const auto parser = TDateFormatParser::Create<TPercentSpellingParser>();
  EXPECT_EQ(parser->DBFormats().Count(), 69);
  const rtl::StringList& list = parser->FormatList();
  ASSERT_EQ(list.Count(), 70);
  EXPECT_EQ(list[0], "Auto Detect");
  EXPECT_EQ(list[2], "%m/%d/%Y");
  EXPECT_EQ(list[3], "%Y.%m.%d");
  const std::pair<const char*, const char*> merged[] = {
      {"%m/%d/%Y", "mm/dd/yy"},
      {"%Y%m%d", "yymmdd"},
      {"%d-%m-%Y", "dd-mon-yy"},
      {"%Y-%m-%d %H:%i:%s.%f", "yyyy-mm-dd hh24:mi:ss.fffffffff"},
      {"%Y-%m-%dT%H:%i:%s.%f", "yyyy-mm-ddThh24:mi:ss.ffffff"},
      {"%Y-%m-%dT%H:%i:%s.%fZ", "yyyy-mm-ddThh24:mi:ss.ffffffZ"},
      {"%m/%d/%y %h:%i:%s %p", "mm/dd/yyyy hh:mi:ss AM"},
  };
  for (const auto& [dbFormat, generic] : merged) {
    SCOPED_TRACE(dbFormat);
    // Checking that Names(index) equals dbFormat exactly proves that the first spelling of the
    // group was kept, not just one that differs only in case.
    const int index = parser->DBFormats().IndexOfName(dbFormat);
    ASSERT_GE(index, 0);
    EXPECT_EQ(parser->DBFormats().Names(index), dbFormat);
    EXPECT_EQ(parser->DBFormats().ValueFromIndex(index), generic);
  }
}

struct ColumnCase {
  std::string what;
  std::vector<rtl::StringList> samples;
  int column;
  std::string dbFormat;
  std::string format;
};

// Empty, "N/A" and "n/a" samples, and rows too short to have the column, are skipped. Of what
// remains, the last sample decides, and an undetectable sample or none at all falls back to the
// full date-time spelling. Example: "last usable decides" skips "N/A" and gets "%m/%d/%Y" from
// "01/02/2014", ignoring the earlier "2014-01-02".
TEST(DateFormatParser, ColumnFormatIsDecidedByTheLastUsableSample) {
  const auto parser = TDateFormatParser::Create<TPercentSpellingParser>();
  const ColumnCase cases[] = {
      {"no samples", {}, 1, "%Y-%m-%d %H:%i:%s", "CANNOT DETECT"},
      {"all empty or N/A", Column({"", "N/A", "n/a"}), 1, "%Y-%m-%d %H:%i:%s", "Cannot Detect"},
      {"last usable undetectable", Column({"2014-01-02", "abc", ""}), 1, "%Y-%m-%d %H:%i:%s", "Cannot Detect"},
      {"last usable decides", Column({"2014-01-02", "01/02/2014", "N/A"}), 1, "%m/%d/%Y", "Cannot Detect"},
      {"default spelled once", Column({"2014-01-02 10:11:12"}), 1, "%Y-%m-%d %H:%i:%s", "yyyy-mm-dd hh24:mi:ss"},
      {"column beyond the first row", Column({"2014-01-02"}), 2, "%Y-%m-%d %H:%i:%s", "CANNOT DETECT"},
      {"short later row is passed over",
       {rtl::StringList{"x", "2014-01-02"}, rtl::StringList{"x"}},
       1,
       "%Y-%m-%d",
       "yyyy-mm-dd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(parser->DetectColumnDBFormat(c.samples, c.column), c.dbFormat);
    EXPECT_EQ(parser->DetectColumnFormat(c.samples, c.column), c.format);
  }
}

// An undetectable value falls back to the full date-time spelling. ResolveDBFormat accepts a
// generic name in any case and maps "isodate" to the complete ISO spelling with fraction and zone.
TEST(DateFormatParser, SingleValuesGetADBFormatAndISODateResolvesToTheFullIsoForm) {
  const auto parser = TDateFormatParser::Create<TPercentSpellingParser>();
  EXPECT_EQ(parser->DetectDBFormat("02.01.2014"), "%d.%m.%Y");
  EXPECT_EQ(parser->DetectDBFormat("abc"), "%Y-%m-%d %H:%i:%s");
  EXPECT_EQ(parser->ResolveDBFormat("isodate"), "%Y-%m-%dT%H:%i:%s.%fTZR");
  EXPECT_EQ(parser->ResolveDBFormat("dd mon yyyy"), "%d %M %Y");
}

struct ParseCase {
  std::string value;
  std::string format;
  std::optional<std::array<int, 7>> expected; // year, month, day, hour, minute, second, ms; none: raises
};

// Date parts that are missing default to 1900-01-01, and time parts to zero. Two-digit years below
// 70 fall in the 2000s and the rest in the 1900s. PM adds twelve only to hours below 12, so
// "13:30:45 PM" stays 13, and "12 ... AM" becomes hour 0. Spreadsheet numbers count days from
// 1899-12-30, so 40000.5 is 2009-07-06 at noon.
TEST(DateFormatParser, ParseDateTimeReadsTheCapturedParts) {
  const auto parser = TDateFormatParser::Create();
  using P = std::array<int, 7>;
  const ParseCase cases[] = {
      {"2014-01-02 10:11:12", "yyyy-mm-dd hh24:mi:ss", P{2014, 1, 2, 10, 11, 12, 0}},
      {"2014-1-2 1:2:3", "YYYY-MM-DD HH24:MI:SS", P{2014, 1, 2, 1, 2, 3, 0}},
      {"23:59:59", "hh24:mi:ss", P{1900, 1, 1, 23, 59, 59, 0}},
      {"02 Jan 2014", "dd mon yyyy", P{2014, 1, 2, 0, 0, 0, 0}},
      {"Wed Dec 31 23:59:58 +0100 2014", "dy mon dd hh24:mi:ss TZR yyyy", P{2014, 12, 31, 23, 59, 58, 0}},
      {"2014-01-02T10:11:12+05:30", "yyyy-mm-ddThh24:mi:ssTZR", P{2014, 1, 2, 10, 11, 12, 0}},
      // 12-hour clock.
      {"02/01/2014 03:04:05 PM", "dd/mm/yyyy hh:mi:ss AM", P{2014, 1, 2, 15, 4, 5, 0}},
      {"12/31/14 12:00:00 AM", "mm/dd/yy hh:mi:ss AM", P{2014, 12, 31, 0, 0, 0, 0}},
      {"12/31/14 12:30:00 PM", "mm/dd/yy hh:mi:ss AM", P{2014, 12, 31, 12, 30, 0, 0}},
      {"12:30:45 pm", "hh24:mi:ss AM", P{1900, 1, 1, 12, 30, 45, 0}},
      {"13:30:45 PM", "hh24:mi:ss AM", P{1900, 1, 1, 13, 30, 45, 0}},
      {"Dec 31 2014 11:59PM", "mon dd yyyy hh:miAM", P{2014, 12, 31, 23, 59, 0, 0}},
      {"2014/01/02 am 12:05:00", "yyyy/mm/dd AM hh:mi:ss", P{2014, 1, 2, 0, 5, 0, 0}},
      // Two-digit years pivot at 70; a split century is joined.
      {"01/02/00", "mm/dd/yy", P{2000, 1, 2, 0, 0, 0, 0}},
      {"01/02/69", "mm/dd/yy", P{2069, 1, 2, 0, 0, 0, 0}},
      {"01/02/70", "mm/dd/yy", P{1970, 1, 2, 0, 0, 0, 0}},
      {"31-12-99 23:59", "dd-mm-yy hh24:mi", P{1999, 12, 31, 23, 59, 0, 0}},
      {"14.01.02", "yy.mm.dd", P{2014, 1, 2, 0, 0, 0, 0}},
      {"19991231", "yyyymmdd", P{1999, 12, 31, 0, 0, 0, 0}},
      {"195001", "yyyymm", P{1950, 1, 1, 0, 0, 0, 0}},
      // Fractions: their first three digits, filled up to three, are the milliseconds.
      {"2014-01-02 10:11:12.1", "yyyy-mm-dd hh24:mi:ss.f", P{2014, 1, 2, 10, 11, 12, 100}},
      {"2014-01-02 10:11:12.12", "yyyy-mm-dd hh24:mi:ss.ff", P{2014, 1, 2, 10, 11, 12, 120}},
      {"2014-01-02 10:11:12.123", "yyyy-mm-dd hh24:mi:ss.fff", P{2014, 1, 2, 10, 11, 12, 123}},
      {"2014-01-02T10:11:12.987654", "yyyy-mm-ddThh24:mi:ss.ffffff", P{2014, 1, 2, 10, 11, 12, 987}},
      {"2014-01-02 10:11:12.9876543 +01:00", "yyyy-mm-dd hh24:mi:ss.fffffff TZR", P{2014, 1, 2, 10, 11, 12, 987}},
      {"2014-01-02 10:11:12.999999999", "yyyy-mm-dd hh24:mi:ss.fffffffff", P{2014, 1, 2, 10, 11, 12, 999}},
      {"Dec 31 2014 11:59:59:999PM", "mon dd yyyy hh:mi:ss:fffAM", P{2014, 12, 31, 23, 59, 59, 999}},
      // Spreadsheet numbers are day counts.
      {"40000.5", "Excel DateTime", P{2009, 7, 6, 12, 0, 0, 0}},
      {"40000", "Excel Date", P{2009, 7, 6, 0, 0, 0, 0}},
      {"0.25", "Excel Time", P{1899, 12, 30, 6, 0, 0, 0}},
      // Bad values and formats raise.
      {"2014-13-02", "yyyy-mm-dd", std::nullopt},
      {"2014-02-30", "yyyy-mm-dd", std::nullopt},
      {"24:00:00", "hh24:mi:ss", std::nullopt},
      {"02 Foo 2014", "dd mon yyyy", std::nullopt},
      // A month name that is missing or reads as no month is no January.
      {"02  2014", "dd mon yyyy", std::nullopt},
      {"02--14", "dd-mon-yy", std::nullopt},
      {"Mon, 02  2014", "dy, dd mon yyyy", std::nullopt},
      {"abc", "yyyy-mm-dd", std::nullopt},
      {"", "yyyy-mm-dd", std::nullopt},
      {"2014-01-02", "%Y-%m-%d", std::nullopt},
      {"2014-01-02", "auto detect", std::nullopt},
      {"ISODATE(\"2014-01-02\")", "ISODate", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value + " as " + c.format);
    if (!c.expected) {
      EXPECT_THROW(parser->ParseDateTime(c.value, c.format), rtl::EConvertError);
      continue;
    }
    rtl::DateParts date;
    rtl::TimeParts time;
    // Splitting the result into date and time parts lets a failure show which part is wrong.
    rtl::DecodeDateTime(parser->ParseDateTime(c.value, c.format), date, time);
    const auto& e = *c.expected;
    EXPECT_EQ(date, (rtl::DateParts{e[0], e[1], e[2]}));
    EXPECT_EQ(time, (rtl::TimeParts{e[3], e[4], e[5], e[6]}));
  }
}

// The setting is the format name chosen for the column, or "Detect Per Record", matched regardless
// of case.
struct ConvertCase {
  std::string value;
  std::string setting;
  std::optional<std::string> expected; // none: raises
};

void ExpectConversions(TDateFormatParser& parser, const std::vector<ConvertCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value + " with " + c.setting);
    if (c.expected)
      EXPECT_EQ(parser.ConvertValue(c.value, c.setting), *c.expected);
    else
      EXPECT_THROW(parser.ConvertValue(c.value, c.setting), rtl::EConvertError);
  }
}

// The base kind rewrites only spreadsheet numbers, either under an Excel setting or under "Detect
// Per Record" when the value reads as a number. Every other value, including an empty one, comes
// back unchanged. Non-numeric text, or a day count as large as 99999999, raises.
TEST(DateFormatParser, BaseConvertValueTurnsSpreadsheetNumbersIntoDatesAndLeavesTheRest) {
  const auto parser = TDateFormatParser::Create();
  const std::vector<ConvertCase> cases = {
      {"40000.5", "Excel DateTime", "2009-07-06 12:00:00"},
      {"0.25", "Excel Time", "06:00:00"},
      {"40000", "Excel Date", "2009-07-06"},
      {"40000", "EXCEL DATE", "2009-07-06"},
      {"40000", "Detect Per Record", "2009-07-06"},
      {"2014-01-02", "DETECT PER RECORD", "2014-01-02"},
      {"12/31/14 11:59:59 PM", "mm/dd/yy hh:mi:ss AM", "12/31/14 11:59:59 PM"},
      {"01/02/69", "mm/dd/yy", "01/02/69"},
      {"2014-01-02 10:11:12.123456", "yyyy-mm-dd hh24:mi:ss.ffffff", "2014-01-02 10:11:12.123456"},
      {"", "Excel Date", ""},
      {"abc", "Excel Date", std::nullopt},
      {"99999999", "Excel Date", std::nullopt},
  };
  ExpectConversions(*parser, cases);
}

// Even with a comma as the locale's decimal separator, "40000.5" is read with a dot and written
// with dashes and colons, so neither side follows the process-wide separators.
TEST(DateFormatParser, SpreadsheetNumbersAreReadAndWrittenTheSameWayInAnyLocale) {
  const rtl::ScopedFormatSettings german(GermanSettings());
  const auto parser = TDateFormatParser::Create();
  EXPECT_EQ(parser->ConvertValue("40000.5", "Excel DateTime"), "2009-07-06 12:00:00");
  EXPECT_EQ(parser->ConvertValue("0.75", "Excel Time"), "18:00:00");
}

// Examples: "2014-12-31T23:59:59.999999Z" loses its Z and fraction and its T becomes a blank. An
// ISODate without inner quotes is returned whole. In "Wed Dec 31 23:59:59 +0100 2014" only the day
// name goes and the offset stays, and a value without a fraction keeps its seconds.
TEST(DateFormatParser, ConvertValueRunsTheKindsRewriteOrHelpersOnTheChosenFormat) {
  const auto parser = TDateFormatParser::Create<THelperChainParser>();
  const std::vector<ConvertCase> cases = {
      {"20140102", "yyyymmdd", "<20140102>"},
      {"40000", "Excel Date", "<40000>"},
      {"40000.5", "Excel DateTime", "2009-07-06 12:00:00"},
      {"2014-01-02 10:11:12.123", "yyyy-mm-dd hh24:mi:ss.fff", "2014-01-02 10:11:12"},
      {"2014-01-02 10:11:12.5", "detect per record", "2014-01-02 10:11:12"},
      {"2014-12-31T23:59:59.999999Z", "yyyy-mm-ddThh24:mi:ss.ffffffZ", "2014-12-31 23:59:59"},
      {"Dec 31 2014 11:59:59:999PM", "mon dd yyyy hh:mi:ss:fffAM", "dec 31 2014 11:59:59PM"},
      {"12/31/14 11:59:59 PM", "mm/dd/yy hh:mi:ss AM", "12/31/14 11:59:59 PM"},
      {"Wed, 31 Dec 2014 23:59:59 +0100", "dy, dd mon yyyy hh24:mi:ss TZR", "31 dec 2014 23:59:59"},
      {"Tue Jan 02 2014 10:11:12 GMT+0100", "dy mon dd yyyy hh24:mi:ss GMTTZR", "jan 02 2014 10:11:12"},
      {"2014-12-31 23:59:59.9999999 +01:00", "yyyy-mm-dd hh24:mi:ss.fffffff TZR", "2014-12-31 23:59:59"},
      {"Mon, 02 Jan 2014", "DY, DD MON YYYY", "02 jan 2014"},
      {"Mon 02", "dy dd", "02"},
      {"02 Jan 2014", "dy, dd mon yyyy", "02 jan 2014"},
      {"ISODate(\"2014-01-02T10:11:12.123Z\")", "ISODate", "2014-01-02 10:11:12"},
      {"isodate(\"2014-01-02\")", "isodate", "2014-01-02"},
      {"ISODate(2014-01-02)", "ISODate", "ISODate(2014-01-02)"},
      // A value without a fraction keeps its seconds, one without an offset its time and date.
      {"2014-01-02 10:11:12", "yyyy-mm-dd hh24:mi:ss.fff", "2014-01-02 10:11:12"},
      {"ISODate(\"2014-01-02T10:11:12Z\")", "ISODate", "2014-01-02 10:11:12"},
      {"ISODate(\"2014-01-02T10:11:12\")", "ISODate", "2014-01-02 10:11:12"},
      {"ISODate(\"2014-01-02T10:11:12.5-05:00\")", "ISODate", "2014-01-02 10:11:12"},
      {"Wed Dec 31 23:59:59 +0100 2014", "dy mon dd hh24:mi:ss TZR yyyy", "dec 31 23:59:59 +0100 2014"},
  };
  ExpectConversions(*parser, cases);
}

// Create uses the given settings instead of the process-wide ones. Parsing reads local month names
// and designators from them. Conversion writes English month names in lower case and English
// designators in upper case, but leaves "Dez" alone when the format expects a numeric month.
TEST(DateFormatParser, LocalDesignatorsAndMonthNamesComeFromTheInjectedSettings) {
  const auto parser = TDateFormatParser::Create<THelperChainParser>(GermanSettings());
  EXPECT_EQ(parser->ParseDateTime("02 M\xC3\xA4r 2014", "dd mon yyyy"), rtl::EncodeDate(2014, 3, 2));
  EXPECT_EQ(parser->ParseDateTime("11:59:58 nachm.", "hh24:mi:ss AM"),
            rtl::EncodeDateTime({1900, 1, 1}, {23, 59, 58, 0}));
  const std::vector<ConvertCase> cases = {
      {"12/31/14 11:59:59 nachm.", "mm/dd/yy hh:mi:ss AM", "12/31/14 11:59:59 PM"},
      {"12/31/14 11:59:59 vorm.", "mm/dd/yy hh:mi:ss AM", "12/31/14 11:59:59 AM"},
      {"02 M\xC3\xA4r 2014", "dd mon yyyy", "02 mar 2014"},
      {"02 Dez 2014", "dd mon yyyy", "02 dec 2014"},
      {"02 Dez 2014", "dd mm yyyy", "02 Dez 2014"},
  };
  ExpectConversions(*parser, cases);
}

} // namespace
