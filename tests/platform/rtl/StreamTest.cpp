#include "platform/rtl/Stream.h"

#include "platform/rtl/Exception.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include <sys/stat.h>

namespace {

std::size_t OpenDescriptorCount() {
  const std::filesystem::directory_iterator fds("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

} // namespace

// A FIFO opens but cannot be positioned at its end, so opening it for appending fails after the open.
TEST(FileStream, OpeningForAppendThatFailsAfterTheOpenClosesTheFile) {
  testsupport::TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::size_t before = OpenDescriptorCount();
  for (int attempt = 0; attempt < 3; ++attempt)
    EXPECT_THROW(rtl::FileStream(fifo, rtl::FileMode::OpenAppend), rtl::EIOError);
  EXPECT_EQ(OpenDescriptorCount(), before);
}
