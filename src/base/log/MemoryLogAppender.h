#pragma once

#include "base/log/Clock.h"
#include "base/log/LogAppender.h"

#include "platform/rtl/StringList.h"

#include <cstdint>
#include <string>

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

  TClock& FClock;
  std::int32_t FAppendCount = 0;
  rtl::StringList FLines;
  std::int32_t FMaxLength = 0;
};
