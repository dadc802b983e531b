/*
 * Checks that FieldValueToText formats a value by its field type. A date-time drops fractional
 * seconds and fills a missing time with 00:00:00, and a time drops its fraction. A timestamp keeps
 * its milliseconds, and other types pass the text through. Texts that are no valid date or time
 * raise rtl::EConvertError.
 */
#include "db/FieldValueText.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

namespace {

using dac::FieldType;

TEST(FieldValueText, DatesAndTimesTakeTheStandardForms) {
  struct Case {
    FieldType type;
    const char* value;
    const char* expected;
  } cases[] = {
      {FieldType::ftDateTime, "2021-03-05 14:07:09", "2021-03-05 14:07:09"},
      {FieldType::ftDateTime, "2021-03-05 14:07:09.999999", "2021-03-05 14:07:09"},
      {FieldType::ftDateTime, "2021-03-05", "2021-03-05 00:00:00"},
      {FieldType::ftDate, "2024-02-29", "2024-02-29"},
      {FieldType::ftTime, "23:59:59", "23:59:59"},
      {FieldType::ftTime, "08:00:00.5", "08:00:00"},
      {FieldType::ftTimeStamp, "2021-03-05 14:07:09.123", "2021-03-05 14:07:09.123"},
      {FieldType::ftString, "not a date", "not a date"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // For example, "2021-03-05" as ftDateTime becomes "2021-03-05 00:00:00".
    EXPECT_EQ(FieldValueToText(c.type, c.value), c.expected);
  }
}

// The texts that raise include a zero date, February 29 of a non-leap year, a "T" separator and a
// time beyond a day or below zero. An empty date and the hour 24 raise as well.
TEST(FieldValueText, TextsThatAreNoValidDateOrTimeRaise) {
  struct Case {
    FieldType type;
    const char* value;
  } cases[] = {
      {FieldType::ftDate, "0000-00-00"},           {FieldType::ftDate, "2023-02-29"},
      {FieldType::ftDateTime, "2021-03-05T14:07:09"}, {FieldType::ftTime, "838:59:59"},
      {FieldType::ftTime, "-01:00:00"},            {FieldType::ftDate, ""},
      {FieldType::ftDateTime, "2021-03-05 24:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_THROW(FieldValueToText(c.type, c.value), rtl::EConvertError);
  }
}

} // namespace
