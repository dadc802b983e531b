#pragma once

#include "base/log/Clock.h"
#include "base/log/LogAppender.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

/// Keeps time-stamped lines in memory. With a length cap, the joined text is cut from the front
/// on every 1001st append only, to keep appends cheap; in between it may grow past the cap.
class TMemoryLogAppender : public TLogAppender {
public:
  /// Entries are stamped with clock's local time (not owned), which outlives the appender.
  explicit TMemoryLogAppender(TClock& clock = SystemClock()) : FClock(clock) {}

  void Append(const std::string& line) override;

  /// Every entry followed by a line break.
  std::string GetText() const;
  void Clear();
  /// Length cap of the joined text in bytes; 0 means unlimited.
  void SetMaxLength(std::int32_t maxLength) noexcept { FMaxLength = maxLength; }

private:
  void TrimToMaxLength();
  /// Drops the first cut bytes of the joined text, with the trim mark in their place.
  void TrimFront(std::size_t cut);
  /// Drops the first entry, keeping the joined length.
  void PopFront();

  TClock& FClock;
  std::int32_t FAppendCount = 0;
  /// Entries from the front, which a trim takes from without moving the rest.
  std::deque<std::string> FLines;
  /// The joined text's length: every entry with its line break.
  std::size_t FLength = 0;
  /// The number of entries dropped from the front so far: an entry's position in the whole log
  /// less this is its index.
  std::uint64_t FDropped = 0;
  /// Positions of the entries that hold a line break of their own, which the next trim splits
  /// them at.
  std::vector<std::uint64_t> FUnsplit;
  std::int32_t FMaxLength = 0;
};
