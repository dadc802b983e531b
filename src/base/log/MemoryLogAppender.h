#pragma once

#include "base/log/Clock.h"
#include "base/log/LogAppender.h"

#include "platform/rtl/StringList.h"

#include <cstddef>
#include <cstdint>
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

  TClock& FClock;
  std::int32_t FAppendCount = 0;
  rtl::StringList FLines;
  /// Per entry: whether it holds a line break of its own, which the trim splits it at.
  std::vector<bool> FHoldsBreak;
  std::int32_t FMaxLength = 0;
};
