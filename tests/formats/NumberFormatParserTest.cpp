/*
 * Checks TNumberFormatParser, which is built from a system decimal separator (a char or
 * rtl::FormatSettings) and a configured separator. Classify picks a TNumberFormat for one text.
 * Render turns a text of a given format into a plain number: with the system separator for the
 * kDbTarget parameter target, and with a point for the SQL literal target. MixedColumns copies how
 * a column is used, classified once by its first value and then every value rendered with that
 * class. The static converters are also called on their own with texts that lack their marker.
 */
#include "formats/NumberFormatParser.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using enum TNumberFormat;

// The literal target. The rows show that literals always use a point as decimal mark, whatever the
// system separator is.
constexpr std::string_view kSqlTarget = "SQL";

// The expected class under each system separator. The test builds each parser with both separators
// set to the same character.
struct ClassifyCase {
  std::string text;
  TNumberFormat withPoint; // system decimal separator "."
  TNumberFormat withComma; // system decimal separator ","
};
void PrintTo(const ClassifyCase& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

class ClassifyCases : public testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyCases, FirstClassWhoseTestHoldsUnderEitherSystemSeparator) {
  // The names are compared rather than the enum values, so a failure prints readable class names.
  EXPECT_EQ(NumberFormatName(TNumberFormatParser('.', '.').Classify(GetParam().text)),
            NumberFormatName(GetParam().withPoint));
  EXPECT_EQ(NumberFormatName(TNumberFormatParser(',', ',').Classify(GetParam().text)),
            NumberFormatName(GetParam().withComma));
}

// Case and position matter in these rows. "FF" and "1E5" are hex, but "ff" and " FF" are normal.
// "5," stays normal, while a trailing minus as in "12,5-" goes with decimal comma.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyCases,
    testing::Values(ClassifyCase{"9.876,50", nfDecimalComma, nfDecimalComma},
                    // Three digits after one comma read as a group only where the point is decimal.
                    ClassifyCase{"2,718", nfNormal, nfDecimalComma}, ClassifyCase{"0,125", nfDecimalComma, nfDecimalComma},
                    ClassifyCase{"4,807,216", nfNormal, nfNormal}, ClassifyCase{"12,5-", nfDecimalComma, nfDecimalComma},
                    ClassifyCase{"3,5", nfDecimalComma, nfDecimalComma}, ClassifyCase{"5,", nfNormal, nfNormal},
                    ClassifyCase{"Yes", nfBoolean, nfBoolean}, ClassifyCase{" TRUE ", nfBoolean, nfBoolean},
                    ClassifyCase{"n", nfBoolean, nfBoolean}, ClassifyCase{"\xE5\x90\xA6", nfBoolean, nfBoolean},
                    ClassifyCase{"FF", nfHex, nfHex}, ClassifyCase{"1E5", nfHex, nfHex},
                    ClassifyCase{"ff", nfNormal, nfNormal}, ClassifyCase{"12", nfNormal, nfNormal},
                    ClassifyCase{" FF", nfNormal, nfNormal}, ClassifyCase{"$12.50", nfDollar, nfDollar},
                    ClassifyCase{" US$12.50", nfDollar, nfDollar},
                    ClassifyCase{"NumberInt(42)", nfNumberInt, nfNumberInt},
                    ClassifyCase{"NumberLong(9000000000)", nfNumberLong, nfNumberLong},
                    ClassifyCase{"3.5", nfNormal, nfNormal},
                    // A point after the comma makes the comma a group mark.
                    ClassifyCase{"1,234.56", nfNormal, nfNormal}, ClassifyCase{"$1,234.50", nfDollar, nfDollar},
                    ClassifyCase{"1,234.5-", nfNormal, nfNormal}, ClassifyCase{"\"7\"", nfNormal, nfNormal},
                    ClassifyCase{"-9223372036854775808", nfNormal, nfNormal}));

