/*
 * Tests TStreamAdapter. It wraps a stream and reports how far its position has come, as a
 * percentage of a size announced up front.
 */
#include "base/text/StreamAdapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(StreamAdapter, ReportsPercentOfTheAnnouncedSizeAfterEveryWriteAndRead) {
  TStreamAdapter adapter(std::make_unique<rtl::MemoryStream>(), 8);
  std::vector<int> reported;
  adapter.OnProgress = [&](TStreamAdapter& sender, int percent) {
    EXPECT_EQ(&sender, &adapter);
    reported.push_back(percent);
  };
  adapter.Write("abc", 3);
  adapter.Write("defgh", 5);
  adapter.Seek(2, rtl::SeekOrigin::Begin);
  char buffer[2];
  adapter.Read(buffer, 2);
  // The percentage is the position over the announced 8, rounded down. After 3 bytes it is 37 and
  // after 8 it is 100. After seeking to 2 and reading 2, the position is 4, which gives 50.
  EXPECT_EQ(reported, (std::vector<int>{37, 100, 50}));
  EXPECT_EQ(adapter.Percent(), 50);
}

TEST(StreamAdapter, ShortTransferStaysShortAndUnknownSizeReportsZero) {
  TStreamAdapter adapter(std::make_unique<rtl::MemoryStream>(), 100);
  adapter.Write("0123456789", 10);
  // Ten bytes of an announced 100 give 10 percent, while an announced size of 0 always reports 0.
  EXPECT_EQ(adapter.Percent(), 10);
  EXPECT_EQ(adapter.Inner().Size(), 10) << "the announced size must not pad the stream";

  TStreamAdapter unknown(std::make_unique<rtl::MemoryStream>(), 0);
  unknown.Write("abc", 3);
  EXPECT_EQ(unknown.Percent(), 0);
}

} // namespace
