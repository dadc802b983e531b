/*
 * Counts the lines of a text file by scanning raw bytes. The detected encoding selects either a
 * UTF-16 scan for line-feed code units in the matching byte order, or a single-byte scan for '\n'.
 * The single-byte scan reads at most ExactLimit bytes. For a larger file it scales that count by
 * the file size and rounds it to a multiple of 1000. CountFileLines and the static Count use the
 * default sizes.
 */
#include "base/text/TxtFileLineCounter.h"

#include "base/text/FileEncoding.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr std::string_view kUtf16LeLineFeed{"\x0A\x00", 2};
constexpr std::string_view kUtf16BeLineFeed{"\x00\x0A", 2};
constexpr std::int64_t kEstimateStep = 1000;

} // namespace

TTxtFileLineCounter::TTxtFileLineCounter(std::string fileName, TLineCountSizes sizes)
    : FFileName(std::move(fileName)), FSizes(sizes) {}

TCountLineResult TTxtFileLineCounter::CountLines() const {
  const std::string encoding = DetectFileEncoding(FFileName);
  if (encoding == kEncodingUnicode) return CountUtf16Lines(kUtf16LeLineFeed);
  if (encoding == kEncodingUnicodeBigEndian) return CountUtf16Lines(kUtf16BeLineFeed);
  return CountSingleByteLines();
}

TCountLineResult TTxtFileLineCounter::Count(std::string_view fileName) {
  return TTxtFileLineCounter(std::string(fileName)).CountLines();
}

// Counts the line-feed code units at even offsets, plus a last line without a line break.
TCountLineResult TTxtFileLineCounter::CountUtf16Lines(std::string_view lineFeed) const {
  std::unique_ptr<rtl::FileStream> file;
  try {
    file = std::make_unique<rtl::FileStream>(FFileName, rtl::FileMode::OpenRead);
  } catch (const rtl::EIOError&) {
    return {};
  }
  std::string block(static_cast<std::size_t>(FSizes.Utf16BlockSize), '\0');
  std::string lastUnit;
  TCountLineResult result;
  for (;;) {
    const std::size_t read = file->Read(block.data(), block.size());
    // Only whole two-byte units are tested; an odd trailing byte is left out.
    const std::size_t evenLength = read & ~std::size_t{1};
    for (std::size_t i = 0; i < evenLength; i += 2)
      if (block[i] == lineFeed[0] && block[i + 1] == lineFeed[1]) ++result.LineCount;
    // Keeps the last whole unit read, so that after the loop it can tell whether the file ended
    // with a line feed.
    if (evenLength > 0) lastUnit.assign(block, evenLength - 2, 2);
    // A short read means end of file; a full block may be followed by more.
    if (read < block.size()) break;
  }
  // A UTF-16 "a\nb" has one line-feed unit and ends with "b", so it counts 2.
  if (!lastUnit.empty() && lastUnit != lineFeed) ++result.LineCount;
  return result;
}

TCountLineResult TTxtFileLineCounter::CountSingleByteLines() const {
  rtl::FileStream file(FFileName, rtl::FileMode::OpenRead);
  const std::int64_t size = file.Size();
  TCountLineResult result;
  result.IsEstimated = size > FSizes.ExactLimit;
  const std::int64_t limit = result.IsEstimated ? FSizes.ExactLimit : size;

  std::string block(static_cast<std::size_t>(FSizes.BlockSize), '\0');
  std::size_t lastRead = 0;
  std::int64_t position = 0;
  while (position < limit) {
    // Never reads past limit, so an estimated file stops at exactly ExactLimit bytes.
    lastRead = file.Read(block.data(), static_cast<std::size_t>(std::min(FSizes.BlockSize, limit - position)));
    if (lastRead == 0) break;
    position += static_cast<std::int64_t>(lastRead);
    result.LineCount += std::count(block.data(), block.data() + lastRead, '\n');
  }

  if (result.IsEstimated) {
    // With a 1000 MB file, a 256 MB limit and 1,000,000 line feeds counted: 1000/256 × 1,000,000 /
    // 1000 = 3906.25, which rounds to 3906, giving 3,906,000.
    const double scaled =
        static_cast<double>(size) / static_cast<double>(limit) * static_cast<double>(result.LineCount) / kEstimateStep;
    result.LineCount = rtl::BankersRound(scaled) * kEstimateStep;
  } else if (lastRead > 0) {
    // A last line without a line feed counts; a NUL after the last line feed (the high byte of
    // a UTF-16 line feed) does not.
    const char last = block[lastRead - 1];
    const bool unterminated =
        lastRead == 1 ? last != '\n' && last != '\0' : last != '\n' && !(block[lastRead - 2] == '\n' && last == '\0');
    if (unterminated) ++result.LineCount;
  }
  // A non-empty file reports at least one line, for example when its estimate rounds to 0.
  if (result.LineCount == 0 && size > 0) result.LineCount = 1;
  return result;
}

TCountLineResult CountFileLines(std::string_view fileName) { return TTxtFileLineCounter::Count(fileName); }

TLineCountCaches& LineCountCaches() {
  static TLineCountCaches caches;
  return caches;
}
