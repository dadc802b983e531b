#include "db/ValueStore.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <filesystem>
#include <string>

namespace {

/// Rows of every kind of value: NULL beside empty text, all byte values, and now and then a value
/// larger than the whole memory bound.
RowValues RowNumber(std::size_t i) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>((b + i) & 0xFF));
  RowValues row{std::to_string(i), std::nullopt, std::string(), bytes};
  if (i % 997 == 0)
    row.push_back(std::string(300 * 1024, static_cast<char>('a' + i % 26)));
  else
    row.push_back(std::nullopt);
  return row;
}

TEST(ValueStore, RowsReadBackExactlyInAnyOrderWithinTheMemoryBoundAndLeaveNoFile) {
  testsupport::TempDir dir;
  constexpr std::size_t kBound = 256 * 1024;
  constexpr std::size_t kRows = 5000;
  ValueStore store(kBound, dir.Path().string());
  std::size_t peak = 0;
  for (std::size_t i = 0; i < kRows; ++i) {
    store.Append(RowNumber(i));
    peak = std::max(peak, store.MemoryInUse());
  }
  ASSERT_EQ(store.RowCount(), kRows);
  EXPECT_TRUE(store.Spilled());
  for (std::size_t i = kRows; i-- > 0;) {
    ASSERT_EQ(store.Row(i), RowNumber(i)) << "row " << i;
    peak = std::max(peak, store.MemoryInUse());
  }
  for (std::size_t i = 0; i < kRows; i += 7) ASSERT_EQ(store.Row(i), RowNumber(i)) << "row " << i;
  // A page holds at most one value larger than the bound beside the bound itself.
  EXPECT_LE(peak, kBound + 2 * 300 * 1024);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "the temporary file must have no entry in its folder";
}

TEST(ValueStore, AReplacedRowReadsItsNewValuesAndItsNeighboursStay) {
  testsupport::TempDir dir;
  ValueStore store(64 * 1024, dir.Path().string());
  for (std::size_t i = 0; i < 2000; ++i) store.Append(RowNumber(i));
  store.Replace(10, RowValues{std::nullopt, std::string("x")});
  EXPECT_EQ(store.Row(10), (RowValues{std::nullopt, std::string("x")}));
  EXPECT_EQ(store.Row(9), RowNumber(9));
  EXPECT_EQ(store.Row(11), RowNumber(11));
  EXPECT_THROW(store.Row(2000), std::exception);
}

/// Bytes the process has allocated from the heap and by mmap now.
std::size_t AllocatedBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

TEST(ValueStore, RowsWrittenOutFreeTheirMemory) {
  testsupport::TempDir dir;
  constexpr std::size_t kBound = 4 << 20;
  const std::size_t before = AllocatedBytes();
  ValueStore store(kBound, dir.Path().string());
  const std::string note(300, 'n');
  std::size_t peak = 0;
  for (int i = 0; i < 150000; ++i) {
    store.Append(RowValues{std::to_string(i), note});
    if (i % 1000 == 0) peak = std::max(peak, AllocatedBytes() - before);
  }
  // About 45 MB went through the store; what stays allocated is its bound, its page index and
  // at most one page being filled, not the pages written out.
  EXPECT_LT(peak, 3 * kBound) << "allocated " << peak << " bytes";
}

} // namespace
