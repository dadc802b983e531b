/*
 * Tests the rtl conversion helpers: trimming, ASCII case folding, quoted strings, and parsing of
 * booleans, integers and floats. Most parsers come in three forms, checked together. The Try form
 * returns std::nullopt on rejection, the Def form returns the given default, and the plain form
 * throws EConvertError. The float tests show that parsing and formatting follow a FormatSettings
 * decimal separator. Either one is passed explicitly, or the process default is taken, which
 * ScopedFormatSettings replaces for a scope. Further tests cover banker's rounding and hex output.
 */
#include "platform/rtl/Convert.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

TEST(Convert, TrimRemovesBlanksAndControlCharactersButNotOtherBytes) {
  // std::string("\0 ", 2) is needed so the trailing NUL is kept. The leading tab, CR, LF, space
  // and 0x01 are trimmed, while the bytes above 0x7F stay.
  const std::string padded = std::string("\t\r\n \x01") + "a b\xC2\xA0" + std::string("\0 ", 2);
  EXPECT_EQ(rtl::Trim(padded), "a b\xC2\xA0");
  EXPECT_EQ(rtl::TrimLeft("  a  "), "a  ");
  EXPECT_EQ(rtl::TrimRight("  a  "), "  a");
  // Input made only of blanks trims to empty.
  EXPECT_EQ(rtl::Trim(" \t "), "");
}

TEST(Convert, CaseFoldingTouchesAsciiLettersOnly) {
  // Bytes above 0x7F pass through unchanged in both directions.
  EXPECT_EQ(rtl::UpperCase("ab\xC3\xA9z1"), "AB\xC3\xA9Z1");
  EXPECT_EQ(rtl::LowerCase("AB\xC3\x89Z1"), "ab\xC3\x89z1");
  EXPECT_TRUE(rtl::SameText("MySQL", "mysql"));
  EXPECT_FALSE(rtl::SameText("mysql", "mysq"));
  EXPECT_FALSE(rtl::SameText("[", "{")); // differ by 0x20 but are not letters
}

TEST(Convert, QuotedTextDoublesInnerQuotesAndReadsBack) {
  EXPECT_EQ(rtl::QuotedStr("it's", '\''), "'it''s'");
  std::size_t consumed = 0;
  // consumed counts all 7 characters of 'it''s', both outer quotes included.
  EXPECT_EQ(rtl::ExtractQuotedStr("'it''s' rest", '\'', consumed), "it's");
  EXPECT_EQ(consumed, 7u);
  // An unclosed quote yields the rest of the text and consumes the whole input.
  EXPECT_EQ(rtl::ExtractQuotedStr("'open", '\'', consumed), "open");
  EXPECT_EQ(consumed, 5u);
  // Text not starting with the quote yields empty with nothing consumed.
  EXPECT_EQ(rtl::ExtractQuotedStr("plain", '\'', consumed), "");
  EXPECT_EQ(consumed, 0u);
}

struct BoolCase {
  const char* text;
  std::optional<bool> value;
};
// Lets gtest print a case by its text in failure output.
void PrintTo(const BoolCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.text)); }

class ConvertBool : public testing::TestWithParam<BoolCase> {};

TEST_P(ConvertBool, AcceptsNumbersAndTrueFalseInAnyCase) {
  const BoolCase& c = GetParam();
  EXPECT_EQ(rtl::TryStrToBool(c.text), c.value);
  if (c.value) {
    EXPECT_EQ(rtl::StrToBool(c.text), *c.value);
  } else {
    // A rejected text throws from the plain form, while the Def form returns whichever default is
    // given.
    EXPECT_THROW(rtl::StrToBool(c.text), rtl::EConvertError);
    EXPECT_TRUE(rtl::StrToBoolDef(c.text, true));
    EXPECT_FALSE(rtl::StrToBoolDef(c.text, false));
  }
}

// Any nonzero number counts as true, and "0.0" is read as a number. "yes", empty text, leading
// blanks and partial words are rejected.
INSTANTIATE_TEST_SUITE_P(Cases, ConvertBool,
                         testing::Values(BoolCase{"1", true}, BoolCase{"-1", true}, BoolCase{"0", false},
                                         BoolCase{"2", true}, BoolCase{"0.0", false}, BoolCase{"TRUE", true},
                                         BoolCase{"false", false}, BoolCase{"yes", std::nullopt},
                                         BoolCase{"", std::nullopt}, BoolCase{" 1", std::nullopt},
                                         BoolCase{"Tru", std::nullopt}));

TEST(Convert, BoolToStrWritesTheFormTheCallerAsks) {
  // The second argument chooses -1 or 1 for true. False is "0" either way.
  EXPECT_EQ(rtl::BoolToStr(true, true), "-1");
  EXPECT_EQ(rtl::BoolToStr(true, false), "1");
  EXPECT_EQ(rtl::BoolToStr(false, true), "0");
  EXPECT_EQ(rtl::BoolToStr(false, false), "0");
}

struct IntCase {
  const char* text;
  std::optional<std::int64_t> value;
};
void PrintTo(const IntCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.text)); }

class ConvertInt64 : public testing::TestWithParam<IntCase> {};

TEST_P(ConvertInt64, AcceptsSignedDecimalOnlyAndDetectsOverflow) {
  const IntCase& c = GetParam();
  EXPECT_EQ(rtl::TryStrToInt64(c.text), c.value);
  // Rejected text gives the default 77.
  EXPECT_EQ(rtl::StrToInt64Def(c.text, 77), c.value.value_or(77));
  if (!c.value) {
    EXPECT_THROW(rtl::StrToInt64(c.text), rtl::EConvertError);
  }
}

