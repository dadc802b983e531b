#include "db/transfer/NumberBinding.h"

#include "platform/dac/Params.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using dac::FieldType;
using Kind = dac::Value::Kind;

struct NumberCase {
  const char* name;
  FieldType type;
  const char* number;
  Kind kind;
  const char* text; // for Text values; for Int64 values the integer when it is spelled otherwise
};

class NumberBindingCase : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberBindingCase, KeepsFullPrecision) {
  const auto& c = GetParam();
  dac::Param param("p");
  param.Resize(3);
  BindNumber(param.Element(2), c.type, c.number, "col", c.number);
  const dac::Value& value = param.Element(2);
  ASSERT_EQ(value.kind, c.kind);
  if (c.kind == Kind::Text) {
    EXPECT_EQ(value.text, c.text);
  }
  if (c.kind == Kind::Int64) {
    EXPECT_EQ(std::to_string(value.int64), *c.text ? c.text : c.number);
  }
  EXPECT_TRUE(param.IsNull(0));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NumberBindingCase,
    ::testing::Values(
        NumberCase{"MaxInt64", FieldType::ftLargeint, "9223372036854775807", Kind::Int64, ""},
        NumberCase{"MinInt64", FieldType::ftLargeint, "-9223372036854775808", Kind::Int64, ""},
        NumberCase{"Integer", FieldType::ftInteger, "-42", Kind::Int64, ""},
        NumberCase{"BeyondInt64", FieldType::ftLargeint, "18446744073709551615", Kind::Text, "18446744073709551615"},
        NumberCase{"BeyondInt64Signed", FieldType::ftLargeint, "9223372036854775808", Kind::Text,
                   "9223372036854775808"},
        NumberCase{"ExponentForInteger", FieldType::ftInteger, "1e3", Kind::Int64, "1000"},
        NumberCase{"ZeroFractionForInteger", FieldType::ftInteger, "-12.000", Kind::Int64, "-12"},
        NumberCase{"ExponentBeyondInt64", FieldType::ftLargeint, "1.8e19", Kind::Text, "18000000000000000000"},
        NumberCase{"Bcd30Digits", FieldType::ftBCD, "123456789012345678901234567890", Kind::Text,
                   "123456789012345678901234567890"},
        NumberCase{"FmtBcdFraction", FieldType::ftFMTBcd, "-0.000000000000000000000000000001", Kind::Text,
                   "-0.000000000000000000000000000001"},
        NumberCase{"Currency", FieldType::ftCurrency, "1234.5678", Kind::Text, "1234.5678"},
        NumberCase{"Float", FieldType::ftFloat, "1.5e3", Kind::Float, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumberBinding, IntegerColumnRefusesAFractionInsteadOfRoundingIt) {
  dac::Param param("p");
  for (const char* text : {"12.5", "-0.001", "1.5e0", "125e-1", "1e-3", "1e401"}) {
    SCOPED_TRACE(text);
    try {
      BindNumber(param.Element(0), FieldType::ftLargeint, text, "qty", text);
      FAIL() << "bound";
    } catch (const rtl::EConvertError& e) {
      EXPECT_EQ(e.Message(), "Column qty: '" + std::string(text) + "' is no whole number an integer column can hold");
    }
    EXPECT_TRUE(param.IsNull(0));
  }
}

TEST(NumberBinding, TextThatIsNoNumberIsRefusedNamingColumnAndValue) {
  dac::Param param("p");
  for (FieldType type : {FieldType::ftInteger, FieldType::ftLargeint, FieldType::ftFloat, FieldType::ftBCD}) {
    for (const char* text : {"abc", "12abc", "1.2.3", "", "e5", "1e"}) {
      SCOPED_TRACE(std::string(dac::FieldTypeName(type)) + " '" + text + "'");
      try {
        BindNumber(param.Element(0), type, text, "amount", std::string("raw ") + text);
        FAIL() << "bound";
      } catch (const rtl::EConvertError& e) {
        EXPECT_NE(e.Message().find("amount"), std::string::npos);
        EXPECT_NE(e.Message().find(std::string("'raw ") + text + "'"), std::string::npos);
      }
      EXPECT_TRUE(param.IsNull(0));
    }
  }
}

} // namespace
