/*
 * Checks the reader decorators that pick columns or rows out of another reader.
 * TPartColumnDataReader maps each output column to an inner column through a list of index
 * strings, and the adapter builds such a wrapper on each Wrap call. The nested tests show that the
 * innermost reader, the class description and OpenFirst all pass through every layer of
 * decoration.
 */
#include "rows/PartColumnDataReader.h"
#include "rows/PartColumnDataReaderAdapter.h"
#include "rows/PartRowDataReader.h"

#include "support/MemoryDataReader.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

namespace {

using testsupport::MemoryDataReader;

MemoryDataReader ThreeColumns() { return MemoryDataReader({"a", "b", "c"}, {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}}); }

// Indexes 2, -1 and 0 give the outputs c, empty and a; -1 yields an empty name and value. After
// two Next calls, both the plain and the filtered values come from the second inner row.
TEST(PartColumnDataReader, ExposesChosenColumnsInOrderWithMinusOneEmpty) {
  MemoryDataReader inner = ThreeColumns();
  const rtl::StringList indexes{"2", "-1", "0"};
  TPartColumnDataReader reader(inner, indexes);
  reader.Open();
  reader.Next();
  reader.Next();

  ASSERT_EQ(reader.GetColumnCount(), 3);
  const struct { std::string name, value; } expected[] = {{"c", "c2"}, {"", ""}, {"a", "a2"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reader.GetFieldName(i), expected[i].name);
    EXPECT_EQ(reader.GetValue(i), expected[i].value);
    EXPECT_EQ(reader.FilteredValue(i), expected[i].value);
  }
}

// An entry is parsed when its column is used, not when the reader is built or opened: column 0
// reads b1 before column 1's x raises EConvertError.
TEST(PartColumnDataReader, NonIntegerEntryRaisesConvertError) {
  MemoryDataReader inner = ThreeColumns();
  const rtl::StringList indexes{"1", "x"};
  TPartColumnDataReader reader(inner, indexes);
  reader.Open();
  reader.Next();
  EXPECT_EQ(reader.GetValue(0), "b1");
  EXPECT_THROW(reader.GetValue(1), rtl::EConvertError);
}

// The count and the estimate flag come unchanged from the inner reader, even before Open.
TEST(PartColumnDataReader, ForwardsEstimateAndRecordCount) {
  MemoryDataReader inner = ThreeColumns();
  inner.ReportRecordCount(500, true);
  const rtl::StringList indexes{"0"};
  TPartColumnDataReader reader(inner, indexes);
  EXPECT_TRUE(reader.IsRecordCountEstimated());
  EXPECT_EQ(reader.GetRecordCount(), 500);
}

// The reference returned by the second Wrap has one column and reaches second, so it reflects only
// the latest reader and index list.
TEST(PartColumnDataReaderAdapter, WrapReplacesThePreviousWrapper) {
  MemoryDataReader first = ThreeColumns();
  MemoryDataReader second({"x"}, {{"x1"}});
  const rtl::StringList firstIndexes{"1", "2"};
  const rtl::StringList secondIndexes{"0"};
  TPartColumnDataReaderAdapter adapter;
  adapter.Wrap(first, firstIndexes);
  TPartColumnDataReader& wrapper = adapter.Wrap(second, secondIndexes);

  EXPECT_EQ(wrapper.GetColumnCount(), 1);
  EXPECT_EQ(&wrapper.GetInnermostReader(), &second);
}

TEST(FilterDataReader, InnermostReaderAndClassDescriptionGoThroughNestedDecorators) {
  MemoryDataReader inner = ThreeColumns();
  TPartRowDataReader window(inner, 1, 1);
  const rtl::StringList indexes{"0"};
  TPartColumnDataReader columns(window, indexes);

  EXPECT_EQ(&columns.GetInnermostReader(), &inner);
  // The decorator's line comes first, followed by the inner reader's lines indented by one space.
  EXPECT_EQ(
      window.GetClassDescription(),
      "FilterDataReader class TPartRowDataReader\r\n DataReader class testsupport::MemoryDataReader\r\n Desc: Memory");
}

TEST(FilterDataReader, OpenFirstOpensThroughTheDecorator) {
  MemoryDataReader inner = ThreeColumns();
  TPartRowDataReader window(inner, 1, 1);
  window.OpenFirst(10);
  EXPECT_TRUE(inner.IsOpen());
}

} // namespace
