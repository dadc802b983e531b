#pragma once

#include "base/log/MemoryLogAppender.h"

#include <cstdint>
#include <memory>
#include <string>

/// A memory appender attached to "Global" between Init and Done: what the process-wide debug
/// and error logs share. Every operation is safe before Init and after Done.
class TProcessWideMemoryLog {
public:
  TProcessWideMemoryLog() = default;
  TProcessWideMemoryLog(const TProcessWideMemoryLog&) = delete;
  TProcessWideMemoryLog& operator=(const TProcessWideMemoryLog&) = delete;

  /// Attaches a new appender of level and length cap; does nothing when one already exists.
  void Init(TLogLevel level, std::int32_t maxLength);
  /// Takes the appender off "Global" and frees it. Must run before the process ends: the
  /// registry may be gone by the time static objects are destroyed.
  void Done();
  std::string GetText() const;
  void Clear();

private:
  std::unique_ptr<TMemoryLogAppender> FAppender;
};