// A sign and leading zeros are accepted, and the int64 limits parse exactly, while one past the
// maximum is rejected. Blanks, hex prefixes, decimal points and exponents are all rejected.
INSTANTIATE_TEST_SUITE_P(Cases, ConvertInt64,
                         testing::Values(IntCase{"0", 0}, IntCase{"-42", -42}, IntCase{"+42", 42}, IntCase{"007", 7},
                                         IntCase{"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
                                         IntCase{"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
                                         IntCase{"9223372036854775808", std::nullopt}, IntCase{"", std::nullopt},
                                         IntCase{"-", std::nullopt}, IntCase{"+-5", std::nullopt},
                                         IntCase{"--5", std::nullopt}, IntCase{" 5", std::nullopt},
                                         IntCase{"5 ", std::nullopt}, IntCase{"$FF", std::nullopt},
                                         IntCase{"0x1F", std::nullopt}, IntCase{"1.0", std::nullopt},
                                         IntCase{"1e3", std::nullopt}));

TEST(Convert, IntRangeIsCheckedSeparately) {
  // The Int forms hold the 32-bit range, so 2147483648 is rejected even though int64 could hold
  // it.
  EXPECT_EQ(rtl::TryStrToInt("2147483647"), 2147483647);
  EXPECT_EQ(rtl::TryStrToInt("2147483648"), std::nullopt);
  EXPECT_EQ(rtl::StrToIntDef("-2147483649", 5), 5);
  EXPECT_THROW(rtl::StrToInt("x"), rtl::EConvertError);
  // The int64 minimum is written out in full, despite having no positive counterpart.
  EXPECT_EQ(rtl::IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

struct FloatCase {
  const char* text;
  char separator;
  std::optional<double> value;
};
void PrintTo(const FloatCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.text)); }

class ConvertFloat : public testing::TestWithParam<FloatCase> {};

TEST_P(ConvertFloat, UsesTheSettingsDecimalSeparator) {
  rtl::FormatSettings settings;
  // Only the separator changes; every other setting keeps its default.
  settings.DecimalSeparator = GetParam().separator;
  EXPECT_EQ(rtl::TryStrToFloat(GetParam().text, settings), GetParam().value);
}

// A dot with digits on one side is enough, but "." alone or "1e" is not. The wrong separator,
// thousands separators, nan, inf and the out-of-range 1e999 are all rejected.
INSTANTIATE_TEST_SUITE_P(Cases, ConvertFloat,
                         testing::Values(FloatCase{"1.5", '.', 1.5}, FloatCase{"-0.25", '.', -0.25},
                                         FloatCase{"+2", '.', 2.0}, FloatCase{".5", '.', 0.5},
                                         FloatCase{"5.", '.', 5.0}, FloatCase{"1e3", '.', 1000.0},
                                         FloatCase{"1.5E-2", '.', 0.015}, FloatCase{"1,5", ',', 1.5},
                                         FloatCase{"1.5", ',', std::nullopt}, FloatCase{"1,5", '.', std::nullopt},
                                         FloatCase{"", '.', std::nullopt}, FloatCase{".", '.', std::nullopt},
                                         FloatCase{"1e", '.', std::nullopt}, FloatCase{"nan", '.', std::nullopt},
                                         FloatCase{"inf", '.', std::nullopt}, FloatCase{"1,000.5", '.', std::nullopt},
                                         FloatCase{"1e999", '.', std::nullopt}));

TEST(Convert, FloatTextRoundTripsWithTheDefaultSettings) {
  // Exact equality means FloatToStr must write enough digits to read back the same double, even
  // for 1e-300 and the largest finite double.
  for (double value : {0.1, -123456.789, 1e-300, 1.7976931348623157e308, 3.0}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(rtl::StrToFloat(rtl::FloatToStr(value)), value);
  }
  // The lambda builds settings with ',' and the scoped object makes them the default until the end
  // of the test.
  rtl::ScopedFormatSettings german([] {
    rtl::FormatSettings s;
    s.DecimalSeparator = ',';
    return s;
  }());
  EXPECT_EQ(rtl::FloatToStr(2.5), "2,5");
  EXPECT_EQ(rtl::StrToFloat("2,5"), 2.5);
  // Under the ',' default, "2.5" no longer parses.
  EXPECT_THROW(rtl::StrToFloat("2.5"), rtl::EConvertError);
}

TEST(Convert, ScopedSettingsAreRestored) {
  {
    rtl::FormatSettings comma;
    comma.DecimalSeparator = ',';
    rtl::ScopedFormatSettings scoped(comma);
    EXPECT_EQ(rtl::DefaultFormatSettings().DecimalSeparator, ',');
  }
  // Leaving the scope brings back '.', which is also the process default.
  EXPECT_EQ(rtl::DefaultFormatSettings().DecimalSeparator, '.');
}

TEST(Convert, BankersRoundSendsHalvesToEven) {
  const struct {
    double value;
    std::int64_t rounded;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {7.0, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(rtl::BankersRound(c.value), c.rounded);
  }
  // 1e19 lies above the int64 maximum of about 9.22e18, so it throws, as does NaN.
  EXPECT_THROW(rtl::BankersRound(1e19), rtl::EConvertError);
  EXPECT_THROW(rtl::BankersRound(std::nan("")), rtl::EConvertError);
}

TEST(Convert, ToHexWritesTwoDigitsPerByteInTheAskedCase) {
  // The explicit length 5 keeps the leading NUL byte. Output is upper case by default.
  const std::string bytes("\x00\x01\xAB\x7F\xFF", 5);
  EXPECT_EQ(rtl::ToHex(bytes), "0001AB7FFF");
  EXPECT_EQ(rtl::ToHex(bytes, rtl::HexCase::Lower), "0001ab7fff");
  EXPECT_EQ(rtl::ToHex(""), "");
}
