#include "platform/rtl/BackgroundWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

} // namespace

// Nobody reads the pipe at first, so the writer's thread stalls on a batch larger than the pipe
// holds: the caller goes on, droppable bytes are dropped, the others wait their turn.
TEST(BackgroundWriter, StalledStreamDropsOnlyDroppableBytesAndEndWritesTheRestInOrder) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_GT(::fcntl(ends[1], F_SETPIPE_SZ, 4096), 0);
  const std::string stalled(rtl::BackgroundWriter::kMaxBacklog + 1, 'a');
  std::thread reader;
  std::string text;
  {
    rtl::BackgroundWriter writer(ends[1]);
    EXPECT_TRUE(writer.WriteUnlessBehind("first "));
    writer.Write(stalled);
    EXPECT_FALSE(writer.WriteUnlessBehind("dropped"));
    writer.Write(" kept");
    EXPECT_FALSE(writer.WriteUnlessBehind("dropped too"));
    writer.Write(" last\n");
    reader = std::thread([&] { text = ReadToEnd(ends[0]); });
  }
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(text, "first " + stalled + " kept last\n");
}
