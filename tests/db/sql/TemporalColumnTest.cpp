#include "db/sql/TemporalColumn.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ExcessCase {
  const char* type;
  const char* value;
  const char* excess; // empty: the value fits, or cannot be read as a date-time text
};

// What each column type holds of a date-time text, in the forms a server reads as such. A text
// in another form is no claim either way.
const ExcessCase kExcessCases[] = {
    {"date", "2024-02-01", ""},
    {"date", "2024-02-01 00:00:00.000", ""},
    {"date", "2024-02-01 03:04:05", "has a time of day, the date column holds none"},
    {"date", "2024-02-01T03:04:05", "has a time of day, the date column holds none"},
    {"date", "2024-02-01 00:00:00.5", "has a time of day, the date column holds none"},
    {"datetime", "2024-02-01 03:04:05.000", ""},
    {"datetime", "2024-02-01 03:04:05.5", "has a second's fraction of 1 digits, the date-time column holds 0"},
    {"DATETIME(6)", "2024-02-01 03:04:05.1234560", ""},
    {"datetime(6)", "2024-02-01 03:04:05.1234567", "has a second's fraction of 7 digits, the date-time column holds 6"},
    {"timestamp(3)", "2024-02-01 03:04:05.1239", "has a second's fraction of 4 digits, the date-time column holds 3"},
    {"time(3)", "1899-12-30 03:04:05.123", ""},
    {"time", "2024-02-01 03:04:05", "has a day, the time column holds none"},
    {"date", "01/02/2024 03:04:05", ""},
    {"date", "2024-02-01 03:04:05Z", ""},
    {"date", "2024-02-01 03:04", ""},
    {"datetime", "2024-02-01 03:04:05.5x", ""},
};

TEST(TemporalColumn, AValueTellsWhatItHoldsBeyondItsColumnOnlyInTheDateTimeForm) {
  for (const ExcessCase& c : kExcessCases) {
    SCOPED_TRACE(std::string(c.type) + " <- " + c.value);
    const auto column = TemporalColumnOfType(c.type);
    ASSERT_TRUE(column.has_value());
    EXPECT_EQ(TemporalExcess(c.value, *column), c.excess);
  }
}

} // namespace
