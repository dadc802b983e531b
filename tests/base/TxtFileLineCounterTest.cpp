#include "base/text/TxtFileLineCounter.h"

#include "TextFileFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {

using namespace std::string_literals;
using textfixtures::Utf16Bytes;

constexpr std::int64_t kMiB = 1024 * 1024;

struct CountCase {
  std::string Bytes;
  std::int64_t Lines;
};

void ExpectExactCounts(const std::vector<CountCase>& cases, const TLineCountSizes& sizes) {
  testsupport::TempDir dir;
  const std::string file = dir.File("count.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Bytes));
    textfixtures::WriteBytes(file, c.Bytes);
    const TCountLineResult result = TTxtFileLineCounter(file, sizes).CountLines();
    EXPECT_EQ(result.LineCount, c.Lines);
    EXPECT_FALSE(result.IsEstimated);
  }
}

TEST(TxtFileLineCounter, SingleByteFilesCountLineFeedsAndAnUnterminatedLastLine) {
  const std::vector<CountCase> cases = {
      {""s, 0},
      {"a"s, 1},
      {"\n"s, 1},
      {"\0"s, 1},
      {"a\nb"s, 2},
      {"a\nb\n"s, 2},
      {"a\r\nb\r\n"s, 2},
      {"a\rb\r"s, 1},
      {"a\n\0"s, 1},
      {"a\nb\0"s, 2},
      {"\n\n\n"s, 3},
      {"\xEF\xBB\xBF"
       "a\nb"s,
       2},
  };
  ExpectExactCounts(cases, {});
  // The same with blocks of two bytes, so the last block holds one or two bytes.
  ExpectExactCounts(cases, {.BlockSize = 2});
}

TEST(TxtFileLineCounter, Utf16FilesCountLineFeedCodeUnitsInFileOrder) {
  const std::vector<CountCase> cases = {
      {Utf16Bytes(u"\xFEFF"
                  "ab",
                  false),
       1},
      {Utf16Bytes(u"\xFEFF"
                  "a\nb",
                  false),
       2},
      {Utf16Bytes(u"\xFEFF"
                  "a\r\nb\r\n",
                  false),
       2},
      {Utf16Bytes(u"\xFEFF"
                  "a\nb\n",
                  true),
       2},
      {Utf16Bytes(u"a\nb", true), 2},
      // U+0A0A holds the byte 0A at an odd offset, which is no line feed
      {Utf16Bytes(u"\xFEFF"
                  "a\x0A0A"
                  "b",
                  false),
       1},
  };
  ExpectExactCounts(cases, {});
  // A file that fills its last block exactly still counts its unterminated last line.
  ExpectExactCounts(cases, {.Utf16BlockSize = 4});
}

TEST(TxtFileLineCounter, CountIsExactUpToTheLimitAndEstimatedBeyondIt) {
  testsupport::TempDir dir;
  const std::string file = dir.File("limit.txt");
  const TLineCountSizes sizes{.BlockSize = 3, .ExactLimit = 8};
  textfixtures::WriteBytes(file, "a\nb\nc\nd\n");
  EXPECT_EQ(TTxtFileLineCounter(file, sizes).CountLines().LineCount, 4);
  EXPECT_FALSE(TTxtFileLineCounter(file, sizes).CountLines().IsEstimated);

  textfixtures::WriteBytes(file, "a\nb\nc\nd\ne");
  const TCountLineResult estimated = TTxtFileLineCounter(file, sizes).CountLines();
  EXPECT_TRUE(estimated.IsEstimated);
  EXPECT_EQ(estimated.LineCount, 1) << "9/8 * 4 / 1000 rounds to 0, and a non-empty file has a line";
}

/// A sparse file of size bytes that starts with a few letters (so that it does not look like
/// UTF-16) and has line feeds at the given offsets, and zeros elsewhere: large on paper, quick
/// to write and to read.
void WriteSparseFile(const std::string& path, std::int64_t size, const std::vector<std::int64_t>& lineFeeds) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
  for (const std::int64_t offset : lineFeeds) ASSERT_EQ(::pwrite(fd, "\n", 1, offset), 1);
  ::close(fd);
}

std::vector<std::int64_t> EveryNth(std::int64_t step, std::int64_t from, std::int64_t size) {
  std::vector<std::int64_t> offsets;
  for (std::int64_t offset = from; offset < size; offset += step) offsets.push_back(offset);
  return offsets;
}

TEST(TxtFileLineCounter, LargeFilesAreCountedExactlyUpTo256MiBAndEstimatedBeyond) {
  const struct {
    const char* Name;
    std::int64_t Size;
    std::vector<std::int64_t> LineFeeds;
    bool Estimated;
    std::int64_t Lines;
  } cases[] = {
      {"200 MiB, a line feed closing every MiB", 200 * kMiB, EveryNth(kMiB, kMiB - 1, 200 * kMiB), false, 200},
      // 2400 line feeds in all, 1024 of them in the first 256 MiB: 600/256 * 1024 lines, in thousands
      {"600 MiB, a line feed closing every 256 KiB", 600 * kMiB, EveryNth(256 * 1024, 256 * 1024 - 1, 600 * kMiB), true,
       2000},
      // nothing past the limit is read; a non-empty file still has a line
      {"300 MiB, line feeds only past 256 MiB", 300 * kMiB, EveryNth(kMiB, 256 * kMiB, 300 * kMiB), true, 1},
  };
  testsupport::TempDir dir;
  const std::string file = dir.File("large.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteSparseFile(file, c.Size, c.LineFeeds);
    const TCountLineResult result = CountFileLines(file);
    EXPECT_EQ(result.IsEstimated, c.Estimated);
    EXPECT_EQ(result.LineCount, c.Lines);
  }
}

} // namespace
