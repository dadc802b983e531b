#include "formats/SqliteDateFormatParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RebuildCase {
  std::string value;
  std::string format;
  std::string stored;
};

TEST(SqliteDateFormatParser, RebuildsDetectedFormsAsYearMonthDayText) {
  auto parser = TDateFormatParser::Create<TSqliteDateFormatParser>();
  const RebuildCase cases[] = {
      {"02/01/2014 10:11:12", "dd/mm/yyyy hh24:mi:ss", "2014-01-02 10:11:12"},
      {"1/2/14", "mm/dd/yy", "2014-1-2"},
      {"10:11:12", "hh24:mi:ss", "10:11:12"},
      {"02/01/2014 03:04:05 PM", "dd/mm/yyyy hh:mi:ss AM", "2014-01-02 15:04:05"},
      {"02 Jan 2014", "dd mon yyyy", "2014-1-02"},
      {"2014-01-02 10:11:12.123", "yyyy-mm-dd hh24:mi:ss.fff", "2014-01-02 10:11:12.123"},
      {"  ISODate(\"2014-01-02\") ", "ISODate", "ISODate(\"2014-01-02\")"},
      {"201401", "yyyymm", "201401"},
      {"40000", "Excel Date", "2009-07-06"},
      // A value its format does not describe is passed on for the destination to judge.
      {"not a date", "yyyy-mm-dd", "not a date"},
      // A month name that reads as no month leaves the value whole (its local short names
      // translated) rather than misdated.
      {"02  2014", "dd mon yyyy", "02  2014"},
      {"02 January 2014", "dd mon yyyy", "02 january 2014"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value + " as " + c.format);
    EXPECT_EQ(parser->ConvertValue(c.value, c.format), c.stored);
  }
  EXPECT_EQ(parser->ToDBFormat("yyyy-mm-dd hh24:mi:ss.fff"), "yyyy-mm-dd hh24:mi:ss.fff");
}

} // namespace
