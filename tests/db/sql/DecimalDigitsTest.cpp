/*
 * Tests two helpers: reading a column type's fixed-point precision and scale, and naming how far a
 * number text goes beyond a decimal(5,2) column. Each test walks a table of cases under
 * SCOPED_TRACE, so a failing case names its input.
 */
#include "db/sql/DecimalDigits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DecimalDigits, ColumnTypesGiveTheirPrecisionAndScale) {
  struct Case {
    const char* type;
    int precision; // 0: no fixed-point type
    int scale;
  };
  for (const Case& c :
       {Case{"decimal(5,2)", 5, 2}, Case{"NUMERIC (10, 0)", 10, 0}, Case{"decimal(18)", 18, 0},
        Case{"decimal(5,2) unsigned", 5, 2}, Case{"dec(4,4)", 4, 4}, Case{"fixed(7,3)", 7, 3}, Case{"decimal", 0, 0},
        Case{"double(10,2)", 0, 0}, Case{"varchar(10)", 0, 0}, Case{"decimal(2,5)", 0, 0}}) {
    SCOPED_TRACE(c.type);
    const auto digits = DecimalDigitsOfType(c.type);
    // A value is expected only for the fixed-point spellings with a precision. Bare "decimal",
    // "double(10,2)", "varchar(10)" and a scale above the precision, as in "decimal(2,5)", all
    // give none.
    ASSERT_EQ(digits.has_value(), c.precision > 0);
    // Skips the field checks for the cases where no value is expected, so the optional is never
    // read empty.
    if (!digits) continue;
    EXPECT_EQ(digits->Precision, c.precision);
    EXPECT_EQ(digits->Scale, c.scale);
  }
}

// Only digits that carry a value count: zeros before the first and after the last do not, and
// an exponent moves the point before the digits are counted.
TEST(DecimalDigits, NumbersBeyondTheColumnAreNamedWithTheirDigits) {
  struct Case {
    const char* number;
    const char* excess; // empty: fits decimal(5,2)
  };
  // Worked numbers: "1.5e2" is 150, three digits before the point, which fits. "1234e-2" is 12.34.
  // "1e3" is 1000, four digits against the 5-2=3 the column holds. "123456.789" breaks both
  // limits, but only the fraction is named. "12abc" and "1e99999" give no excess text.
  for (const Case& c : {Case{"123.45", ""}, Case{"-999.99", ""}, Case{"+1.230000", ""}, Case{"000123.4", ""},
                        Case{"0.01", ""}, Case{"0", ""}, Case{"1.5e2", ""}, Case{"1234e-2", ""}, Case{"12,5", ""},
                        Case{"1.239", "has 3 digits after the decimal point, the column (5,2) holds 2"},
                        Case{"0.001", "has 3 digits after the decimal point, the column (5,2) holds 2"},
                        Case{"1e-3", "has 3 digits after the decimal point, the column (5,2) holds 2"},
                        Case{"1234", "has 4 digits before the decimal point, the column (5,2) holds 3"},
                        Case{"1e3", "has 4 digits before the decimal point, the column (5,2) holds 3"},
                        Case{"123456.789", "has 3 digits after the decimal point, the column (5,2) holds 2"},
                        Case{"12abc", ""}, Case{"1e99999", ""}}) {
    SCOPED_TRACE(c.number);
    // The digits allowed before the point are precision minus scale, here 5-2=3.
    EXPECT_EQ(DecimalExcess(c.number, TDecimalDigits{5, 2}), c.excess);
  }
}

} // namespace