// forParameter is the expected output for kDbTarget, and forLiteral is the expected output for
// kSqlTarget.
struct RenderCase {
  std::string text;
  TNumberFormat format;
  char systemSeparator;
  char configuredSeparator;
  std::string forParameter;
  std::string forLiteral;
};
void PrintTo(const RenderCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.text) << " " << NumberFormatName(c.format) << " system '" << c.systemSeparator
      << "' configured '" << c.configuredSeparator << "'";
}

class RenderCases : public testing::TestWithParam<RenderCase> {};

TEST_P(RenderCases, GivesThePlainNumberForParametersAndLiterals) {
  const RenderCase& c = GetParam();
  const TNumberFormatParser parser(c.systemSeparator, c.configuredSeparator);
  EXPECT_EQ(parser.Render(c.text, c.format, TNumberFormatParser::kDbTarget), c.forParameter);
  EXPECT_EQ(parser.Render(c.text, c.format, kSqlTarget), c.forLiteral);
}

// Worked values: hex "1E5" is 1*256 + 14*16 + 5 = 485. "7FFFFFFFFFFFFFFF" is the largest signed
// 64-bit value, and leading zeros are accepted. Surrounding quotes are stripped and a doubled
// quote inside becomes one, as in it"s.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderCases,
    testing::Values(
        RenderCase{"9.876,50", nfDecimalComma, '.', '.', "9876.50", "9876.50"},
        // A bound parameter is read with the system separator, so a decimal comma stays there.
        RenderCase{"9.876,50", nfDecimalComma, ',', ',', "9.876,50", "9876.50"},
        RenderCase{"3,5", nfDecimalComma, ',', '.', "3,5", "3.5"},
        RenderCase{"12,5-", nfDecimalComma, '.', '.', "-12.5", "-12.5"},
        RenderCase{"4,807,216", nfNormal, '.', '.', "4807216", "4807216"},
        RenderCase{"1,234.56", nfNormal, '.', '.', "1234.56", "1234.56"},
        RenderCase{"1,5", nfNormal, '.', ',', "1.5", "1.5"}, RenderCase{"1.5", nfNormal, ',', ',', "1,5", "1.5"},
        RenderCase{"1,234.5", nfNormal, ';', '.', "1234;5", "1234.5"},
        RenderCase{"1.5", nfUndefined, '.', '.', "1.5", "1.5"}, RenderCase{"Yes", nfBoolean, '.', '.', "1", "1"},
        RenderCase{"n", nfBoolean, ',', ',', "0", "0"}, RenderCase{"\xE6\x98\xAF", nfBoolean, '.', '.', "1", "1"},
        RenderCase{"FF", nfHex, '.', '.', "255", "255"}, RenderCase{"1E5", nfHex, ',', ',', "485", "485"},
        RenderCase{"7FFFFFFFFFFFFFFF", nfHex, '.', '.', "9223372036854775807", "9223372036854775807"},
        RenderCase{"000000000000000000FF", nfHex, '.', '.', "255", "255"},
        RenderCase{"$12.50", nfDollar, '.', '.', "12.50", "12.50"},
        RenderCase{"US$12.50", nfDollar, ',', ',', "12.50", "12.50"},
        RenderCase{"NumberInt(42)", nfNumberInt, '.', '.', "42", "42"},
        RenderCase{"NumberLong(9000000000)", nfNumberLong, '.', '.', "9000000000", "9000000000"},
        RenderCase{"9223372036854775807", nfNormal, '.', '.', "9223372036854775807", "9223372036854775807"},
        RenderCase{"-9223372036854775808", nfNormal, ',', ',', "-9223372036854775808", "-9223372036854775808"},
        RenderCase{"\"7\"", nfNormal, '.', '.', "7", "7"}, RenderCase{"' 2.5 '", nfNormal, ',', '.', "2,5", "2.5"},
        RenderCase{"\"it\"\"s\"", nfNormal, '.', '.', "it\"s", "it\"s"}));

struct ColumnCase {
  std::string name;
  std::vector<std::string> values;
  std::vector<std::string> literals;
};
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

class MixedColumns : public testing::TestWithParam<ColumnCase> {};

