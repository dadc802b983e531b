/*
 * Checks TPartRowDataReader, which exposes rowCount rows starting at source row firstRow. It does
 * so through the reported record count and by running a TRowConverter over the window, comparing
 * the rows the writer receives. The parameterised cases cover sources that end before, at or
 * inside the window, and inner counts that are exact, unknown, or estimated too high or too low. A
 * last test checks which numbers count from the window and which from the source.
 */
#include "rows/PartRowDataReader.h"

#include "rows/RowConverter.h"
#include "support/MemoryDataReader.h"
#include "support/MemoryDataWriter.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using testsupport::MemoryDataReader;
using testsupport::MemoryDataWriter;
using testsupport::Rows;

/// Rows "1", "2", ... "n" in one column.
Rows NumberedRows(int n) {
  Rows rows;
  for (int i = 1; i <= n; ++i) rows.push_back({std::to_string(i)});
  return rows;
}

struct WindowCase {
  const char* name;
  int sourceRows;
  std::optional<std::int64_t> reportedCount; // what the inner reader claims; unset: the truth
  bool estimated;
  std::int64_t firstRow;
  std::int64_t rowCount;
  std::int64_t expectedRecordCount;
  int expectedFirst; // first copied row number; 0: nothing copied
  int expectedLast;
};

// Prints a case by its name, so a failing parameter is identified by name in gtest output.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class RowsWindow : public testing::TestWithParam<WindowCase> {};

// As the cases show, a non-negative count becomes count-firstRow+1 clamped to 0..rowCount, and -1
// stays -1: 12 rows give 12-11+1 = 2, an estimate of 8 gives 0, and 1000 gives 5. The copied rows
// follow the source rather than that count, so an under-estimate still copies rows 11 to 15, and
// an over-estimate on an 8-row source copies nothing.
TEST_P(RowsWindow, CountsAndCopiesExactlyTheRowsOfTheWindow) {
  const WindowCase& c = GetParam();
  MemoryDataReader inner({"n"}, NumberedRows(c.sourceRows));
  if (c.reportedCount) inner.ReportRecordCount(*c.reportedCount, c.estimated);
  TPartRowDataReader window(inner, c.firstRow, c.rowCount);
  MemoryDataWriter writer({"n"});
  TRowConverter converter(window, writer);

  EXPECT_EQ(window.GetRecordCount(), c.expectedRecordCount);
  // Execute returns true even when the window holds no rows.
  EXPECT_TRUE(converter.Execute());

  Rows expected;
  // The expectedFirst > 0 test handles the 0, 0 marker for nothing copied; without it, i = 0 would
  // pass i <= 0 and add a row 0.
  for (int i = c.expectedFirst; c.expectedFirst > 0 && i <= c.expectedLast; ++i)
    expected.push_back({std::to_string(i)});
  EXPECT_EQ(writer.Written(), expected);
}

// Each case's name becomes its test name, so names must keep to the characters gtest allows in
// test names.
INSTANTIATE_TEST_SUITE_P(
    Windows, RowsWindow,
    testing::Values(WindowCase{"SourceEndsInsideWindow", 12, {}, false, 11, 5, 2, 11, 12},
                    WindowCase{"SourceLongerThanWindow", 100, {}, false, 11, 5, 5, 11, 15},
                    WindowCase{"SourceEndsBeforeWindow", 8, {}, false, 11, 5, 0, 0, 0},
                    WindowCase{"WindowFromFirstRow", 10, {}, false, 1, 3, 3, 1, 3},
                    WindowCase{"UnknownCount", 100, -1, false, 11, 5, -1, 11, 15},
                    WindowCase{"UnknownCountSourceEndsInside", 12, -1, false, 11, 5, -1, 11, 12},
                    WindowCase{"OverEstimate", 100, 1000, true, 11, 5, 5, 11, 15},
                    WindowCase{"UnderEstimate", 100, 8, true, 11, 5, 0, 11, 15},
                    WindowCase{"OverEstimateSourceEndsBeforeWindow", 8, 100, true, 11, 5, 5, 0, 0},
                    WindowCase{"OverEstimateSourceEndsAtWindowStart", 10, 100, true, 11, 5, 5, 0, 0},
                    WindowCase{"OverEstimateSourceEndsInsideWindow", 12, 100, true, 11, 5, 5, 11, 12}),
    [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// GotoIndex(0) and one Next take source row 11. The record index counts it as 1 within the window,
// while the position text and the value give the source row 11.
TEST(PartRowDataReader, IndexesCountFromTheWindowAndPositionsFromTheSource) {
  MemoryDataReader inner({"n"}, NumberedRows(100));
  TPartRowDataReader window(inner, 11, 5);
  window.Open();
  window.GotoIndex(0);
  ASSERT_TRUE(window.HasNext());
  window.Next();

  EXPECT_EQ(window.GetRecordIndex(), 1);
  EXPECT_EQ(window.GetPositionText(), " Row 11");
  EXPECT_EQ(window.GetValue(0), "11");
}

} // namespace
