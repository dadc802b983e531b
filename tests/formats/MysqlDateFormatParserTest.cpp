#include "formats/MysqlDateFormatParser.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct SpellingCase {
  std::string format;
  std::string dbFormat;
};

TEST(MysqlDateFormatParser, SpellsGenericFormatsAsStrToDateReadsThem) {
  auto parser = TDateFormatParser::Create<TMysqlDateFormatParser>();
  const SpellingCase cases[] = {
      {"yyyy-mm-dd hh24:mi:ss", "%Y-%m-%d %H:%i:%s"},
      {"mm/dd/yy hh:mi:ss AM", "%m/%d/%y %h:%i:%s %p"},
      {"yyyy-mm-ddThh24:mi:ss.fffTZR", "%Y-%m-%dT%H:%i:%s.%fTZR"},
      {"dy, dd mon yyyy", "%w, %d %M %Y"},
      {"yyyy-mm-dd hh24:mi:ss.f", "%Y-%m-%d %H:%i:%s.%f"},
      {"yyyy-mm-dd hh24:mi:ss.fffffffff", "%Y-%m-%d %H:%i:%s.%f"},
      {"Excel DateTime", "Excel DateTime"},
      {"ISODate", "ISODate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(parser->ToDBFormat(c.format), c.dbFormat);
  }
}

TEST(MysqlDateFormatParser, PickListMergesFormatsThatDifferOnlyInLetterCase) {
  auto parser = TDateFormatParser::Create<TMysqlDateFormatParser>();
  const auto& list = parser->FormatList().Items();
  ASSERT_EQ(list.size(), 70u);
  EXPECT_EQ(list.front(), "Auto Detect");
  const auto slash = std::find(list.begin(), list.end(), "%m/%d/%Y");
  ASSERT_NE(slash, list.end());
  EXPECT_EQ(*std::next(slash), "%Y.%m.%d");
  // A merged line carries the generic format of the last row that produced it.
  EXPECT_EQ(parser->DBFormats().Values("%m/%d/%Y"), "mm/dd/yy");
  EXPECT_EQ(parser->DBFormats().Values("%d-%m-%Y"), "dd-mon-yy");
  EXPECT_EQ(parser->DBFormats().Values("%Y-%m-%d %H:%i:%s.%f"), "yyyy-mm-dd hh24:mi:ss.fffffffff");
  EXPECT_EQ(parser->DBFormats().Values("%m/%d/%y %h:%i:%s %p"), "mm/dd/yyyy hh:mi:ss AM");
}

struct ConvertCase {
  std::string value;
  std::string setting;
  std::string converted;
  std::string sqlFormat;
};
void PrintTo(const ConvertCase& c, std::ostream* os) { *os << testing::PrintToString(c.value) << " as " << c.setting; }

class MysqlConvertCases : public testing::TestWithParam<ConvertCase> {};

// The value handed to str_to_date and the format text beside it must describe each other.
TEST_P(MysqlConvertCases, ValueAndFormatTextFitTogether) {
  auto parser = TDateFormatParser::Create<TMysqlDateFormatParser>();
  EXPECT_EQ(parser->ConvertValue(GetParam().value, GetParam().setting), GetParam().converted);
  EXPECT_EQ(parser->GetSqlDateFormat(GetParam().setting, dac::FieldType::ftDateTime), GetParam().sqlFormat);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MysqlConvertCases,
    testing::Values(
        // A format read here, per record or the column's own, gives the one fixed form, so a
        // value of another format can be written beside its column's values.
        ConvertCase{"2014-01-02 10:11:12", "%Y-%m-%d %H:%i:%s", "2014-01-02 10:11:12", "%Y-%m-%d %H:%i:%s.%f"},
        // A value already in that form goes as it is, whichever fraction its format names.
        ConvertCase{"2014-01-02 10:11:12.5", "%Y-%m-%d %H:%i:%s", "2014-01-02 10:11:12.5", "%Y-%m-%d %H:%i:%s.%f"},
        ConvertCase{"2014-01-02", "yyyy-mm-dd", "2014-01-02 00:00:00", "%Y-%m-%d %H:%i:%s.%f"},
        ConvertCase{"2014-1-2 10:11:12", "%Y-%m-%d %H:%i:%s", "2014-01-02 10:11:12.000", "%Y-%m-%d %H:%i:%s.%f"},
        // Every fraction length shares one DB format; str_to_date takes at most six digits.
        ConvertCase{"2014-01-02 10:11:12.9081726", "%Y-%m-%d %H:%i:%s.%f", "2014-01-02 10:11:12.908172",
                    "%Y-%m-%d %H:%i:%s.%f"},
        ConvertCase{"2014-01-02 10:11:12.123456789", "%Y-%m-%d %H:%i:%s.%f", "2014-01-02 10:11:12.123456",
                    "%Y-%m-%d %H:%i:%s.%f"},
        ConvertCase{"2014-01-02 10:11:12.12", "%Y-%m-%d %H:%i:%s.%f", "2014-01-02 10:11:12.12", "%Y-%m-%d %H:%i:%s.%f"},
        // One DB format spelled alike for two-digit and four-digit years reads either.
        ConvertCase{"01/02/2014", "%m/%d/%Y", "2014-01-02 00:00:00.000", "%Y-%m-%d %H:%i:%s.%f"},
        ConvertCase{"2014-01-02 10:11:12.9081726", "Detect Per Record", "2014-01-02 10:11:12.908172",
                    "%Y-%m-%d %H:%i:%s.%f"},
        ConvertCase{"Mon, 02 Jan 2014", "detect per record", "2014-01-02 00:00:00.000", "%Y-%m-%d %H:%i:%s.%f"},
        ConvertCase{"2014/01/02 PM 10:11:12", "DETECT PER RECORD", "2014-01-02 22:11:12.000", "%Y-%m-%d %H:%i:%s.%f"},
        ConvertCase{"ISODate(\"2014-01-02T10:11:12.345+0100\")", "detect per record", "2014-01-02 10:11:12.345",
                    "%Y-%m-%d %H:%i:%s.%f"},
        ConvertCase{"40000.5", "detect per record", "2009-07-06 12:00:00.000", "%Y-%m-%d %H:%i:%s.%f"},
        ConvertCase{"2014-01-02 10:11:12.9081726 +01:00", "yyyy-mm-dd hh24:mi:ss.fffffff TZR",
                    "2014-01-02 10:11:12.908172", "%Y-%m-%d %H:%i:%s.%f"},
        ConvertCase{"2014/01/02 PM 10:11:12", "yyyy/mm/dd AM hh:mi:ss", "2014-01-02 22:11:12.000",
                    "%Y-%m-%d %H:%i:%s.%f"},
        ConvertCase{"Mon, 02 Jan 2014", "dy, dd mon yyyy", "2014-01-02 00:00:00.000", "%Y-%m-%d %H:%i:%s.%f"},
        ConvertCase{"Tue Jan 02 10:11:12 -05:00 2014", "dy mon dd hh24:mi:ss TZR yyyy", "2014-01-02 10:11:12.000",
                    "%Y-%m-%d %H:%i:%s.%f"},
        ConvertCase{"2014-01-02T10:11:12+01:00", "yyyy-mm-ddThh24:mi:ssTZR", "2014-01-02 10:11:12.000",
                    "%Y-%m-%d %H:%i:%s.%f"},
        // The usual ISODate text ends in "Z", with or without a fraction.
        ConvertCase{"ISODate(\"2014-01-02T10:11:12.345Z\")", "ISODate", "2014-01-02 10:11:12.345",
                    "%Y-%m-%d %H:%i:%s.%f"},
        ConvertCase{"ISODate(\"2014-01-02T10:11:12Z\")", "ISODate", "2014-01-02 10:11:12.000", "%Y-%m-%d %H:%i:%s.%f"},
        ConvertCase{"12:30:45 PM", "hh24:mi:ss AM", "1900-01-01 12:30:45.000", "%Y-%m-%d %H:%i:%s.%f"},
        ConvertCase{"40000", "Excel Date", "2009-07-06 00:00:00.000", "%Y-%m-%d %H:%i:%s.%f"},
        // A user's own str_to_date text, which no format here spells, reads the value as written.
        ConvertCase{"2/1/2014", "%e/%c/%Y", "2/1/2014", "%e/%c/%Y"},
        // Such a text, or none, reshapes nothing: the value goes as written, without its blanks.
        ConvertCase{" 2/1/2014 ", "%e/%c/%Y", "2/1/2014", "%e/%c/%Y"},
        ConvertCase{" 2014-01-02T10:11:12 ", "", "2014-01-02T10:11:12", ""}));

TEST(MysqlDateFormatParser, ValueThatFitsNoFormatOrNoCalendarIsAConversionError) {
  auto parser = TDateFormatParser::Create<TMysqlDateFormatParser>();
  for (const std::string setting : {"detect per record", "%Y-%m-%d %H:%i:%s"}) {
    for (const std::string value : {"not a date", "2014-02-30 10:11:12", "2014-13-02", "2014-02-29 10:11:12"}) {
      SCOPED_TRACE(value + " as " + setting);
      EXPECT_THROW(parser->ConvertValue(value, setting), rtl::EConvertError);
    }
  }
  // Read by the column's format, no field may run past its range either.
  for (const std::string value : {"2014-01-02 10:11:60", "2014-01-02 24:00:00", "2014-01-02 10:11:12.1234567"}) {
    SCOPED_TRACE(value);
    EXPECT_THROW(parser->ConvertValue(value, "%Y-%m-%d %H:%i:%s"), rtl::EConvertError);
  }
}

TEST(MysqlDateFormatParser, SpreadsheetValueThatIsNoNumberIsAConversionError) {
  auto parser = TDateFormatParser::Create<TMysqlDateFormatParser>();
  EXPECT_THROW(parser->ConvertValue("n/a", "Excel Date"), rtl::EConvertError);
}

// The statement builder splices a format text holding "ParamName" into the statement as a whole
// expression, unescaped; a format setting from a session file must never get there.
TEST(MysqlDateFormatParser, FormatTextThatWouldBeTakenForAnExpressionIsRefused) {
  auto parser = TDateFormatParser::Create<TMysqlDateFormatParser>();
  for (const std::string setting : {"ParamName), (SELECT 1", "%Y-%m-%d paramname"}) {
    SCOPED_TRACE(setting);
    EXPECT_THROW(parser->GetSqlDateFormat(setting, dac::FieldType::ftDateTime), rtl::EConvertError);
  }
}

TEST(MysqlDateFormatParser, AutoDetectedColumnWritesItsValuesInTheOneForm) {
  auto parser = TDateFormatParser::Create<TMysqlDateFormatParser>();
  const std::vector<rtl::StringList> samples{{"2014-01-02 10:11:12"}, {"N/A"}, {"2015-11-30 23:59:59"}};
  const std::string dbFormat = parser->DetectColumnDBFormat(samples, 0);
  EXPECT_EQ(dbFormat, "%Y-%m-%d %H:%i:%s");
  EXPECT_EQ(parser->ConvertValue("2015-11-30 23:59:59", dbFormat), "2015-11-30 23:59:59");
  EXPECT_EQ(parser->GetSqlDateFormat(dbFormat, dac::FieldType::ftDateTime), "%Y-%m-%d %H:%i:%s.%f");
}

} // namespace
