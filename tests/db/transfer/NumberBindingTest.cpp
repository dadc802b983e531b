/*
 * Tests how numeric text is bound into parameter values. Whole numbers within int64 become Int64,
 * larger ones and decimal kinds become exact Text, and floats become Float. Integer columns refuse
 * fractions rather than round them, and text that is no number is refused naming the column and
 * the raw value. A refused element is left null. Through a converter, the tests check four more
 * rules: a number SQLite stored binds the same as its text; a declared decimal(p,s) counts digits
 * on each side of the point; a stored number replaces the text only where the column takes it
 * unchanged.
 */
#include "db/transfer/NumberBinding.h"

#include "db/sql/ValueConverter.h"
#include "formats/NumberFormatParser.h"
#include "formats/TableStruct.h"
#include "platform/dac/Params.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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
  // Binding into element 2 of three lets the last check see that element 0, untouched, is still
  // null.
  param.Resize(3);
  // The last argument is the raw value a refusal quotes; here it is simply the number again.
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
  // "125e-1" is 12.5 and "1e-3" is 0.001, so these fractions are refused even though they are
  // written with exponents; "1e401" is refused with the same message.
  for (const char* text : {"12.5", "-0.001", "1.5e0", "125e-1", "1e-3", "1e401"}) {
    SCOPED_TRACE(text);
    try {
      BindNumber(param.Element(0), FieldType::ftLargeint, text, "qty", text);
      FAIL() << "bound";
    } catch (const rtl::EConvertError& e) {
      EXPECT_EQ(e.Message(), "Column qty: '" + std::string(text) + "' is no whole number an integer column can hold");
    }
    // A failed bind must leave the element null, so that no earlier or partial value is sent.
    EXPECT_TRUE(param.IsNull(0));
  }
}