// A column is classified once by its first value; a later value of another shape must keep its
// own number, never become the class's converter output.
TEST_P(MixedColumns, LaterValuesOutsideTheFirstValuesClassRenderAsPlainNumbers) {
  // The expected literals are the same under both system separators, because the SQL target always
  // writes a point.
  for (const char separator : {'.', ','}) {
    SCOPED_TRACE(testing::Message() << "system separator " << separator);
    const TNumberFormatParser parser(separator, '.');
    // Only the first value is classified, and that one class is then applied to every later value.
    const TNumberFormat format = parser.Classify(GetParam().values.front());
    std::vector<std::string> literals;
    for (const auto& value : GetParam().values) literals.push_back(parser.Render(value, format, kSqlTarget));
    EXPECT_EQ(literals, GetParam().literals);
  }
}

// The "Hex" column shows the rule. "12" stays 12 rather than becoming 18 as hex would. "1E5" still
// becomes 485. Likewise "5" in the Boolean column stays 5, where ConvertBoolean alone would give
// "0".
INSTANTIATE_TEST_SUITE_P(
    Cases, MixedColumns,
    testing::Values(ColumnCase{"Dollar", {"$5", "5", "US$7.25"}, {"5", "5", "7.25"}},
                    ColumnCase{"DecimalComma", {"0,5", "1.5", "2,25"}, {"0.5", "1.5", "2.25"}},
                    ColumnCase{"PointThenComma", {"3.5", "2,5", "12,5-", "1,234.5"}, {"3.5", "2.5", "-12.5", "1234.5"}},
                    ColumnCase{"Boolean", {"yes", "5", "no"}, {"1", "5", "0"}},
                    ColumnCase{"Hex", {"FF", "12", "1E5"}, {"255", "12", "485"}},
                    ColumnCase{"NumberLong", {"NumberLong(1)", "9223372036854775807"}, {"1", "9223372036854775807"}}),
    [](const testing::TestParamInfo<ColumnCase>& info) { return info.param.name; });

TEST(NumberFormatParser, HexBeyondSignedSixtyFourBitsIsAConversionErrorNotAWrappedNumber) {
  const TNumberFormatParser parser('.', '.');
  // Each of these still classifies as hex but exceeds 7FFFFFFFFFFFFFFF, so Render must throw
  // instead of wrapping to a negative number.
  for (const std::string text : {"800000000000000A", "FFFFFFFFFFFFFFFF", "1000000000000000A"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(NumberFormatName(parser.Classify(text)), "nfHex");
    EXPECT_THROW(parser.Render(text, nfHex, TNumberFormatParser::kDbTarget), rtl::EConvertError);
  }
  // An empty text and a signed text are rejected by the hex converter too.
  EXPECT_THROW(TNumberFormatParser::ConvertHex(""), rtl::EConvertError);
  EXPECT_THROW(TNumberFormatParser::ConvertHex("-1"), rtl::EConvertError);
}

TEST(NumberFormatParser, ConvertersLeaveATextWithoutTheirMarkerAlone) {
  // Each converter returns text without its marker unchanged or plainly read. An unrecognized word
  // gives "0" from ConvertBoolean. In the last call, the trailing minus moves to the front and the
  // point grouping is dropped.
  EXPECT_EQ(TNumberFormatParser::ConvertDollar("5"), "5");
  EXPECT_EQ(TNumberFormatParser::ConvertDollar("US$5"), "5");
  EXPECT_EQ(TNumberFormatParser::ConvertBoolean("maybe"), "0");
  EXPECT_EQ(TNumberFormatParser::ConvertDecimalComma("1.234,5-"), "-1234.5");
}

TEST(NumberFormatParser, SystemSeparatorComesFromTheFormatSettings) {
  rtl::FormatSettings settings;
  settings.DecimalSeparator = ',';
  const TNumberFormatParser parser(settings, '.');
  // This is the name NumberFormatName gives the class "2,718" gets under a comma separator,
  // nfDecimalComma in the table above.
  EXPECT_EQ(NumberFormatName(parser.Classify("2,718")), "nfNethedland");
  EXPECT_EQ(parser.Render("1.5", nfNormal, TNumberFormatParser::kDbTarget), "1,5");
}

} // namespace
