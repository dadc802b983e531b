#include "db/transfer/RecordList.h"

#include "db/transfer/LargeValues.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

void ExpectMessage(const std::function<void()>& action, const std::string& message) {
  try {
    action();
    FAIL() << "expected: " << message;
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

TEST(RecordList, SetValueWithoutCurrentRecordIsRefusedAlsoAfterClearOfAFilledPool) {
  TRecordList list;
  list.SetColumnCount(2);
  ExpectMessage([&] { list.SetValue(0, "x"); }, "TRecordList RecordIndex out of range");
  list.Append();
  list.SetValue(0, "kept");
  list.Clear();
  // The pool still holds a record, but none is current: writing would land before the buffer.
  ExpectMessage([&] { list.SetValue(0, "x"); }, "TRecordList RecordIndex out of range");
  ExpectMessage([&] { list.GetValue(-1, 0); }, "TRecordList RecordIndex out of range");
}

TEST(RecordList, ColumnsBeyondTheRecordAreRefused) {
  TRecordList list;
  list.SetColumnCount(2);
  list.Append();
  ExpectMessage([&] { list.SetValue(2, "x"); }, "TRecordList FieldIndex out of range");
  ExpectMessage([&] { list.GetValue(0, 2); }, "TRecordList FieldIndex out of range");
  ExpectMessage([&] { list.GetRecord(1); }, "TRecordList RecordIndex out of range");
}

// Dropping the first records keeps the others in order, NULLs included, and the next record
// appended starts empty.
TEST(RecordList, DropFirstKeepsTheRestInOrder) {
  TRecordList list;
  list.SetColumnCount(2);
  for (const char* value : {"a", "b", "c"}) {
    list.Append();
    list.SetValue(0, value);
  }
  list.SetNull(1);
  list.DropFirst(2);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetValue(0, 0), "c");
  EXPECT_TRUE(list.IsNull(0, 1));
  list.Append();
  EXPECT_EQ(list.GetRecord(1), (std::vector<std::string_view>{"", ""}));
  EXPECT_FALSE(list.IsNull(1, 1));
  list.DropFirst(5);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(RecordList, ReusedRecordsStartEmpty) {
  TRecordList list;
  list.SetColumnCount(2);
  list.Append();
  list.SetValue(0, "a");
  list.SetValue(1, "b");
  list.Append();
  list.SetValue(1, "c");
  EXPECT_EQ(list.GetCount(), 2);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  list.Append();
  EXPECT_EQ(list.GetRecord(0), (std::vector<std::string_view>{"", ""}));
  list.SetValue(0, "d");
  list.ResetRecord();
  EXPECT_EQ(list.GetRecord(0), (std::vector<std::string_view>{"", ""}));
  EXPECT_EQ(list.GetCount(), 1);
}

TEST(RecordList, NullIsKeptApartFromTheEmptyTextAndForgottenWhenARecordIsReused) {
  TRecordList list;
  list.SetColumnCount(2);
  list.Append();
  list.SetValue(0, "x");
  list.SetNull(0);
  list.SetValue(1, "");
  EXPECT_TRUE(list.IsNull(0, 0));
  EXPECT_EQ(list.GetValue(0, 0), "");
  EXPECT_FALSE(list.IsNull(0, 1));
  list.Clear();
  list.Append();
  EXPECT_FALSE(list.IsNull(0, 0));
  list.SetNull(1);
  list.SetValue(1, "y");
  EXPECT_FALSE(list.IsNull(0, 1));
  ExpectMessage([&] { list.SetNull(2); }, "TRecordList FieldIndex out of range");
  ExpectMessage([&] { list.IsNull(1, 0); }, "TRecordList RecordIndex out of range");
}

// A borrowed value is read where its caller holds it, in every way a held value is read, and is
// forgotten like one when its record is reused.
TEST(RecordList, BorrowedValueIsReadInPlaceAndForgottenOnReuse) {
  const std::string held("large\0value", 11);
  TRecordList list;
  list.SetColumnCount(2);
  list.Append();
  list.SetValue(0, "x");
  EXPECT_EQ(list.BorrowValue(1, held).data(), held.data());
  EXPECT_EQ(list.GetValue(0, 1).data(), held.data());
  EXPECT_FALSE(list.IsNull(0, 1));
  EXPECT_EQ(list.GetRecord(0), (std::vector<std::string_view>{"x", held}));
  EXPECT_EQ(list.GetRecordBytes(0), 1 + held.size());
  list.SetNull(1);
  EXPECT_TRUE(list.IsNull(0, 1));
  EXPECT_EQ(list.GetValue(0, 1), "");
  list.BorrowValue(1, held);
  list.Clear();
  list.Append();
  EXPECT_EQ(list.GetRecord(0), (std::vector<std::string_view>{"", ""}));
  ExpectMessage([&] { list.BorrowValue(2, held); }, "TRecordList FieldIndex out of range");
}

// Records dropped from the front and records appended after them, past the room held and again,
// keep their order and their values, NULLs included.
TEST(RecordList, RecordsKeepTheirOrderThroughDropsAndGrowth) {
  TRecordList list;
  list.SetColumnCount(2);
  int next = 0;
  std::vector<int> expected;
  const auto expectRecords = [&] {
    ASSERT_EQ(list.GetCount(), std::ssize(expected));
    for (int record = 0; record < list.GetCount(); ++record) {
      const int n = expected[static_cast<std::size_t>(record)];
      SCOPED_TRACE(n);
      EXPECT_EQ(list.GetValue(record, 0), std::to_string(n));
      EXPECT_EQ(list.IsNull(record, 1), n % 3 == 0);
      if (n % 3 != 0) EXPECT_EQ(list.GetValue(record, 1), "v" + std::to_string(n));
    }
  };
  // Appends records, or drops as many from the front when negative.
  for (const int step : {10, -7, 12, -5, 40, -30, 3, -1}) {
    SCOPED_TRACE(step);
    if (step < 0) {
      list.DropFirst(-step);
      expected.erase(expected.begin(), expected.begin() - step);
    }
    for (int i = 0; i < step; ++i, ++next) {
      list.Append();
      list.SetValue(0, std::to_string(next));
      if (next % 3 == 0)
        list.SetNull(1);
      else
        list.SetValue(1, "v" + std::to_string(next));
      expected.push_back(next);
    }
    expectRecords();
  }
}

// A statement binds a large kept value by the address of its bytes: they stay where they are
// while thousands of records come after it and the records before it are dropped.
TEST(RecordList, ALargeKeptValueStaysInPlaceWhileRecordsComeAndGo) {
  const std::string large(kReferredValueBytes, 'v');
  TRecordList list;
  list.SetColumnCount(2);
  list.Append();
  list.SetValue(0, "before");
  list.Append();
  const char* const bytes = list.AssignValue(1, large).data();
  for (int i = 0; i < 5000; ++i) {
    list.Append();
    list.SetValue(0, std::to_string(i));
  }
  list.DropFirst(1);
  EXPECT_EQ(list.GetValue(0, 1).data(), bytes);
  EXPECT_EQ(list.GetValue(0, 1), large);
  EXPECT_EQ(list.GetValue(5000, 0), "4999");
}

} // namespace
