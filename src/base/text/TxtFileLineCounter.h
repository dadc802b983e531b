#pragma once

#include "platform/rtl/StringList.h"

#include <cstdint>
#include <string>
#include <string_view>

/// The number of lines of a text file; IsEstimated when it was extrapolated from the file's start.
struct TCountLineResult {
  std::int64_t LineCount = 0;
  bool IsEstimated = false;
};

/// Sizes that steer line counting. Tests lower them to reach the estimate with small files.
struct TLineCountSizes {
  static constexpr std::int64_t kBlockSize = 4 * 1024 * 1024;
  static constexpr std::int64_t kExactLimit = 256 * 1024 * 1024;
  static constexpr std::int64_t kUtf16BlockSize = 64 * 1024 * 1024;

  std::int64_t BlockSize = kBlockSize;
  /// Single-byte files above this size are counted up to it and estimated.
  std::int64_t ExactLimit = kExactLimit;
  std::int64_t Utf16BlockSize = kUtf16BlockSize;
};

/// Counts lines by scanning raw bytes for line feeds, never decoding: UTF-16 files are counted
/// whole, other files exactly up to ExactLimit and estimated (a multiple of 1000) beyond it.
class TTxtFileLineCounter {
public:
  explicit TTxtFileLineCounter(std::string fileName, TLineCountSizes sizes = {});

  /// Raises EIOError when a single-byte file cannot be opened; an unreadable UTF-16 file counts 0.
  TCountLineResult CountLines() const;
  static TCountLineResult Count(std::string_view fileName);

  const std::string& FileName() const noexcept { return FFileName; }

private:
  TCountLineResult CountUtf16Lines(std::string_view lineFeed) const;
  TCountLineResult CountSingleByteLines() const;

  std::string FFileName;
  TLineCountSizes FSizes;
};

TCountLineResult CountFileLines(std::string_view fileName);

/// Two process-wide lists meant to cache the line counts of files. Nothing fills or reads them yet.
struct TLineCountCaches {
  rtl::StringList Counts;
  rtl::StringList Estimates;
};
TLineCountCaches& LineCountCaches();