TEST(NumberBinding, TextThatIsNoNumberIsRefusedNamingColumnAndValue) {
  dac::Param param("p");
  for (FieldType type : {FieldType::ftInteger, FieldType::ftLargeint, FieldType::ftFloat, FieldType::ftBCD}) {
    for (const char* text : {"abc", "12abc", "1.2.3", "", "e5", "1e"}) {
      SCOPED_TRACE(std::string(dac::FieldTypeName(type)) + " '" + text + "'");
      try {
        // The quoted value in the message comes from the last argument, not from the parsed text;
        // the "raw " prefix proves which one is used.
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

/// What binding one value gave: the bound value, or the message that refused it.
struct BindOutcome {
  std::string refusal;
  Kind kind = Kind::Null;
  std::int64_t int64 = 0;
  // The float is compared by its bit pattern, so -0.0 and 0.0 count as different outcomes.
  std::uint64_t floatBits = 0;
  std::string text;

  bool operator==(const BindOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const BindOutcome& o) {
  return out << "refusal '" << o.refusal << "' kind " << static_cast<int>(o.kind) << " int64 " << o.int64 << " bits "
             << o.floatBits << " text '" << o.text << "'";
}

/// Binds text with stored through a fresh converter of a column of type (and of database type
/// dbType when given), as a write strategy binds a value its reader handed on.
BindOutcome BindThrough(FieldType type, const std::string& dbType, std::string_view text,
                        const dac::StoredNumber& stored) {
  TTableStruct table;
  // A database type is given as an entry "c=type" for column c, which lets the converter see the
  // declared precision.
  if (!dbType.empty()) table.FieldDBTypes.Add("c=" + dbType);
  const TNumberFormatParser parser('.', '.');
  TValueConverter converter(table, parser, "t", "c", type);
  dac::Value value;
  BindOutcome outcome;
  try {
    // On a refusal, the value's fields are still recorded below, so a partly written value would
    // make two outcomes differ.
    BindNumberValue(converter, value, type, text, stored);
  } catch (const rtl::EConvertError& e) {
    outcome.refusal = e.Message();
  }
  outcome.kind = value.kind;
  outcome.int64 = value.int64;
  std::memcpy(&outcome.floatBits, &value.number, sizeof value.number);
  outcome.text = value.text;
  return outcome;
}

TEST(NumberBinding, ANumberSQLiteStoredBindsExactlyWhatItsTextBinds) {
  testsupport::TempDir dir;
  dac::Connection sqlite = dbtest::ConnectSqliteFile(dir, "source.db");
  // A column without type keeps every value as it is written: integers, floats and texts.
  sqlite.ExecSQL("create table t (v)");
  // The untyped column keeps a mix of values: integers at the int64 limits, signed zero, subnormal
  // and extreme doubles, 9007199254740993 (one above 2^53, which a double cannot hold exactly) and
  // texts with padding, leading zeros or no number at all.
  sqlite.ExecSQL("insert into t values (9223372036854775807), (-9223372036854775808), (0), (-0.0), (1e308), "
                 "(-1e308), (4.9406564584124654e-324), (2.2250738585072009e-308), (3.0), (0.1), (12345.25), "
                 "(1234.5678), (9007199254740993), (123456789012345678.0), (1e999), ('007'), ('12.5'), ('-0.0'), "
                 "(' 42 '), ('1e3'), (''), ('N/A')");
  const std::pair<FieldType, std::string> columns[] = {{FieldType::ftLargeint, ""},
                                                       {FieldType::ftInteger, ""},
                                                       {FieldType::ftSmallint, ""},
                                                       {FieldType::ftFloat, ""},
                                                       {FieldType::ftBCD, ""},
                                                       {FieldType::ftFMTBcd, "decimal(18,4)"},
                                                       {FieldType::ftFloat, "numeric(5,2)"},
                                                       {FieldType::ftLargeint, "decimal(5,0)"}};
  dac::Query select(sqlite);
  select.SetSQL("select v from t");
  select.Open();
  int stored = 0;
  for (; !select.Eof(); select.Next()) {
    const std::string text(select.Value(0));
    const dac::StoredNumber number = select.Number(0);
    if (number.kind != dac::StoredNumber::Kind::None) ++stored;
    for (const auto& [type, dbType] : columns) {
      SCOPED_TRACE(std::string(dac::FieldTypeName(type)) + " " + dbType + " '" + text + "'");
      // Each value is bound twice, once with the number SQLite reported and once with none, and
      // both outcomes must match exactly, refusal messages included.
      EXPECT_EQ(BindThrough(type, dbType, text, number), BindThrough(type, dbType, text, {}));
    }
  }
  EXPECT_EQ(stored, 14);
}

TEST(NumberBinding, ADecimalColumnTakesAPlainNumberAsItIsWrittenAndCountsItsDigits) {
  struct DecimalCase {
    const char* dbType;
    const char* text;
    BindOutcome expected;
  };
  // Plain text is kept as written after the surrounding spaces are trimmed, and a comma is read as
  // the decimal point. For decimal(5,2), the scale 2 leaves 5 - 2 = 3 digits before the point, so
  // "1234" is refused with 4, and "1.239" is refused with 3 digits after it.
  const DecimalCase cases[] = {
      {"decimal(18,4)", "7919.0001", {"", Kind::Text, 0, 0, "7919.0001"}},
      {"decimal(18,4)", "-0.0", {"", Kind::Text, 0, 0, "-0.0"}},
      {"decimal(18,4)", "+3.", {"", Kind::Text, 0, 0, "+3."}},
      {"decimal(18,4)", " .5 ", {"", Kind::Text, 0, 0, ".5"}},
      {"decimal(18,4)", "1e-04", {"", Kind::Text, 0, 0, "1e-04"}},
      {"decimal(18,4)", "12,5", {"", Kind::Text, 0, 0, "12.5"}},
      {"decimal(5,2)", "1.239", {"Column c: '1.239' has 3 digits after the decimal point, the column (5,2) holds 2"}},
      {"decimal(5,2)", "1234", {"Column c: '1234' has 4 digits before the decimal point, the column (5,2) holds 3"}},
      {"", "123456789012345678901234567890.5", {"", Kind::Text, 0, 0, "123456789012345678901234567890.5"}},
      {"", "1.2.3", {"Column c of table t: '1.2.3' is not a number"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dbType) + " '" + c.text + "'");
    EXPECT_EQ(BindThrough(FieldType::ftFMTBcd, c.dbType, c.text, {}), c.expected);
  }
}

TEST(NumberBinding, AStoredNumberIsBoundInPlaceOfItsTextOnlyWhereTheColumnTakesItAsItIs) {
  using Stored = dac::StoredNumber;
  // The stored numbers differ from their texts here only to show which of the two was bound.
  const Stored six{Stored::Kind::Integer, 6, 0};
  const Stored half{Stored::Kind::Float, 0, 0.5};
  struct RouteCase {
    const char* name;
    FieldType type;
    const char* dbType;
    const char* text;
    Stored stored;
    BindOutcome expected;
  };
  // An integer stored for an integer column binds the stored 6, and a float stored for a float
  // column binds the stored 0.5 (bits 0x3FE0000000000000), not 0.25. In every other case the
  // text's 5 is bound: a float for an integer column, any number for a decimal column or for a
  // column whose declared type counts digits, and text like "5e0" that is not written plainly.
  const RouteCase cases[] = {
      {"integer into an integer column", FieldType::ftLargeint, "", "5", six, {"", Kind::Int64, 6, 0, ""}},
      {"float into an integer column", FieldType::ftLargeint, "", "5", half, {"", Kind::Int64, 5, 0, ""}},
      {"float into a float column", FieldType::ftFloat, "", "0.25", half, {"", Kind::Float, 0, 0x3FE0000000000000, ""}},
      {"integer into a decimal column", FieldType::ftBCD, "", "5", six, {"", Kind::Text, 0, 0, "5"}},
      {"integer into a column that counts digits",
       FieldType::ftLargeint,
       "decimal(5,0)",
       "5",
       six,
       {"", Kind::Int64, 5, 0, ""}},
      {"text that is no plain number", FieldType::ftLargeint, "", "5e0", six, {"", Kind::Int64, 5, 0, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BindThrough(c.type, c.dbType, c.text, c.stored), c.expected);
  }
}

} // namespace
