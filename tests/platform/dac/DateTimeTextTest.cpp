/*
 * Checks how date-time values are written as text for each column type, and how engine text is
 * read back, including the inputs rejected with EConvertError.
 */
#include "platform/dac/DateTimeText.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

namespace {

using dac::FieldType;

// Milliseconds are written only when they are non-zero, as three digits. The 1815 value with 250
// ms also reads back to the same number.
TEST(DateTimeText, ValuesTravelInTheFormOfTheirColumnType) {
  const auto value = rtl::EncodeDateTime({2021, 3, 5}, {14, 7, 9, 0});
  const auto withMs = rtl::EncodeDateTime({1815, 6, 18}, {23, 59, 59, 250});
  struct Case {
    double value;
    FieldType type;
    const char* text;
  } cases[] = {
      {value, FieldType::ftDateTime, "2021-03-05 14:07:09"},
      {value, FieldType::ftDate, "2021-03-05"},
      {value, FieldType::ftTime, "14:07:09"},
      {withMs, FieldType::ftDateTime, "1815-06-18 23:59:59.250"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(dac::DateTimeText(c.value, c.type), c.text);
  }
  EXPECT_DOUBLE_EQ(dac::ParseDateTimeText("1815-06-18 23:59:59.250"), withMs);
}

// Microseconds .123456 read as 123 milliseconds, and a time alone lands on 1899-12-30. Impossible
// dates, the all-zero date, missing seconds and a trailing blank all throw.
TEST(DateTimeText, ReadsTheFormsEnginesReturnAndRefusesOthers) {
  struct Case {
    const char* text;
    rtl::DateParts date;
    rtl::TimeParts time;
  } cases[] = {
      {"2021-03-05", {2021, 3, 5}, {}},
      {"2021-03-05 14:07:09", {2021, 3, 5}, {14, 7, 9, 0}},
      {"2021-03-05T14:07:09.123456", {2021, 3, 5}, {14, 7, 9, 123}},
      {"14:07:09.5", {1899, 12, 30}, {14, 7, 9, 500}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(dac::ParseDateTimeText(c.text), rtl::EncodeDateTime(c.date, c.time));
  }
  for (const char* bad : {"", "2021-02-30", "0000-00-00 00:00:00", "2021-03-05 14:07", "x", "2021-03-05 "}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(dac::ParseDateTimeText(bad), rtl::EConvertError);
  }
}

} // namespace
