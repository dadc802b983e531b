/*
 * Checks the date format matchers, which give a column a database date format string. The table
 * matcher decides by the column's declared type, and the file matcher decides from the column's
 * sample values. A matcher built without a table offers no formats and returns empty.
 * ClearDestItemInfo is checked to reset every field of an item.
 */
#include "formats/DateFormatMatcher.h"

#include "formats/TableStruct.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

namespace {

TEST(DateFormatMatcher, TableColumnsTakeAFormatOnlyWhenOfADateType) {
  TTableStruct table;
  table.SetDBType("MySQL");
  table.FieldTypes.SetType("name", dac::FieldType::ftString);
  table.FieldTypes.SetType("at", dac::FieldType::ftDateTime);
  TTableDateFormatMatcher matcher(table);
  const TSampleRows dates{{"01/02/2014"}};
  EXPECT_EQ(matcher.GetColumnDateFormat("name", 0, dates), "");
  EXPECT_EQ(matcher.GetColumnDateFormat("at", 0, dates), "%m/%d/%Y");
  // A date-typed column whose sample reads as no format still gets the full date-time spelling,
  // not an empty string.
  EXPECT_EQ(matcher.GetColumnDateFormat("at", 0, {{"no date"}}), "%Y-%m-%d %H:%i:%s");
  // A column name missing from the table's field types raises rather than giving an empty format.
  EXPECT_THROW(matcher.GetColumnDateFormat("unknown", 0, dates), rtl::Exception);
}

TEST(DateFormatMatcher, FileColumnsTakeTheFormatTheirSamplesShow) {
  TTableStruct table;
  table.SetDBType("MySQL");
  TFileDateFormatMatcher matcher(table);
  const TSampleRows rows{{"40000", "201401", "text", "140102"}, {"40001", "201402", "more", "140103"}};
  // Here the column index picks the sample field. Spreadsheet serials, year-month values and text
  // all yield no format, and the names, which the table doesn't hold, raise nothing.
  EXPECT_EQ(matcher.GetColumnDateFormat("serial", 0, rows), "");
  EXPECT_EQ(matcher.GetColumnDateFormat("month", 1, rows), "");
  EXPECT_EQ(matcher.GetColumnDateFormat("text", 2, rows), "");
  EXPECT_EQ(matcher.GetColumnDateFormat("short", 3, rows), "%y%m%d");
}

TEST(DateFormatMatcher, FormatListComesFromTheParserAndIsEmptyWithoutOne) {
  TTableStruct table;
  table.SetDBType("MySQL");
  EXPECT_EQ(TTableDateFormatMatcher(table).GetFormatList()[0], "Auto Detect");
  EXPECT_TRUE(TDateFormatMatcher().GetFormatList().Empty());
  EXPECT_EQ(TDateFormatMatcher().GetColumnDateFormat("any", 0, {{"2014-01-02"}}), "");
}

TEST(DateFormatMatcher, ClearDestItemInfoEmptiesEveryField) {
  TDestItemInfo item{"a", "yyyy", "0", true};
  ClearDestItemInfo(item);
  EXPECT_EQ(item.Name + item.DateFormat + item.NullIf, "");
  EXPECT_FALSE(item.Flag);
}

} // namespace
